// <mosaiko-editor>'s cost to a host page, in headless Chromium and Firefox ESR: an element's first frame after the
// element's script has loaded (on a first visit, nothing cached), and a second element added to a page that runs
// one already: its first frame after it joins the page, and the memory it adds to the process that runs the page
// (its proportional set size, which counts what the process really holds, the compiled program shared once). Each
// figure prints its goal and whether it was MET or MISSED; the exit status is 1 when any was missed. Without
// MOSAIKO_BROWSER it runs itself once for each browser.
import { spawnSync } from 'node:child_process';
import { cp, readFile, readdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const BROWSERS = ['chromium', 'firefox'];
const VISITS = 10;
const GOALS = { firstFrameMs: 150, secondFrameMs: 50, secondBytes: 8 * 1024 * 1024 };
// The page's process settles (a frame drawn, a collection run) before its memory is read.
const MEMORY_SETTLE_MS = 500;
// How long the page keeps its thread busy for its process to be told from the browser's others.
const BUSY_MS = 300;

const HOST_PAGE = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>An editor</title></head><body>
<mosaiko-editor id="first"></mosaiko-editor>
<script type="module" src="mosaiko-editor.js"></script>
</body></html>
`;

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = q => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p95: at(0.95), max: sorted[sorted.length - 1], n: values.length };
}

const verdict = met => (met ? 'MET' : 'MISSED');

function reportMs(name, s, goal) {
  const met = s.median < goal;
  console.log(`${name.padEnd(40)} median ${s.median.toFixed(2)} ms  p95 ${s.p95.toFixed(2)} ms  max ${s.max.toFixed(2)} ms  ` +
    `n=${s.n}  goal: median under ${goal} ms (${verdict(met)})`);
  return met;
}

function reportBytes(name, s, goal) {
  const met = s.median < goal;
  const mb = v => (v / (1024 * 1024)).toFixed(2);
  console.log(`${name.padEnd(40)} median ${mb(s.median)} MB  max ${mb(s.max)} MB  n=${s.n}  ` +
    `goal: median under ${mb(goal)} MB (${verdict(met)})`);
  return met;
}

// Every process below `pid`, the browser's own: its renderers, content processes and helpers.
async function descendants(pid) {
  const children = new Map();
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = await procStat(Number(entry));
    if (!stat) continue;
    if (!children.has(stat.parent)) children.set(stat.parent, []);
    children.get(stat.parent).push(Number(entry));
  }
  const all = [];
  const walk = p => (children.get(p) || []).forEach(c => { all.push(c); walk(c); });
  walk(pid);
  return all;
}

// A process's parent and the processor time it has used, in ticks; null once it is gone.
async function procStat(pid) {
  try {
    const stat = await readFile(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
  } catch {
    return null;
  }
}

// The process that runs the page's scripts: the one busy while the page keeps its thread busy.
async function pageProcess(page, browserPid) {
  const pids = [browserPid, ...(await descendants(browserPid))];
  const before = await Promise.all(pids.map(procStat));
  await page.evaluate(ms => { for (const end = performance.now() + ms; performance.now() < end;); }, BUSY_MS);
  const after = await Promise.all(pids.map(procStat));
  let best = null, most = -1;
  pids.forEach((pid, i) => {
    const used = before[i] && after[i] ? after[i].ticks - before[i].ticks : -1;
    if (used > most) [best, most] = [pid, used];
  });
  return best;
}

// The proportional set size of one process, in bytes.
async function memory(pid) {
  const rollup = await readFile(`/proc/${pid}/smaps_rollup`, 'utf8');
  return Number(/^Pss:\s+(\d+) kB/m.exec(rollup)[1]) * 1024;
}

async function settleMemory(page) {
  await page.evaluate(ms => new Promise(resolve => setTimeout(resolve, ms)), MEMORY_SETTLE_MS);
}

async function measure(browserName) {
  const { launchBrowser, startServer, tempDir } = await import('../tests/web/harness.js');
  const dir = await tempDir('mosaiko-element-bench-');
  for (const f of ['mosaiko-editor.js', 'mosaiko-editor.wasm']) await cp(join(process.env.MOSAIKO_WEB_PAGE, f), join(dir, f));
  await writeFile(join(dir, 'index.html'), HOST_PAGE);
  const launched = await launchBrowser();
  const browserPid = launched.browser.process().pid;
  const servers = [];
  const first = [], second = [], added = [];
  try {
    for (let i = 0; i < VISITS; ++i) {
      // A server on a port of its own is a new site to the browser, with nothing in its cache.
      const server = await startServer(dir);
      servers.push(server);
      const page = await launched.browser.newPage();
      await page.goto(`${server.url}index.html`);
      await page.waitForFunction(() => customElements.get('mosaiko-editor'));
      const one = await page.evaluate(async () => {
        const editor = document.getElementById('first');
        await editor.settled();
        return editor.timings;
      });
      first.push(one.firstFrame - one.scriptLoaded);
      const pid = await pageProcess(page, browserPid);
      await settleMemory(page);
      const before = await memory(pid);
      const two = await page.evaluate(async () => {
        const editor = document.createElement('mosaiko-editor');
        document.body.append(editor);
        await editor.settled();
        return editor.timings;
      });
      second.push(two.firstFrame - two.connected);
      await settleMemory(page);
      added.push(await memory(pid) - before);
      await page.close();
    }
  } finally {
    await launched.close();
    servers.forEach(s => s.stop());
  }
  let ok = reportMs(`${browserName}: first element, first frame`, summary(first), GOALS.firstFrameMs);
  ok = reportMs(`${browserName}: second element, first frame`, summary(second), GOALS.secondFrameMs) && ok;
  ok = reportBytes(`${browserName}: second element, memory added`, summary(added), GOALS.secondBytes) && ok;
  return ok;
}

if (process.env.MOSAIKO_BROWSER) {
  process.exit((await measure(process.env.MOSAIKO_BROWSER)) ? 0 : 1);
}
let ok = true;
for (const browserName of BROWSERS) {
  const result = spawnSync(process.execPath, [fileURLToPath(import.meta.url)],
    { stdio: 'inherit', env: { ...process.env, MOSAIKO_BROWSER: browserName } });
  ok = result.status === 0 && ok;
}
process.exit(ok ? 0 : 1);

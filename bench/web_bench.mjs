// The page's speed in headless Chromium and Firefox ESR: load to first frame on a first visit and on a reload
// answered by the service worker, keystroke to frame, a key to every section drawn with all of them open (on a small
// disk and on one of a thousand pictures), a zip of many pictures put on the disk, and the size of the page's files
// (every file a first visit downloads, its service worker's too, as the server saw them asked for), plain and
// gzipped. Each
// figure prints its goal and whether it was MET or MISSED; the exit status is 1 when any was missed.
// Without MOSAIKO_BROWSER it runs itself once for each browser.
import { spawnSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const BROWSERS = ['chromium', 'firefox'];
const VISITS = 10;
const RELOADS = 20;
const KEYSTROKES = 200;
const IDLE_MS = 2000;
const IDLE_SETTLE_MS = 500;
// Medians, in milliseconds, for each browser.
const GOALS = {
  chromium: { firstVisitMs: 100, reloadMs: 60, keyToFrameMs: 16, keyToDrawnMs: 5 },
  firefox: { firstVisitMs: 200, reloadMs: 120, keyToFrameMs: 16, keyToDrawnMs: 5 },
};
const ZIP_PICTURES = 1000;
const ZIP_GOAL_MS = 1000;
const PAGE_BYTES = 500 * 1000;
const PAGE_GZIP_BYTES = 200 * 1000;

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = q => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p95: at(0.95), max: sorted[sorted.length - 1], n: values.length };
}

function verdict(met) { return met ? 'MET' : 'MISSED'; }

// Keys that change the display, each one's cells in another colour: paint a
// cell, move on, paint again.
function paintingKeys(count) {
  const keys = [];
  for (let i = 0; i < count / 2; ++i) keys.push('123456789ABCDEF0'[i % 16], '<Right>');
  return keys.join('');
}

// With every section of the page open (the details, the onion skin, the
// animation): from each key pressed to the page having drawn all it changed.
async function keysWithSectionsOpen(page, typeScript, name, goalMs) {
  await page.evaluate(() => {
    for (const details of document.querySelectorAll('details')) details.open = true;
    for (const id of ['onion', 'animate']) {
      const box = document.getElementById(id);
      box.checked = true;
      box.dispatchEvent(new Event('change'));
    }
    window.mosaiko.timings.keyToDrawn.length = 0;
  });
  await typeScript(page, paintingKeys(KEYSTROKES));
  const met = report(name, summary(await page.evaluate(() => window.mosaiko.timings.keyToDrawn)), goalMs);
  // The animation stops again, so the page is idle while it waits.
  await page.evaluate(() => {
    const box = document.getElementById('animate');
    box.checked = false;
    box.dispatchEvent(new Event('change'));
  });
  return met;
}

function report(name, s, target) {
  const met = s.median < target;
  console.log(`${name.padEnd(36)} median ${s.median.toFixed(2)} ms  p95 ${s.p95.toFixed(2)} ms  ` +
    `max ${s.max.toFixed(2)} ms  n=${s.n}  goal: median under ${target} ms (${verdict(met)})`);
  return met;
}

// The files a first visit asked the server for, the page itself as its
// folder, each counted once.
function downloadedFiles(requests) {
  const names = requests.map(path => decodeURIComponent(path.split('?')[0].replace(/^\//, '')) || 'index.html');
  return [...new Set(names)];
}

// Those files as the server sends them, each whole and each gzipped.
async function sizes(browserName, dir, requests) {
  let plain = 0, gzipped = 0;
  const files = downloadedFiles(requests);
  for (const name of files) {
    const bytes = await readFile(join(dir, name));
    plain += bytes.length;
    gzipped += gzipSync(bytes, { level: 9 }).length;
  }
  const plainMet = plain < PAGE_BYTES, gzipMet = gzipped < PAGE_GZIP_BYTES;
  const name = `${browserName}: a first visit's ${files.length} files`;
  console.log(`${name.padEnd(36)} ${plain} bytes  goal: under ${PAGE_BYTES} (${verdict(plainMet)})`);
  console.log(`${`${name}, gzipped`.padEnd(36)} ${gzipped} bytes  goal: under ${PAGE_GZIP_BYTES} (${verdict(gzipMet)})`);
  return plainMet && gzipMet;
}

async function measure(browserName) {
  const { launchBrowser, openPage, settle, startServer, typeScript } = await import('../tests/web/harness.js');
  const goals = GOALS[browserName];
  const launched = await launchBrowser();
  const servers = [];
  let ok = true;
  try {
    // A first visit each time: a server on a port of its own is a new site
    // to the browser, with nothing in its cache and no service worker.
    const firstVisits = [];
    let page;
    for (let i = 0; i < VISITS; ++i) {
      const server = await startServer();
      servers.push(server);
      if (page) await page.close();
      page = await openPage(launched.browser, server.url);
      firstVisits.push(await page.evaluate(() => window.mosaiko.timings.firstFrame));
      // What the first of them downloaded, once its service worker has
      // kept every file it keeps.
      if (i === 0) {
        await page.evaluate(() => navigator.serviceWorker.ready);
        ok = await sizes(browserName, process.env.MOSAIKO_WEB_PAGE, server.requests) && ok;
      }
    }
    ok = report(`${browserName}: first visit, first frame`, summary(firstVisits), goals.firstVisitMs) && ok;

    // Reloads once the worker answers for the page.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const reloads = [];
    for (let i = 0; i < RELOADS; ++i) {
      await page.reload();
      await settle(page);
      if (!(await page.evaluate(() => navigator.serviceWorker.controller !== null))) throw new Error('not served by the worker');
      reloads.push(await page.evaluate(() => window.mosaiko.timings.firstFrame));
    }
    ok = report(`${browserName}: reload, first frame`, summary(reloads), goals.reloadMs) && ok;

    // Every key changes the display.
    await page.evaluate(() => { window.mosaiko.timings.keyToFrame.length = 0; });
    await typeScript(page, paintingKeys(KEYSTROKES));
    const keyToFrame = await page.evaluate(() => window.mosaiko.timings.keyToFrame);
    ok = report(`${browserName}: keystroke to frame`, summary(keyToFrame), goals.keyToFrameMs) && ok;

    // The picture one of a run of frames on the disk, every section open.
    await typeScript(page, '<Alt-B>1<Alt-R>walk01<Enter><Right>2<Alt-R>walk02<Enter><Right>3<Alt-R>walk03<Enter>');
    ok = await keysWithSectionsOpen(page, typeScript, `${browserName}: key, all sections drawn`, goals.keyToDrawnMs) && ok;

    // The program waits for a key: no script should run. Measured once the
    // browser has finished with the last frame; only Chromium tells.
    if (browserName === 'chromium') {
      const session = await page.createCDPSession();
      await session.send('Performance.enable');
      const metrics = async () => {
        const all = (await session.send('Performance.getMetrics')).metrics;
        return name => all.find(m => m.name === name).value;
      };
      await new Promise(resolve => setTimeout(resolve, IDLE_SETTLE_MS));
      const before = await metrics();
      await new Promise(resolve => setTimeout(resolve, IDLE_MS));
      const now = await metrics();
      const spent = name => ((now(name) - before(name)) * 1000).toFixed(2);
      console.log(`${'chromium: while waiting for a key'.padEnd(36)} script ${spent('ScriptDuration')} ms, ` +
        `all main-thread tasks ${spent('TaskDuration')} ms in ${IDLE_MS} ms`);
    }
    // A zip of numbered frames, each a picture the page saved, uploaded onto
    // the disk: from the zip chosen to the disk listed, shown and stored.
    await typeScript(page, '<Alt-B><Right>5<Down>A<Alt-R>seed<Enter>');
    const zipMs = await page.evaluate(async count => {
      const seed = Module.FS.readFile('/disk/seed.GRA');
      await window.mosaikoStorage.zipLibrary();
      const frames = {};
      for (let i = 0; i < count; ++i) frames[`walk${String(i).padStart(4, '0')}.GRA`] = seed;
      const file = new File([fflate.zipSync(frames)], 'frames.zip');
      const start = performance.now();
      await window.mosaiko.disk.upload([file]);
      await window.mosaiko.settled();
      const took = performance.now() - start;
      if (document.getElementById('status').textContent !== `Uploaded ${count} files.`) throw new Error('the zip did not land whole');
      return took;
    }, ZIP_PICTURES);
    const zipMet = zipMs < ZIP_GOAL_MS;
    console.log(`${`${browserName}: zip of ${ZIP_PICTURES} pictures`.padEnd(36)} ${zipMs.toFixed(1)} ms  ` +
      `goal: under ${ZIP_GOAL_MS} ms (${verdict(zipMet)})`);
    ok = zipMet && ok;

    // The same on the disk the zip filled.
    ok = await keysWithSectionsOpen(page, typeScript, `${browserName}: the same, ${ZIP_PICTURES + 4} files`,
      goals.keyToDrawnMs) && ok;
  } finally {
    await launched.close();
    for (const server of servers) server.stop();
  }
  return ok;
}

if (process.env.MOSAIKO_BROWSER) {
  process.exitCode = (await measure(process.env.MOSAIKO_BROWSER)) ? 0 : 1;
} else {
  let ok = true;
  for (const browser of BROWSERS) {
    const run = spawnSync(process.execPath, [fileURLToPath(import.meta.url)],
      { stdio: 'inherit', env: { ...process.env, MOSAIKO_BROWSER: browser } });
    ok = run.status === 0 && ok;
  }
  process.exitCode = ok ? 0 : 1;
}

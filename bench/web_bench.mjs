// The page's speed in headless Chromium: load to first frame, on a first visit and offline from the service worker's
// cache, keystroke to frame, a zip of many pictures put on the disk, and the size of the page's files.
import { readdir, stat } from 'node:fs/promises';
import { join } from 'node:path';
import {
  PAGE_DIR, launchBrowser, openPage, settle, startServer, typeScript,
} from '../tests/web/harness.js';

const LOADS = 20;
const KEYSTROKES = 200;
const IDLE_MS = 2000;
const IDLE_SETTLE_MS = 500;
const ZIP_PICTURES = 1000;
const TARGETS = { firstFrameMs: 300, offlineFirstFrameMs: 300, keyToFrameMs: 16, zipMs: 1000, pageBytes: 1 << 20 };

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = q => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p95: at(0.95), max: sorted[sorted.length - 1] };
}

function report(name, s, unit, target) {
  const met = s.max < target ? 'MET' : 'MISSED';
  console.log(`${name.padEnd(28)} median ${s.median.toFixed(2)} ${unit}  p95 ${s.p95.toFixed(2)} ${unit}  ` +
    `max ${s.max.toFixed(2)} ${unit}  n=${s.n}  goal: under ${target} ${unit} (${met})`);
  return s.max < target;
}

async function pageBytes() {
  let total = 0;
  for (const name of await readdir(PAGE_DIR)) total += (await stat(join(PAGE_DIR, name))).size;
  return total;
}

const server = await startServer();
const chromium = await launchBrowser();
let ok = true;
try {
  const page = await openPage(chromium.browser, server.url);

  // Each load fetches every file anew, as a first visit does: past the
  // browser's cache and the page's service worker.
  await page.setCacheEnabled(false);
  await page.setBypassServiceWorker(true);
  const firstFrames = [];
  for (let i = 0; i < LOADS; ++i) {
    await page.reload();
    await settle(page);
    firstFrames.push(await page.evaluate(() => window.mosaiko.timings.firstFrame));
  }
  ok = report('page load to first frame', { ...summary(firstFrames), n: LOADS }, 'ms', TARGETS.firstFrameMs) && ok;

  // A later visit with the network off: the service worker's cache answers.
  await page.setBypassServiceWorker(false);
  await page.setCacheEnabled(true);
  await page.reload();
  await settle(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await page.setOfflineMode(true);
  const offlineFrames = [];
  for (let i = 0; i < LOADS; ++i) {
    await page.reload();
    await settle(page);
    if (!(await page.evaluate(() => navigator.serviceWorker.controller !== null))) throw new Error('not served by the worker');
    offlineFrames.push(await page.evaluate(() => window.mosaiko.timings.firstFrame));
  }
  await page.setOfflineMode(false);
  ok = report('offline reload, first frame', { ...summary(offlineFrames), n: LOADS }, 'ms', TARGETS.offlineFirstFrameMs) && ok;

  // Every key changes the display: paint a cell, move on, paint again.
  await page.evaluate(() => { window.mosaiko.timings.keyToFrame.length = 0; });
  const keys = [];
  for (let i = 0; i < KEYSTROKES / 2; ++i) keys.push('123456789ABCDEF0'[i % 16], '<Right>');
  await typeScript(page, keys.join(''));
  const keyToFrame = await page.evaluate(() => window.mosaiko.timings.keyToFrame);
  ok = report('keystroke to frame', { ...summary(keyToFrame), n: keyToFrame.length }, 'ms', TARGETS.keyToFrameMs) && ok;

  // The program waits for a key: no script should run. Measured once the
  // browser has finished with the last frame.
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
  console.log(`${'while waiting for a key'.padEnd(28)} script ${spent('ScriptDuration')} ms, ` +
    `all main-thread tasks ${spent('TaskDuration')} ms in ${IDLE_MS} ms`);

  // A zip of numbered frames, each a picture the page saved, uploaded onto
  // the disk: from the zip chosen to the disk listed, shown and stored.
  await typeScript(page, '<Alt-B><Right>5<Down>A<Alt-R>seed<Enter>');
  const zipMs = await page.evaluate(async count => {
    const seed = Module.FS.readFile('/disk/seed.GRA');
    const zip = new JSZip();
    for (let i = 0; i < count; ++i) zip.file(`walk${String(i).padStart(4, '0')}.GRA`, seed);
    const file = new File([await zip.generateAsync({ type: 'blob', compression: 'DEFLATE' })], 'frames.zip');
    const start = performance.now();
    await window.mosaiko.disk.upload([file]);
    await window.mosaiko.settled();
    const took = performance.now() - start;
    if (document.getElementById('status').textContent !== `Uploaded ${count} files.`) throw new Error('the zip did not land whole');
    return took;
  }, ZIP_PICTURES);
  const zipMet = zipMs < TARGETS.zipMs;
  console.log(`${`zip of ${ZIP_PICTURES} pictures`.padEnd(28)} ${zipMs.toFixed(1)} ms  ` +
    `(goal under ${TARGETS.zipMs} ms: ${zipMet ? 'MET' : 'MISSED'})`);
  ok = zipMet && ok;

  const bytes = await pageBytes();
  const within = bytes < TARGETS.pageBytes;
  console.log(`${'page files'.padEnd(28)} ${bytes} bytes  goal: under ${TARGETS.pageBytes} bytes (${within ? 'MET' : 'MISSED'})`);
  ok = within && ok;
} finally {
  await chromium.close();
  server.stop();
}
process.exitCode = ok ? 0 : 1;

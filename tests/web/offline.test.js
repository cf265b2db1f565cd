// The page as an installed app in headless Chromium: it offers to install, works with the network off after the
// first visit through its service worker, and a new build replaces the one kept on the next visit, saying so.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { appendFile, cp, readFile, readdir, stat, utimes } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import {
  PAGE_DIR, canvasPixels, compareImages, decodePng, desktopScreenshot, launchBrowser, openPage, settle, startServer,
  tempDir, typeScript,
} from './harness.js';

import { pageFiles, workerLists } from './page_files.js';

const run = promisify(execFile);
const PAGE_SOURCES = fileURLToPath(new URL('../../host/web/', import.meta.url));
const EDIT = '<Right>5<Down>A<Alt-R>off<Enter>';
const PAGE_BYTES_AT_MOST = 1 << 20;

let browser, work;
before(async () => {
  browser = await launchBrowser();
  work = await tempDir('mosaiko-web-offline-');
});
after(() => browser?.close());

// A copy of the built page of its own, served, so that a test may build a
// new version of it. Its files are dated an hour back: the server answers
// the browser's "changed since?" by the second, and a new version made in
// the same second as the first visit would be taken for the old one.
const AN_HOUR_AGO = () => new Date(Date.now() - 3600 * 1000);
async function servedCopy() {
  const dir = await tempDir('mosaiko-web-page-');
  await cp(PAGE_DIR, dir, { recursive: true });
  for (const f of await readdir(dir)) await utimes(join(dir, f), AN_HOUR_AGO(), AN_HOUR_AGO());
  return { dir, server: await startServer(dir) };
}

async function workerVersion(dir) {
  return /const VERSION = '([0-9a-f]+)'/.exec(await readFile(join(dir, 'sw.js'), 'utf8'))[1];
}

// What the build does to a page whose files changed: the worker is written
// anew, its version the hash of the files.
async function stampNewVersion(dir) {
  const { files, fallbacks } = await workerLists(dir);
  const pairs = Object.entries(fallbacks).map(pair => pair.join('='));
  await run('cmake', [`-DPAGE_DIR=${dir}`, `-DPAGE_FILES=${files.join(';')}`, `-DFALLBACK_FILES=${pairs.join(';')}`,
    `-DTEMPLATE=${join(PAGE_SOURCES, 'sw.js.in')}`, '-P', join(PAGE_SOURCES, 'page_version.cmake')]);
}

// The first visit: the page opens, and its worker has filled its cache and
// answers the page's requests.
async function firstVisit(url) {
  const page = await openPage(browser.browser, url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  return page;
}

async function offlineReload(page) {
  await page.setOfflineMode(true);
  await page.reload();
  await settle(page);
}

describe('the page offline', () => {
  test('after the first visit it loads and edits with the network off, answered by its service worker', async () => {
    const { server } = await servedCopy();
    const page = await firstVisit(server.url);
    server.stop();
    await offlineReload(page);
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true, 'served by the worker');
    await typeScript(page, EDIT);
    assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, EDIT, work)), '');
    assert.deepEqual(await page.$$eval('#files a', links => links.map(a => a.textContent)), ['off.GRA']);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a new version replaces the kept one on the next visit, and the page says so', async () => {
    const { dir, server } = await servedCopy();
    try {
      const page = await firstVisit(server.url);
      const before = await workerVersion(dir);
      assert.equal(await page.$eval('#update', u => u.hidden), true, 'no notice on the first visit');
      await appendFile(join(dir, 'page.css'), '\n#panel h1 { letter-spacing: 3px; }\n');
      await stampNewVersion(dir);
      assert.notEqual(await workerVersion(dir), before, 'a change to a file is a new version');

      // The next visit still runs the version kept, until the new worker has taken over.
      await page.reload();
      await settle(page);
      await page.waitForFunction(() => !document.getElementById('update').hidden);
      assert.match(await page.$eval('#update', u => u.textContent), /new version of Mosaiko is installed/);
      assert.equal(await page.$eval('#panel h1', h => getComputedStyle(h).letterSpacing), 'normal');

      await offlineReload(page);
      assert.equal(await page.$eval('#panel h1', h => getComputedStyle(h).letterSpacing), '3px', 'the new version, kept');
      assert.equal(await page.$eval('#update', u => u.hidden), true);
      assert.deepEqual(await page.evaluate(() => caches.keys()), [`mosaiko-${await workerVersion(dir)}`], 'the old one dropped');
      await page.close();
    } finally {
      server.stop();
    }
  });
});

describe('the files kept for use offline', () => {
  test('are every file of the page, with one of the program\'s two builds, and stay under 1 MB in either browser',
    async () => {
      const { files, fallbacks } = await workerLists(PAGE_DIR);
      const page = (await pageFiles(PAGE_DIR)).filter(f => f !== 'sw.js');
      assert.deepEqual([...files, ...Object.values(fallbacks)].sort(), [...page].sort());
      for (const kept of [files, files.map(f => fallbacks[f] || f)]) {
        let bytes = 0;
        for (const f of [...kept, 'sw.js']) bytes += (await stat(join(PAGE_DIR, f))).size;
        assert.ok(bytes < PAGE_BYTES_AT_MOST, `${kept.join(' ')}: ${bytes} bytes`);
      }
    });
});

describe('installing the page', () => {
  test('the browser finds nothing that keeps it from offering to install the page', async () => {
    const { server } = await servedCopy();
    try {
      const page = await firstVisit(server.url);
      const session = await page.createCDPSession();
      const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const { errors, parsed } = await session.send('Page.getAppManifest', { manifestId: server.url });
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(await (await fetch(new URL('mosaiko.webmanifest', server.url))).text());
      assert.equal(manifest.name, 'Mosaiko');
      assert.equal(manifest.display, 'standalone');
      assert.equal(new URL(manifest.start_url, server.url).href, server.url);
      for (const icon of manifest.icons) {
        const png = Buffer.from(await (await fetch(new URL(icon.src, server.url))).arrayBuffer());
        const { width, height } = await decodePng(page, png);
        assert.equal(`${width}x${height}`, icon.sizes, icon.src);
      }
      assert.ok(parsed, 'the browser read the manifest');
      await page.close();
    } finally {
      server.stop();
    }
  });
});

// The page's first visit, in either browser: each of its files is asked of
// the server once (the service worker keeps what the page itself fetched,
// instead of fetching it again), and afterwards the page opens and edits
// with the server gone, answered by its worker.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import {
  PAGE_DIR, canvasPixels, compareImages, desktopScreenshot, launchBrowser, openPage, settle, startServer, tempDir,
  typeScript,
} from './harness.js';
import { pageFiles } from './page_files.js';

const EDIT = '<Right>5<Down>A';

let browser, work;
before(async () => {
  browser = await launchBrowser();
  work = await tempDir('mosaiko-web-visits-');
});
after(() => browser?.close());

// What the worker keeps, as its list names them.
async function keptFiles(dir) {
  return /const FILES = \[(.*)\];/.exec(await readFile(join(dir, 'sw.js'), 'utf8'))[1].replace(/'/g, '').split(', ');
}

test('a first visit asks for each file once, and the page then works with the server gone', async () => {
  const dir = await tempDir('mosaiko-web-visit-');
  await cp(PAGE_DIR, dir, { recursive: true });
  const server = await startServer(dir);
  try {
    const page = await openPage(browser.browser, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const asked = new Map();
    for (const path of server.requests) asked.set(path, (asked.get(path) || 0) + 1);
    const twice = [...asked].filter(([, n]) => n > 1).map(([path, n]) => `${path} ${n} times`);
    assert.deepEqual(twice, [], 'no file asked for twice');
    // Every file the worker keeps was asked for, the page under its folder's name.
    const files = ['/', 'sw.js', ...(await keptFiles(dir)).filter(f => f !== 'index.html')];
    assert.deepEqual([...asked.keys()].sort(), files.map(f => (f === '/' ? f : `/${f}`)).sort());
    assert.deepEqual((await pageFiles(dir)).filter(f => f !== 'index.html' && !asked.has(`/${f}`)), []);

    server.stop();
    await page.reload();
    await settle(page);
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true, 'served by the worker');
    await typeScript(page, EDIT);
    assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, EDIT, work)), '');
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    server.stop();
  }
});

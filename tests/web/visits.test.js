// The page's first visit, in either browser: each of its files is asked of
// the server once (the service worker keeps what the page itself fetched,
// instead of fetching it again), and afterwards the page opens and edits
// with the server gone, answered by its worker. A browser that can suspend
// the program never asks for the program's build for browsers that cannot,
// and one that cannot asks for that build alone, and keeps it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { cp } from 'node:fs/promises';
import {
  PAGE_DIR, canvasPixels, compareImages, desktopScreenshot, launchBrowser, openPage, settle, startServer, tempDir,
  typeScript, withoutPromiseIntegration,
} from './harness.js';
import { pageFiles, workerLists } from './page_files.js';

const EDIT = '<Right>5<Down>A';

let browser, work;
before(async () => {
  browser = await launchBrowser();
  work = await tempDir('mosaiko-web-visits-');
});
after(() => browser?.close());

// Each kind of browser: how the page is opened in it, the worker's address,
// and the files it keeps of the worker's lists (the others it never asks for).
const VISITORS = [
  { browser: 'that can suspend the program', watch: () => {}, worker: 'sw.js', kept: ({ files }) => files },
  {
    browser: 'without JavaScript promise integration', watch: withoutPromiseIntegration, worker: 'sw.js?fallback',
    kept: ({ files, fallbacks }) => files.map(f => fallbacks[f] || f),
  },
];

for (const visitor of VISITORS) {
  test(`a first visit in a browser ${visitor.browser} asks for each file it keeps once, and the page then works with ` +
    'the server gone', async () => {
    const dir = await tempDir('mosaiko-web-visit-');
    await cp(PAGE_DIR, dir, { recursive: true });
    const server = await startServer(dir);
    try {
      const page = await openPage(browser.browser, server.url, visitor.watch);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      const asked = new Map();
      for (const path of server.requests) asked.set(path, (asked.get(path) || 0) + 1);
      const twice = [...asked].filter(([, n]) => n > 1).map(([path, n]) => `${path} ${n} times`);
      assert.deepEqual(twice, [], 'no file asked for twice');
      // Every file the worker keeps was asked for, the page under its folder's name, and no other.
      const lists = await workerLists(dir);
      const kept = visitor.kept(lists);
      const files = ['/', `/${visitor.worker}`, ...kept.filter(f => f !== 'index.html').map(f => `/${f}`)];
      assert.deepEqual([...asked.keys()].sort(), files.sort());
      const unasked = (await pageFiles(dir)).filter(f => f !== 'index.html' && f !== 'sw.js' && !asked.has(`/${f}`));
      const otherBuild = [...lists.files, ...Object.values(lists.fallbacks)].filter(f => !kept.includes(f));
      assert.deepEqual(unasked.sort(), otherBuild.sort(), 'the other build of the program is not asked for');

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
}

// The page in a browser that cannot suspend a WebAssembly program while it waits (no JavaScript promise
// integration, as Safari today): it loads the program's build with ASYNCIFY instead, and that one edits, saves
// into the browser's storage, reports a full storage and starts again from the stored disk as the other does. The
// <mosaiko-editor> element has no such build: it says why it cannot start.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFile, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import {
  PAGE_DIR, canvasPixels, compareImages, desktopRun, desktopScreenshot, desktopScreenshotOnFullDisk, launchBrowser, listedFiles,
  openPage, refuseStorageWrites, reload, startServer, tempDir, typeScript, withoutPromiseIntegration,
} from './harness.js';

const EDIT = '<Right>5<Down>A<Right>c<Down><Down>E';
const SAVE = `${EDIT}<Alt-R>pic<Enter>`;
const LOAD = '<Alt-B><Alt-G>pic<Enter>';
const RESAVE = '<Alt-B><Alt-R>pic<Enter>y';

let server, browser, page;
before(async () => {
  server = await startServer();
  browser = await launchBrowser();
  page = await openPage(browser.browser, server.url, withoutPromiseIntegration);
});
after(async () => {
  await browser?.close();
  server?.stop();
});

async function desktopDisk(keys) {
  const dir = await tempDir('mosaiko-web-fallback-');
  await desktopRun(keys, dir);
  return dir;
}

// A picture's file as the browser's storage holds it.
const storedFile = name => page.evaluate(path => new Promise((resolve, reject) => {
  const open = indexedDB.open('/disk');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const entry = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
    entry.onsuccess = () => resolve(entry.result ? [...entry.result.contents] : null);
  };
}), `/disk/${name}`);

describe('the page without promise integration', () => {
  test('runs the program built with ASYNCIFY, and keys change the display as on the desktop', async () => {
    assert.equal(await page.evaluate(() => typeof WebAssembly.Suspending), 'undefined');
    assert.ok(server.requests.includes('/mosaiko-asyncify.wasm'), server.requests.join(' '));
    assert.ok(!server.requests.includes('/mosaiko.wasm'), 'the other build is not fetched');
    const blank = await canvasPixels(page);
    await typeScript(page, EDIT);
    const shown = await canvasPixels(page);
    assert.notEqual(compareImages(shown, blank), '', 'the keys changed the display');
    assert.equal(compareImages(shown, await desktopScreenshot(page, EDIT, await tempDir('mosaiko-web-fallback-'))), '');
  });

  test('saves into the browser\'s storage byte for byte as the desktop saves, and a reload loads it back', async () => {
    await typeScript(page, '<Alt-R>pic<Enter>');
    const desktop = await desktopDisk(SAVE);
    assert.deepEqual(await storedFile('pic.GRA'), [...await readFile(join(desktop, 'pic.GRA'))]);
    await reload(page);
    assert.deepEqual(await listedFiles(page), ['pic.GRA']);
    await typeScript(page, LOAD);
    assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, LOAD, desktop)), '');
  });

  test('a full storage gives the Disk Write report and keeps the stored file', async () => {
    await reload(page);
    const before = await storedFile('pic.GRA');
    await refuseStorageWrites(page, true);
    try {
      await typeScript(page, RESAVE);
      const want = await desktopScreenshotOnFullDisk(page, RESAVE, await desktopDisk(SAVE));
      assert.equal(compareImages(await canvasPixels(page), want), '');
    } finally {
      await refuseStorageWrites(page, false);
    }
    assert.deepEqual(await storedFile('pic.GRA'), before);
    assert.deepEqual(page.errors, []);
  });
});

describe('the element without promise integration', () => {
  test('says in its status line that it cannot start, and why', async () => {
    const dir = await tempDir('mosaiko-web-fallback-element-');
    for (const f of ['mosaiko-editor.js', 'mosaiko-editor.wasm']) await copyFile(join(PAGE_DIR, f), join(dir, f));
    await writeFile(join(dir, 'index.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>An editor</title></head><body>
<mosaiko-editor id="editor"></mosaiko-editor><script type="module" src="mosaiko-editor.js"></script>
</body></html>`);
    const host = await startServer(dir);
    try {
      const tab = await browser.browser.newPage();
      await withoutPromiseIntegration(tab);
      await tab.goto(host.url);
      const said = await tab.waitForFunction(() => {
        const status = document.getElementById('editor').shadowRoot?.querySelector('[role=status]');
        return status && /could not start/.test(status.textContent) && status.textContent;
      });
      assert.match(await said.jsonValue(), /Mosaiko could not start: .*JavaScript promise integration/);
      await tab.close();
    } finally {
      host.stop();
    }
  });
});

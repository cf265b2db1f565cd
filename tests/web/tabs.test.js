// The page open in several tabs of one browser, which share its storage: each tab's saves, deletes and renames reach
// the others at once and none erases another's, the later of two saves of one name stands, and the stored disk is
// written under a lock. Against the desktop program's saves of the same keys.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, readdir } from 'node:fs/promises';
import { join } from 'node:path';
import {
  canvasPixels, compareImages, desktopRun, launchBrowser, listedFiles, openPage, startServer, statusText, tempDir,
  typeScript,
} from './harness.js';

// The lock every tab takes to write the stored disk, whose folder is /disk.
const DISK_LOCK = 'mosaiko-disk:/disk';
// A tab in the background draws no frames: waits on it look every few
// milliseconds instead.
const POLL_MS = 20;
const WAIT_MS = 10000;

let server, browser, tabA, tabB;
before(async () => {
  server = await startServer();
  browser = await launchBrowser();
  tabA = await openPage(browser.browser, server.url);
  tabB = await openPage(browser.browser, server.url);
});
after(async () => {
  await browser?.close();
  server?.stop();
});

const newTab = () => openPage(browser.browser, server.url);

// Every file of a tab's disk, name and bytes (base64), sorted by name.
const diskOf = tab => tab.evaluate(() => Object.fromEntries(window.mosaiko.disk.files()
  .map(f => [f.name, btoa(String.fromCharCode(...f.bytes))])));

// Waits until a tab's file list is exactly `names`.
async function listsExactly(tab, names) {
  const want = [...names].sort((a, b) => a.localeCompare(b));
  await tab.waitForFunction(w => JSON.stringify([...document.querySelectorAll('#files a')].map(a => a.textContent)) === w,
    { polling: POLL_MS, timeout: WAIT_MS }, JSON.stringify(want)).catch(async () => {
    const shown = await tab.$$eval('#files a', links => links.map(a => a.textContent));
    assert.fail(`the tab lists ${shown.join(', ')}, not ${want.join(', ')}`);
  });
}

// Waits until a tab's status line says `pattern`.
async function statusSays(tab, pattern) {
  await tab.waitForFunction(p => new RegExp(p).test(document.getElementById('status').textContent),
    { polling: POLL_MS, timeout: WAIT_MS }, pattern.source).catch(async () => {
    assert.fail(`the status line says "${await statusText(tab)}", not ${pattern}`);
  });
}

// Waits until a tab lists the file `name`.
const lists = (tab, name) => tab.waitForSelector(`#files a[download="${name}"]`, { timeout: WAIT_MS });

// The desktop program's files after `keys`, as {name: base64}.
async function desktopFiles(keys) {
  const dir = await tempDir('mosaiko-web-tabs-desktop-');
  await desktopRun(keys, dir);
  const files = {};
  for (const name of await readdir(dir)) files[name] = (await readFile(join(dir, name))).toString('base64');
  return files;
}

// A file action of the shelf, answered yes, with a name typed first when
// given, in the tab in front as a user clicks (Chromium tells a background
// tab's dialog it closed only with the tab's next frame).
async function shelfAction(tab, name, op, typed) {
  await tab.bringToFront();
  await tab.$eval(`#shelf li[data-name="${name}"] button[data-op="${op}"]`, b => b.click());
  await tab.waitForSelector('#shelf-question[open]');
  if (typed !== undefined) await tab.$eval('#shelf-question-name', (input, n) => { input.value = n; }, typed);
  await tab.$eval('#shelf-question-yes', b => b.click());
  // A rename asks the studio's own question once the name is given.
  if (op === 'rename') {
    await tab.waitForSelector('#shelf-question[open]');
    await tab.$eval('#shelf-question-yes', b => b.click());
  }
  await tab.evaluate(async () => {
    await window.mosaikoShelf.settled();
    await window.mosaiko.settled();
  });
}

// What the stored disk holds, read straight from the browser's storage.
const storedNames = tab => tab.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('/disk');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const keys = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
    keys.onsuccess = () => resolve(keys.result.map(String).sort());
  };
}));

const A_KEYS = '<Right>5<Down>A<Alt-R>tabA<Enter>';
const B_KEYS = '<Down>7<Left>C<Alt-R>tabB<Enter>';

describe('two tabs of the page', () => {
  test('keep each other\'s saves, deletes and renames, interleaved, and a third tab sees them all', async () => {
    await Promise.all([typeScript(tabA, A_KEYS), typeScript(tabB, B_KEYS)]);
    await listsExactly(tabA, ['tabA.GRA', 'tabB.GRA']);
    await listsExactly(tabB, ['tabA.GRA', 'tabB.GRA']);
    await Promise.all([typeScript(tabA, '<Alt-R>tabA2<Enter>'), typeScript(tabB, '<Alt-R>tabB2<Enter>')]);
    await shelfAction(tabA, 'tabB.GRA', 'delete');
    await shelfAction(tabB, 'tabA.GRA', 'rename', 'moved.GRA');
    const names = ['moved.GRA', 'tabA2.GRA', 'tabB2.GRA'];
    await listsExactly(tabA, names);
    await listsExactly(tabB, names);

    const a = await desktopFiles(`${A_KEYS}<Alt-R>tabA2<Enter>`), b = await desktopFiles(`${B_KEYS}<Alt-R>tabB2<Enter>`);
    const want = { 'moved.GRA': a['tabA.GRA'], 'tabA2.GRA': a['tabA2.GRA'], 'tabB2.GRA': b['tabB2.GRA'] };
    assert.deepEqual(await diskOf(tabA), want);
    assert.deepEqual(await diskOf(tabB), want);
    const third = await newTab();
    await listsExactly(third, names);
    assert.deepEqual(await diskOf(third), want);
    assert.deepEqual(await storedNames(third), names.map(n => `/disk/${n}`));
    await third.close();
  });

  test('the later of two saves of one name stands, and the tab whose save it replaced is told', async () => {
    await typeScript(tabA, '<Alt-B><Right>3<Alt-R>same<Enter>');
    await lists(tabB, 'same.GRA');
    const first = (await diskOf(tabB))['same.GRA'];
    // Tab B's program knows the file is there and asks before replacing it.
    const keys = '<Alt-B><Down>4<Up><Up>E<Alt-R>same<Enter>y';
    await typeScript(tabB, keys);
    await statusSays(tabA, /same\.GRA was saved again in another tab/);
    const want = (await diskOf(tabB))['same.GRA'];
    assert.notEqual(first, want);
    assert.equal((await diskOf(tabA))['same.GRA'], want);
    assert.doesNotMatch(await statusText(tabB), /another tab/);
    // A third tab has B's save, and deletes it (A and B have it open).
    const third = await newTab();
    assert.equal((await diskOf(third))['same.GRA'], want);
    await shelfAction(third, 'same.GRA', 'delete');
    await statusSays(tabB, /same\.GRA was deleted in another tab/);
    assert.ok(!('same.GRA' in (await diskOf(tabB))));
    await listsExactly(tabA, await listedFiles(third));
    await third.close();
  });

  test('a prompt in progress is left as it is while another tab\'s save comes in', async () => {
    await typeScript(tabB, '<Alt-R>pro');
    const before = await canvasPixels(tabB);
    await typeScript(tabA, '<Alt-R>elsewhere<Enter>');
    await lists(tabB, 'elsewhere.GRA');
    assert.equal(compareImages(await canvasPixels(tabB), before), '');
    await typeScript(tabB, 'mpt<Enter>');
    await lists(tabA, 'prompt.GRA');
    assert.ok((await diskOf(tabB))['prompt.GRA']);
  });

  test('write the stored disk only while they hold its lock', async () => {
    const holder = await newTab();
    await holder.evaluate(name => new Promise(held => navigator.locks.request(name, () => {
      held();
      return new Promise(release => { window.releaseDisk = release; });
    })), DISK_LOCK);
    // Tab A's save waits for the lock in its program's flush of the new
    // file: its keys are typed without waiting for the program to take them.
    for (const key of ['Alt+KeyR', 'KeyL', 'KeyO', 'KeyC', 'KeyK', 'Enter']) {
      const [modifier, code] = key.includes('+') ? key.split('+') : [null, key];
      if (modifier) await tabA.keyboard.down(modifier);
      await tabA.keyboard.press(code);
      if (modifier) await tabA.keyboard.up(modifier);
    }
    await tabA.waitForFunction(() => Module.FS.readdir('/disk').some(n => /^\.mosaiko-.*\.tmp$/.test(n)),
      { polling: POLL_MS, timeout: WAIT_MS });
    assert.ok(!(await storedNames(holder)).some(n => /lock|\.tmp$/i.test(n)), 'nothing is stored while the lock is held');
    await holder.evaluate(() => window.releaseDisk());
    await tabA.evaluate(() => window.mosaiko.settled());
    await lists(tabB, 'lock.GRA');
    assert.ok((await storedNames(holder)).includes('/disk/lock.GRA'));
    await holder.close();
  });
});

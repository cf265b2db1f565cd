// The page's picture section in a headless browser: the shelf of the disk's picture files, loading by a click with
// the discard guard, New, Save, Save as and the files' own actions, pictures dropped, and the PNG export, against
// the desktop program and its converter.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import {
  DESKTOP, canvasPixels, cellPixel, compareImages, desktopRun, desktopScreenshot, downloadBy, dropFiles, listedFiles,
  pageFixture, pressCtrl, reload, statusText, tempDir, typeScript, uploadFiles,
} from './harness.js';

const run = promisify(execFile);

const PICTURE = '<Right>5<Down>A<Right>c<Down><Down>E';
const SHIP = `${PICTURE}<Alt-R>ship<Enter>`;
const BOAT = '<Alt-B><Down>9<Down>9<Right>3<Alt-R>boat<Enter>';

const fixture = pageFixture('mosaiko-web-shelf-');
let page;
before(async () => ({ page } = await fixture.ready));

const settled = () => page.evaluate(async () => {
  await window.mosaikoShelf.settled();
  await window.mosaiko.settled();
});
const shelfNames = () => page.$$eval('#shelf li[data-name]', items => items.map(li => li.dataset.name));
const pictureLabel = () => page.$eval('#picture-label', l => l.textContent);

async function desktopDir(keys) {
  const dir = await tempDir('mosaiko-web-shelf-desktop-');
  if (keys) await desktopRun(keys, dir);
  return dir;
}

async function sameAsDesktop(keys, message = keys) {
  const want = await desktopScreenshot(page, keys, await desktopDir());
  assert.equal(compareImages(await canvasPixels(page), want), '', message);
}

// Clicks a button of the section; resolves once its action has asked its
// question, or has ended and the program has taken its keys.
async function clickButton(selector) {
  await page.$eval(selector, b => b.click());
  await page.waitForFunction(() => document.getElementById('shelf-question').open || window.mosaikoShelf.idle());
  await page.evaluate(() => window.mosaiko.settled());
}

// Answers the page's question (yes or no), with a name typed first when
// given; gives the question's text.
async function answer(yes, name) {
  await page.waitForSelector('#shelf-question[open]');
  const question = await page.$eval('#shelf-question-text', p => p.textContent);
  if (name !== undefined) await page.$eval('#shelf-question-name', (input, n) => { input.value = n; }, name);
  await page.$eval(yes ? '#shelf-question-yes' : '#shelf-question-no', b => b.click());
  await settled();
  return question;
}

// Gives the name a question asks for, without waiting for the action: a
// question of its own may follow.
async function giveName(name) {
  await page.waitForSelector('#shelf-question[open]');
  await page.$eval('#shelf-question-name', (input, n) => { input.value = n; }, name);
  await page.$eval('#shelf-question-yes', b => b.click());
}

async function questionOpen() {
  return page.$eval('#shelf-question', d => d.open);
}

async function clickShelf(name) {
  await clickButton(`#shelf li[data-name="${name}"] .shelf-load`);
}

async function fileButton(name, op) {
  await clickButton(`#shelf li[data-name="${name}"] button[data-op="${op}"]`);
}


async function diskBytes(name) {
  const bytes = await page.evaluate(n => [...Module.FS.readFile('/disk/' + n)], name);
  return Buffer.from(bytes);
}

// A thumbnail's 16 x 16 pixels, RGB.
async function thumbnail(name) {
  return page.$eval(`#shelf li[data-name="${name}"] canvas`, canvas => {
    const rgba = canvas.getContext('2d').getImageData(0, 0, 16, 16).data;
    return [...rgba].filter((_, i) => i % 4 !== 3);
  });
}

// The picture's 16 x 16 cells as the display shows them, RGB.
async function gridColours() {
  const shown = await canvasPixels(page);
  const rgb = [];
  for (let j = 1; j <= 16; ++j) {
    for (let i = 1; i <= 16; ++i) {
      const [x, y] = cellPixel(i, j);
      const at = 3 * (y * shown.width + x);
      rgb.push(...shown.rgb.slice(at, at + 3));
    }
  }
  return rgb;
}

describe('the shelf', () => {
  test('lists the picture files sorted by name with thumbnails of what they hold', async () => {
    await typeScript(page, SHIP);
    await typeScript(page, BOAT);
    assert.deepEqual(await shelfNames(), ['boat.GRA', 'ship.GRA']);
    assert.equal(await pictureLabel(), 'boat.GRA');
    assert.deepEqual(await thumbnail('boat.GRA'), await gridColours());
  });

  test('a click on an item loads exactly what the program\'s load gives', async () => {
    await clickShelf('ship.GRA');
    assert.equal(await questionOpen(), false);
    await sameAsDesktop(`${SHIP}${BOAT}<Alt-G>ship.GRA<Enter>`);
    assert.equal(await pictureLabel(), 'ship.GRA');
    assert.deepEqual(await thumbnail('ship.GRA'), await gridColours());
    assert.ok(await page.$eval('#shelf li[data-name="ship.GRA"]', li => li.classList.contains('current')));
  });

  test('asks before a changed picture is discarded: no keeps it, yes loads', async () => {
    await typeScript(page, '<Left>7');
    assert.equal(await pictureLabel(), 'ship.GRA *');
    const before = await canvasPixels(page);
    await clickShelf('boat.GRA');
    assert.equal(await answer(false), 'Discard the changes to ship.GRA?');
    assert.equal(compareImages(await canvasPixels(page), before), '');
    assert.equal(await pictureLabel(), 'ship.GRA *');

    await clickButton('#picture-new');
    assert.equal(await answer(false), 'Discard the changes to ship.GRA?');
    assert.equal(compareImages(await canvasPixels(page), before), '');

    await clickShelf('boat.GRA');
    await answer(true);
    await sameAsDesktop(`${SHIP}${BOAT}<Alt-G>ship.GRA<Enter><Left>7<Alt-G>boat.GRA<Enter>`);
    assert.equal(await pictureLabel(), 'boat.GRA');
  });

  test('does nothing while the editor is at a prompt, and says so', async () => {
    await typeScript(page, '<Alt-G>');
    const before = await canvasPixels(page);
    assert.equal(await page.$eval('#picture-waits', note => note.hidden), false);
    await clickShelf('ship.GRA');
    assert.match(await statusText(page), /at a prompt/);
    assert.equal(compareImages(await canvasPixels(page), before), '');
    await typeScript(page, 'ship.GRA<Enter>');
    assert.equal(await page.$eval('#picture-waits', note => note.hidden), true);
    assert.equal(await pictureLabel(), 'ship.GRA');
    await clickShelf('boat.GRA');
    assert.equal(await pictureLabel(), 'boat.GRA');
  });

  test('a file uploaded appears, one that cannot be read says why, and a deleted one goes for good', async () => {
    const dir = await desktopDir('<Up>4<Alt-R>icon<Enter>');
    await writeFile(join(dir, 'bad.GRA'), Buffer.from([64, 0, 16, 0, 1, 2, 3]));
    await uploadFiles(page, [join(dir, 'icon.GRA'), join(dir, 'bad.GRA')]);
    await page.waitForSelector('#shelf li[data-name="icon.GRA"]');
    assert.deepEqual(await shelfNames(), ['bad.GRA', 'boat.GRA', 'icon.GRA', 'ship.GRA']);
    const bad = await page.$eval('#shelf li[data-name="bad.GRA"]', li =>
      ({ unreadable: li.classList.contains('unreadable'), title: li.querySelector('.shelf-load').title }));
    assert.ok(bad.unreadable);
    assert.match(bad.title, /^bad\.GRA: \S.+/);

    await fileButton('bad.GRA', 'delete');
    assert.equal(await answer(false), 'Delete bad.GRA from the disk?');
    assert.ok((await shelfNames()).includes('bad.GRA'));
    await fileButton('bad.GRA', 'delete');
    await answer(true);
    assert.ok(!(await shelfNames()).includes('bad.GRA'), `${await shelfNames()}: ${await statusText(page)}`);
    assert.ok(!(await listedFiles(page)).includes('bad.GRA'));

    // The file the program has open stays, refused before any question, as
    // the window's panel refuses it.
    await fileButton('boat.GRA', 'delete');
    assert.equal(await questionOpen(), false);
    assert.ok((await shelfNames()).includes('boat.GRA'));
    assert.equal(await statusText(page), 'boat.GRA is the picture being edited');

    await reload(page);
    assert.deepEqual(await shelfNames(), ['boat.GRA', 'icon.GRA', 'ship.GRA']);
  });
});

describe('saving', () => {
  test('Save as shows the name the program will use, saves by its keys, and Save replaces after asking', async () => {
    await reload(page);
    await typeScript(page, PICTURE);
    await page.type('#save-as-name', 'a name far too long');
    assert.match(await page.$eval('#save-as-used', p => p.textContent), /first 14 characters: a name far too/);
    await page.$eval('#save-as-name', input => { input.value = ''; });
    await page.type('#save-as-name', 'hero');
    await page.select('#save-as-format', '.GFX');
    assert.equal(await page.$eval('#save-as-used', p => p.textContent), 'Saved as hero.GFX');
    await clickButton('#save-as-button');
    assert.equal(await pictureLabel(), 'hero.GFX');
    const saved = await desktopDir(`${PICTURE}<Alt-S>hero<Enter>`);
    assert.deepEqual(await diskBytes('hero.GFX'), await readFile(join(saved, 'hero.GFX')));

    await typeScript(page, '<Up>B');
    assert.equal(await pictureLabel(), 'hero.GFX *');
    await clickButton('#picture-save');
    assert.equal(await answer(false), 'Replace hero.GFX on the disk?');
    assert.deepEqual(await diskBytes('hero.GFX'), await readFile(join(saved, 'hero.GFX')));
    await clickButton('#picture-save');
    await answer(true);
    assert.equal(await pictureLabel(), 'hero.GFX');
    const replaced = await desktopDir(`${PICTURE}<Alt-S>hero<Enter><Up>B<Alt-S>hero.GFX<Enter>y`);
    assert.deepEqual(await diskBytes('hero.GFX'), await readFile(join(replaced, 'hero.GFX')));
    await reload(page);
    assert.deepEqual(await diskBytes('hero.GFX'), await readFile(join(replaced, 'hero.GFX')));
  });

  test('the Save-as field names the picture after every load and save, and a click into it selects the name', async () => {
    await reload(page);
    const field = () => page.$eval('#save-as-name', input => input.value);
    await typeScript(page, `${PICTURE}<Alt-R>COIN1<Enter><Alt-R>COIN2<Enter>`);
    assert.equal(await field(), 'COIN2', 'after a save by the program\'s own keys');
    await clickShelf('COIN1.GRA');
    assert.equal(await pictureLabel(), 'COIN1.GRA');
    assert.equal(await field(), 'COIN1', 'after a load from the shelf');
    await page.click('#save-as-name');
    await page.keyboard.type('COIN9');
    assert.equal(await field(), 'COIN9', 'the name typed replaced the one selected');
    await clickButton('#save-as-button');
    assert.equal(await pictureLabel(), 'COIN9.GRA');
    await page.select('#save-as-format', '.GFX');
    await typeScript(page, '<Alt-G>COIN2.GRA<Enter>');
    assert.equal(await field(), 'COIN2');
    assert.equal(await page.$eval('#save-as-format', s => s.value), '.GRA', 'and its format');
  });

  test('New forgets the name and empties the Save-as field, and Save with no name is refused and says to save as', async () => {
    await page.select('#save-as-format', '.ASC');
    await page.click('#save-as-name');
    await page.keyboard.type('TYPED');
    await clickButton('#picture-new');
    assert.equal(await questionOpen(), false);
    assert.equal(await pictureLabel(), 'new picture');
    assert.equal(await page.$eval('#save-as-name', input => input.value), '', 'as the window\'s field is');
    assert.equal(await page.$eval('#save-as-format', s => s.value), '.GRA');
    await clickButton('#picture-save');
    assert.equal(await questionOpen(), false);
    assert.match(await statusText(page), /no name yet/);
  });

  test('Rename and Duplicate keep the bytes under the new name, across a reload', async () => {
    const ship = await diskBytes('ship.GRA');
    await fileButton('ship.GRA', 'rename');
    await giveName('vessel.GRA');
    assert.equal(await answer(false), 'Rename ship.GRA to vessel.GRA?', 'the question the window asks');
    assert.equal(await statusText(page), 'Nothing was renamed.');
    assert.ok((await shelfNames()).includes('ship.GRA'), 'No leaves the name');
    await fileButton('ship.GRA', 'rename');
    await giveName('vessel.GRA');
    await answer(true);
    await fileButton('vessel.GRA', 'duplicate');
    await answer(true, 'copy.GRA');
    assert.equal(await statusText(page), 'duplicated vessel.GRA as copy.GRA', 'the words the window says');
    await reload(page);
    const names = await shelfNames();
    assert.ok(!names.includes('ship.GRA') && names.includes('vessel.GRA') && names.includes('copy.GRA'), names.join());
    assert.deepEqual(await diskBytes('vessel.GRA'), ship);
    assert.deepEqual(await diskBytes('copy.GRA'), ship);

    // Never onto a name the disk has in any case.
    await fileButton('copy.GRA', 'rename');
    await answer(true, 'VESSEL.gra');
    assert.ok((await shelfNames()).includes('copy.GRA'));
  });
});

// A PNG made in the page's browser: 16 x 16 pixels of `background` with
// pixel (x, y) of `spot`, each pixel `scale` x `scale`.
async function makePng(scale, background, x, y, spot) {
  const base64 = await page.evaluate(async (scale, background, x, y, spot) => {
    const canvas = new OffscreenCanvas(16 * scale, 16 * scale);
    const context = canvas.getContext('2d');
    context.fillStyle = `rgb(${background})`;
    context.fillRect(0, 0, 16 * scale, 16 * scale);
    context.fillStyle = `rgb(${spot})`;
    context.fillRect(x * scale, y * scale, scale, scale);
    const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer());
    return btoa(String.fromCharCode(...bytes));
  }, scale, background, x, y, spot);
  return Buffer.from(base64, 'base64');
}

async function dropPicture(name, bytes) {
  await page.$eval('#status', s => { s.textContent = ''; });
  await page.evaluate((name, bytes) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(bytes)], name));
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, name, [...bytes]);
  await page.waitForFunction(() => document.getElementById('status').textContent !== '');
  await settled();
}

describe('a dropped file', () => {
  test('a .GRA is copied onto the disk and onto the shelf', async () => {
    const dir = await desktopDir('<Down>5<Alt-R>drop<Enter>');
    await dropFiles(page, [{ name: 'drop.GRA', bytes: await readFile(join(dir, 'drop.GRA')) }]);
    await page.waitForSelector('#shelf li[data-name="drop.GRA"]');
    assert.deepEqual(await diskBytes('drop.GRA'), await readFile(join(dir, 'drop.GRA')));
  });

  test('a PNG of the sprite at a scale is painted in as the converter reads it, and one undo takes it back', async () => {
    await typeScript(page, '<Alt-G>vessel.GRA<Enter>');
    const loaded = await gridColours();
    await clickButton('#picture-new');
    const before = await canvasPixels(page);
    const dir = await desktopDir(SHIP);
    await run(DESKTOP, ['convert', '--scale', '3', join(dir, 'ship.GRA'), join(dir, 'ship.png')]);
    await dropPicture('ship.png', await readFile(join(dir, 'ship.png')));
    assert.match(await statusText(page), /^Painted in ship\.png\.$/);
    assert.ok(!(await listedFiles(page)).includes('ship.png'), 'not put on the disk');
    assert.deepEqual(await gridColours(), loaded);
    assert.equal(await pictureLabel(), 'new picture *');
    await pressCtrl(page, 'KeyZ');
    assert.equal(compareImages(await canvasPixels(page), before), '');
  });

  test('of the PNGs dropped together only the first is painted in, by the rule the window follows, and other files go on the disk', async () => {
    await typeScript(page, '<Alt-G>vessel.GRA<Enter>');
    const loaded = await gridColours();
    await clickButton('#picture-new');
    const before = await canvasPixels(page);
    const dir = await desktopDir(SHIP);
    await run(DESKTOP, ['convert', '--scale', '2', join(dir, 'ship.GRA'), join(dir, 'first.png')]);
    await dropFiles(page, [
      { name: 'first.png', bytes: await readFile(join(dir, 'first.png')) },
      { name: 'second.PNG', bytes: await makePng(1, '0,0,0', 4, 2, '255,85,85') },
      { name: 'along.GRA', bytes: await readFile(join(dir, 'ship.GRA')) },
    ]);
    await settled();
    assert.equal(await statusText(page),
      'Painted in first.png. Not painted in: second.PNG (one picture is painted in at a time). Uploaded along.GRA.');
    const listed = await listedFiles(page);
    assert.ok(listed.includes('along.GRA'), 'the picture file is on the disk');
    assert.ok(!listed.includes('first.png') && !listed.includes('second.PNG'), 'neither PNG is');
    assert.deepEqual(await gridColours(), loaded, 'the first PNG is the picture');
    await pressCtrl(page, 'KeyZ');
    assert.equal(compareImages(await canvasPixels(page), before), '', 'one undo takes back all that was painted in');
  });

  test('a sprite PNG unpacked from a zip goes on the disk, and a click on it paints it in as one undo step', async () => {
    await typeScript(page, '<Alt-G>vessel.GRA<Enter>');
    const loaded = await gridColours();
    const dir = await desktopDir(SHIP);
    await run(DESKTOP, ['convert', '--scale', '2', join(dir, 'ship.GRA'), join(dir, 'art.png')]);
    await page.evaluate(async base64 => {
      await window.mosaikoStorage.zipLibrary();
      const zip = fflate.zipSync({ 'art.png': Uint8Array.from(atob(base64), c => c.charCodeAt(0)) });
      await window.mosaiko.disk.upload([new File([zip], 'art.zip')]);
    }, (await readFile(join(dir, 'art.png'))).toString('base64'));
    await page.waitForSelector('#shelf li[data-name="art.png"] canvas');
    assert.deepEqual(await thumbnail('art.png'), loaded);

    await clickButton('#picture-new');
    const before = await canvasPixels(page);
    await clickShelf('art.png');
    assert.deepEqual(await gridColours(), loaded);
    assert.equal(await pictureLabel(), 'new picture *');
    await pressCtrl(page, 'KeyZ');
    assert.equal(compareImages(await canvasPixels(page), before), '');
  });

  test('a PNG colour the palette lacks takes the nearest one and says so', async () => {
    await dropPicture('near.png', await makePng(1, '0,0,0', 4, 2, '250,80,90'));
    assert.match(await statusText(page), /nearest/);
    const grid = await gridColours();
    const exact = await makePng(1, '0,0,0', 4, 2, '255,85,85');
    await pressCtrl(page, 'KeyZ');
    await dropPicture('exact.png', exact);
    assert.doesNotMatch(await statusText(page), /nearest/);
    assert.deepEqual(await gridColours(), grid);
  });

  test('a PNG that is no sprite is refused with the reason and changes nothing', async () => {
    const before = await canvasPixels(page);
    const odd = await page.evaluate(async () => {
      const canvas = new OffscreenCanvas(20, 16);
      canvas.getContext('2d').fillRect(0, 0, 20, 16);
      return btoa(String.fromCharCode(...new Uint8Array(await (await canvas.convertToBlob()).arrayBuffer())));
    });
    await dropPicture('odd.png', Buffer.from(odd, 'base64'));
    assert.match(await statusText(page), /^odd\.png: .*16 x 16/);
    assert.equal(compareImages(await canvasPixels(page), before), '');
  });
});

// A PNG's pixels with their alpha, as the browser decodes it.
async function decodeRgba(bytes) {
  const { width, height, rgba } = await page.evaluate(async base64 => {
    const data = Uint8Array.from(atob(base64), c => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([data], { type: 'image/png' }), { premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let binary = '';
    for (let i = 0; i < pixels.length; i += 0x8000) binary += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
    return { width: bitmap.width, height: bitmap.height, rgba: btoa(binary) };
  }, Buffer.from(bytes).toString('base64'));
  return { width, height, rgba: Buffer.from(rgba, 'base64') };
}

describe('the PNG export', () => {
  const cases = [
    { scale: 1, transparent: '-1' },
    { scale: 4, transparent: '0' },
    { scale: 16, transparent: '12' },
  ];
  for (const { scale, transparent } of cases) {
    test(`at scale ${scale} with ${transparent === '-1' ? 'no' : `colour ${transparent}`} transparent gives the converter's picture`, async () => {
      await clickShelf('vessel.GRA');
      if (await questionOpen()) await answer(true);
      await page.$eval('#export-scale', (input, s) => { input.value = s; }, String(scale));
      await page.select('#export-transparent', transparent);
      const got = await downloadBy(page, () => page.$eval('#export-png', b => b.click()), 'vessel.png', await tempDir('mosaiko-web-export-'));
      const dir = await desktopDir(SHIP);
      const out = join(dir, 'want.png');
      const options = ['--scale', String(scale), ...(transparent === '-1' ? [] : ['--transparent', transparent])];
      await run(DESKTOP, ['convert', ...options, join(dir, 'ship.GRA'), out]);
      const want = await readFile(out);
      const [a, b] = [await decodeRgba(got), await decodeRgba(want)];
      assert.deepEqual([a.width, a.height], [16 * scale, 16 * scale]);
      assert.deepEqual([a.width, a.height], [b.width, b.height]);
      assert.ok(a.rgba.equals(b.rgba), 'the same pixels and alpha');
    });
  }
});

describe('redrawing', () => {
  test('a key that saves nothing keeps every item, and a save makes again the item of its file alone', async () => {
    await typeScript(page, '<Alt-B>1<Alt-R>keep<Enter><Alt-B>2<Alt-R>redo<Enter>');
    await settled();
    await page.$$eval('#shelf li[data-name]', items => items.forEach(li => { li.dataset.seen = 'yes'; }));
    const madeAgain = () => page.$$eval('#shelf li[data-name]', items => items.filter(li => !li.dataset.seen)
      .map(li => li.dataset.name));
    await typeScript(page, '<Right>3<Right>4');
    await settled();
    assert.deepEqual(await madeAgain(), []);
    // Saved again at once, within the second its time counts: what it shows tells.
    await typeScript(page, '<Alt-R>redo<Enter>y');
    await settled();
    assert.deepEqual(await madeAgain(), ['redo.GRA']);
    assert.deepEqual(await thumbnail('redo.GRA'), await gridColours());
  });
});

// The page on a phone-sized touch screen in headless Chromium: the strip of the editor's keys, taps and drags on the
// grid, and no pinch zoom; drawing, saving and loading through the strip alone, against the desktop's key scripts.
import { before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  canvasPixels, cellPixel, clientPoint, compareImages, desktopScreenshot, listedFiles, pageFixture, reload, tempDir,
} from './harness.js';

const PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true };
const DESKTOP = { width: 1280, height: 800 };

const fixture = pageFixture('mosaiko-web-touch-');
let page;
before(async () => {
  ({ page } = await fixture.ready);
  await page.setViewport(PHONE);
});
beforeEach(() => reload(page));

const settled = () => page.evaluate(() => window.mosaiko.settled());

// Taps the strip's button of that name (as a screen reader reads it).
async function tapKey(name) {
  const button = await page.$(`#keys button[data-key="${name}"]`);
  assert.ok(button, `the strip has ${name}`);
  await button.tap();
  await settled();
}

async function tapKeys(...names) {
  for (const name of names) await tapKey(name);
}

// Types into the strip's text field, with the phone's own keyboard, and
// taps Type.
async function typeName(text) {
  await page.tap('#typed');
  await page.type('#typed', text);
  await page.tap('#typing button');
  await settled();
}

async function tapCell(i, j) {
  const p = await clientPoint(page, ...cellPixel(i, j));
  await page.touchscreen.tap(p.x, p.y);
  await settled();
}

async function sameAsDesktop(script) {
  const want = await desktopScreenshot(page, script, await tempDir('mosaiko-web-touch-desktop-'));
  assert.equal(compareImages(await canvasPixels(page), want), '', script);
}

describe('the strip of keys', () => {
  test('shows on a touch screen, with every key the editor needs, and not on a desktop', async () => {
    const names = await page.$$eval('#keys button', buttons => buttons.filter(b => b.getClientRects().length)
      .map(b => b.dataset.key || b.textContent));
    const want = ['Left', 'Up', 'Down', 'Right', ...[...Array(16).keys()].map(k => `Colour ${k}`), 'Enter', 'Esc',
      'Backspace', 'Undo (Ctrl+Z)', 'Redo (Ctrl+Y)',
      ...['LoadGfx L', 'LoadGra G', 'SaveGfx S', 'SaveGra R', 'Sample P', 'ArrayOut A', 'ArrayIn M', 'ConstFile C',
        '1 Color D', 'Blank B', 'Reset T', 'Exit Q'].map(c => c.replace(/ (\w)$/, ' (Alt-$1)')),
      ...[...Array(10).keys()].map(k => `F${k + 1}`), ...[...Array(5).keys()].map(k => `Shift-F${k + 1}`), 'Type'];
    assert.deepEqual(names, want);
    assert.equal(await page.$eval('#typed', t => t.labels[0].textContent), 'Name');
    await page.setViewport(DESKTOP);
    try {
      assert.equal(await page.$eval('#keys', k => getComputedStyle(k).display), 'none');
    } finally {
      await page.setViewport(PHONE);
    }
  });

  test('every control of the panel is a fingertip across', async () => {
    await page.$$eval('#panel details', all => all.forEach(d => { d.open = true; }));
    const small = await page.$$eval('#panel button, #panel select, #panel input', controls => controls
      .filter(c => c.getClientRects().length)
      .map(c => ({ c, box: c.getBoundingClientRect(), tick: c.type === 'checkbox' || c.type === 'radio' }))
      .filter(({ c, box, tick }) => tick ? box.width < 24 || box.height < 24
        : box.height < 44 || (c.tagName === 'BUTTON' && box.width < 44))
      .map(({ c, box }) => `${c.id || c.textContent || c.tagName} ${Math.round(box.width)}x${Math.round(box.height)}`));
    assert.deepEqual(small, []);
    const shelf = await page.$$eval('#panel button', buttons => buttons.filter(b => b.getClientRects().length).length);
    assert.ok(shelf > 10, `the panel shows ${shelf} buttons`);
  });

  test('draws, saves and loads a picture with taps alone', async () => {
    await tapKeys('Right', 'Colour 5', 'Down', 'Colour 10');
    await tapCell(3, 4);
    await sameAsDesktop('<Right>5<Down>A<Click-3-4>');
    await tapKeys('Left', 'Up', 'Colour 14', 'Shift-F3', 'F2');
    await sameAsDesktop('<Right>5<Down>A<Click-3-4><Left><Up>E<Shift-F3><F2>');
    await tapKey('SaveGra (Alt-R)');
    await typeName('tapx');
    await tapKeys('Backspace', 'Enter');
    assert.deepEqual(await listedFiles(page), ['tap.GRA']);
    await tapKeys('Blank (Alt-B)', 'Undo (Ctrl+Z)', 'Redo (Ctrl+Y)', 'LoadGra (Alt-G)');
    await typeName('tap');
    await tapKey('Enter');
    await sameAsDesktop('<Right>5<Down>A<Click-3-4><Left><Up>E<Shift-F3><F2><Alt-R>tapx<Backspace><Enter>' +
      '<Alt-B><Undo><Redo><Alt-G>tap<Enter>');
  });

  test('a finger dragged over the grid paints every cell it crosses', async () => {
    await tapKey('Colour 12');
    const from = await clientPoint(page, ...cellPixel(2, 3)), to = await clientPoint(page, ...cellPixel(9, 3));
    await page.touchscreen.touchStart(from.x, from.y);
    const steps = 12;
    for (let k = 1; k <= steps; ++k)
      await page.touchscreen.touchMove(from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps);
    await page.touchscreen.touchEnd();
    await settled();
    await sameAsDesktop('C<Drag-2-3-9-3>');
  });

  // Headless Chromium zooms for a trackpad's pinch but for no pinch of
  // fingers, page or not.
  test('a pinch does not zoom the page', async () => {
    const session = await page.createCDPSession();
    for (const selector of ['#screen', '#keys']) {
      const box = await (await page.$(selector)).boundingBox();
      await session.send('Input.synthesizePinchGesture', {
        x: box.x + box.width / 2, y: box.y + Math.min(box.height, PHONE.height - box.y) / 2, scaleFactor: 2.5,
        gestureSourceType: 'mouse',
      });
      assert.equal(await page.evaluate(() => window.visualViewport.scale), 1, selector);
    }
    await session.detach();
  });
});

// The page's mouse, undo and redo in headless Chromium, against the desktop's key scripts of the same host actions.
import { before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  canvasPixels, cellPixel, clientPoint as pointOnPage, compareImages, desktopScreenshot, pageFixture, reload,
  statusText, typeScript,
  pressCtrl,
} from './harness.js';

const fixture = pageFixture('mosaiko-web-desk-');
let page, work;
before(async () => ({ page, work } = await fixture.ready));

beforeEach(() => reload(page));

const clientPoint = (x, y) => pointOnPage(page, x, y);

// A pixel of swatch k (1 to 15): where colour k shows on the swatch row, the
// one row low on the editing screen that shows all sixteen colours. Colour
// k's look is taken from a cell the desktop painted with it.
async function swatchPixel(k) {
  const painted = await desktopScreenshot(page, '0123456789ABCDEF'[k], work);
  const at = 3 * (15 * painted.width + 15);
  const want = painted.rgb.slice(at, at + 3).join();
  const shown = await canvasPixels(page);
  for (let y = shown.height - 1; y > shown.height / 2; --y) {
    const row = [];
    for (let x = 0; x < shown.width; ++x) row.push(shown.rgb.slice(3 * (y * shown.width + x), 3 * (y * shown.width + x) + 3).join());
    if (new Set(row).size < 16) continue;
    return [row.indexOf(want) + 1, y];
  }
  throw new Error('no swatch row on the display');
}

async function click(pixel, button = 'left') {
  const p = await clientPoint(...pixel);
  await page.mouse.click(p.x, p.y, { button });
  await page.evaluate(() => window.mosaiko.settled());
}

async function drag(fromPixel, toPixel) {
  const from = await clientPoint(...fromPixel), to = await clientPoint(...toPixel);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 12 });
  await page.mouse.up();
  await page.evaluate(() => window.mosaiko.settled());
}

const ctrl = (key, shift = false) => pressCtrl(page, key, shift);

async function sameAsDesktop(script) {
  assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, script, work)), '', script);
}

describe('the mouse', () => {
  test('a click goes to the cell and paints it with the last colour typed', async () => {
    await typeScript(page, '5');
    await click(cellPixel(3, 4));
    await click(cellPixel(16, 1));
    await sameAsDesktop('5<Click-3-4><Click-16-1>');
  });

  test('a right click takes the colour of the cell for the next click', async () => {
    await typeScript(page, 'A');
    await click(cellPixel(4, 4));
    await typeScript(page, '3');
    await click(cellPixel(4, 4), 'right');
    await click(cellPixel(6, 6));
    await sameAsDesktop('A<Click-4-4>3<RightClick-4-4><Click-6-6>');
  });

  test('a click on a swatch makes it the brush', async () => {
    await click(await swatchPixel(9));
    await click(cellPixel(1, 5));
    await sameAsDesktop('<Swatch-9><Click-1-5>');
  });

  test('a press paints its cell before the button comes up, as in the window', async () => {
    await typeScript(page, '5');
    const p = await clientPoint(...cellPixel(3, 4));
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    await page.evaluate(() => window.mosaiko.settled());
    await sameAsDesktop('5<Click-3-4>');
    await page.mouse.up();
    await page.evaluate(() => window.mosaiko.settled());
    await sameAsDesktop('5<Click-3-4>');
  });

  test('a drag paints every cell it crosses', async () => {
    await typeScript(page, 'C');
    await drag(cellPixel(2, 3), cellPixel(9, 3));
    await drag(cellPixel(12, 2), cellPixel(12, 14));
    await sameAsDesktop('C<Drag-2-3-9-3><Drag-12-2-12-14>');
  });

  test('does nothing at a name prompt or on the text screen', async () => {
    for (const [keys, script] of [['<Alt-R>', '<Alt-R><Click-3-3>'], ['<Alt-A>', '<Alt-A><Click-3-3>']]) {
      await reload(page);
      await typeScript(page, keys);
      await click(cellPixel(3, 3));
      await sameAsDesktop(script);
    }
  });
});

describe('undo and redo', () => {
  test('Ctrl+Z undoes a command, Ctrl+Y and Ctrl+Shift+Z redo it', async () => {
    await typeScript(page, '5<Right>6<Down>7');
    await ctrl('KeyZ');
    await ctrl('KeyZ');
    await sameAsDesktop('5<Right>6<Down>7<Undo><Undo>');
    await ctrl('KeyY');
    await sameAsDesktop('5<Right>6<Down>7<Undo><Undo><Redo>');
    await ctrl('KeyZ', true);
    await sameAsDesktop('5<Right>6<Down>7<Undo><Undo><Redo><Redo>');
  });

  test('a click or a whole drag is one step', async () => {
    await typeScript(page, '9');
    await drag(cellPixel(1, 8), cellPixel(7, 8));
    await click(cellPixel(10, 10));
    await ctrl('KeyZ');
    await sameAsDesktop('9<Drag-1-8-7-8><Click-10-10><Undo>');
    await ctrl('KeyZ');
    await sameAsDesktop('9<Drag-1-8-7-8><Click-10-10><Undo><Undo>');
  });

  test('at a name prompt Ctrl+Z is the key it is on the PC', async () => {
    await typeScript(page, '4<Alt-R>');
    await ctrl('KeyZ');
    await sameAsDesktop('4<Alt-R><Undo>');
  });

  test('undo back over a save says that the file stays saved', async () => {
    await typeScript(page, '2<Alt-R>undone<Enter>');
    await ctrl('KeyZ');
    assert.match(await statusText(page), /undo does not unsave files/);
    assert.ok((await page.$$eval('#files a', a => a.map(l => l.textContent))).includes('undone.GRA'));
  });
});

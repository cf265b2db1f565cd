// Drawing on the page, in Chromium and Firefox: strokes on the tiled preview,
// the pixel-perfect pencil, the colour bar and the brush's mark over the
// display, each against the desktop's key scripts of the same.
import { before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  canvasPixels, cellPixel, clientPoint, compareImages, decodePng, desktopScreenshot, downloadBy, pageFixture, pressCtrl,
  reload, shownPixels,
} from './harness.js';

const fixture = pageFixture('mosaiko-web-drawing-');
let page, work;
before(async () => ({ page, work } = await fixture.ready));

beforeEach(() => reload(page));

const settled = () => page.evaluate(() => window.mosaiko.settled());

async function sameAsDesktop(script, why = script) {
  assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, script, work)), '', why);
}

// The middle of the tiled preview's pixel (x, y) on the page: its picture
// has one pixel a cell, three pictures across and down.
async function tilePoint(x, y) {
  const box = await (await page.$('#tiled')).boundingBox();
  const side = await page.$eval('#tiled', c => c.width);
  return { x: box.x + (x + 0.5) * box.width / side, y: box.y + (y + 0.5) * box.height / side };
}

// The mouse through these points with the main button held, and let go.
async function stroke(points) {
  await page.mouse.move(points[0].x, points[0].y);
  await page.mouse.down();
  for (const p of points.slice(1)) await page.mouse.move(p.x, p.y);
  await page.mouse.up();
  await settled();
}

const cellPoint = (i, j) => clientPoint(page, ...cellPixel(i, j));

describe('drawing', () => {
  test('a click on the tiled preview at (x, y) paints cell (x mod 16, y mod 16), and a drag paints on across its edges', async () => {
    await page.$eval('#tiled', c => c.scrollIntoView({ block: 'center' }));
    const click = await tilePoint(20, 35);  // the middle tile's (4, 3) from 0: cell (5, 4)
    await page.mouse.click(click.x, click.y);
    await settled();
    await sameAsDesktop('<Click-5-4>');
    await stroke([await tilePoint(14, 40), await tilePoint(18, 40)]);
    await sameAsDesktop('<Click-5-4><Paint-15-9-16-9-1-9-2-9-3-9>');
    await sameAsDesktop('<Click-5-4><Drag-15-9-16-9><Drag-1-9-3-9>', 'the cells either side of the edge, none between');
    await pressCtrl(page, 'KeyZ');
    await sameAsDesktop('<Click-5-4>', 'one undo takes the drag back');
  });

  test('a pixel-perfect drag through an L leaves its corner cell unpainted', async () => {
    await pressCtrl(page, 'KeyL', true);
    await stroke([await cellPoint(3, 3), await cellPoint(4, 3), await cellPoint(4, 4)]);
    await sameAsDesktop('<Click-3-3><Click-4-4>');
    await pressCtrl(page, 'KeyP');
    await stroke([await cellPoint(8, 3), await cellPoint(9, 3), await cellPoint(9, 4)]);
    await sameAsDesktop('<Click-3-3><Click-4-4><Drag-8-3-9-3-9-4>', 'the pencil paints the corner');
  });

  test('the pixel-perfect pencil has a button of its own, its key in its title', async () => {
    const button = await page.$('#tools button[data-keys="Ctrl+Shift+L"]');
    assert.ok(button, 'a button with the key in its title');
    await button.click();
    await settled();
    await stroke([await cellPoint(10, 10), await cellPoint(11, 10), await cellPoint(11, 11)]);
    await sameAsDesktop('<Paint-10-10-11-11>');
  });

  test('a bar click sets the brush, which the page shows', async () => {
    assert.equal(await page.$eval('#brush', b => b.dataset.colour), '15');
    await page.click('#brush-bar .colour[data-colour="4"]');
    await settled();
    assert.equal(await page.$eval('#brush', b => b.dataset.colour), '4');
    assert.equal(await page.$eval('#brush-bar .colour[data-colour="4"]', b => b.getAttribute('aria-pressed')), 'true');
    const p = await cellPoint(2, 2);
    await page.mouse.click(p.x, p.y);
    await settled();
    await sameAsDesktop('<Swatch-4><Click-2-2>');
    await sameAsDesktop('<Right><Down>4', 'as the colour key would paint');
  });

  test('the mark is over the brush\u2019s swatch, but neither the display nor a screenshot has it', async () => {
    // The ring just outside swatch k: white where x + y is even, black where odd.
    const ring = k => {
      const pixels = [];
      for (let y = 177; y <= 187; ++y) {
        for (let x = 8 * k + 9; x <= 8 * k + 17; ++x)
          if (y === 177 || y === 187 || x === 8 * k + 9 || x === 8 * k + 17) pixels.push([x, y, (x + y) % 2 ? 0 : 255]);
      }
      return pixels;
    };
    const marked = (shown, k) => ring(k).filter(([x, y, v]) => {
      const i = 3 * (y * shown.width + x);
      return shown.rgb[i] === v && shown.rgb[i + 1] === v && shown.rgb[i + 2] === v;
    }).length;
    const desktop = await desktopScreenshot(page, '', work);
    const shotBefore = await downloadBy(page, () => page.click('#screenshot'), 'mosaiko-001.png', work);
    let shown = await shownPixels(page);
    assert.equal(marked(shown, 15), ring(15).length, 'round the first brush, colour 15');
    await page.click('#brush-bar .colour[data-colour="4"]');
    await settled();
    shown = await shownPixels(page);
    assert.equal(marked(shown, 4), ring(4).length, 'round colour 4 once it is the brush');
    const plain = ring(15).filter(([x, y]) => {
      const i = 3 * (y * shown.width + x);
      return [0, 1, 2].every(c => shown.rgb[i + c] === desktop.rgb[i + c]);
    });
    assert.equal(plain.length, ring(15).length, 'and gone from colour 15');
    assert.equal(compareImages(await canvasPixels(page), desktop), '', 'the display has no mark');
    const shotAfter = await downloadBy(page, () => page.click('#screenshot'), 'mosaiko-002.png', work);
    assert.ok(Buffer.from(shotAfter).equals(Buffer.from(shotBefore)), 'the screenshot is the same byte for byte');
    assert.equal(compareImages(await decodePng(page, shotAfter), desktop), '', 'and the desktop\u2019s');
  });
});

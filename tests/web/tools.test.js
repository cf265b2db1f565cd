// The page's drawing tools in headless Chromium: their keys, buttons and mouse
// against the desktop's key scripts of the same tools.
import { before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  canvasPixels, cellPixel, clientPoint, clipboardPng, compareImages, decodePng, desktopScreenshot, pageFixture,
  pressCtrl, reload, statusText, typeScript,
} from './harness.js';

const fixture = pageFixture('mosaiko-web-tools-');
let page, work;
before(async () => {
  ({ page, work } = await fixture.ready);
  const origin = new URL(page.url()).origin;
  await page.browserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
});

beforeEach(() => reload(page));

const settled = () => page.evaluate(() => window.mosaiko.settled());

async function to(i, j) {
  const p = await clientPoint(page, ...cellPixel(i, j));
  await page.mouse.move(p.x, p.y);
}

async function drag(from, toCell, { shift = false, release = true } = {}) {
  await to(...from);
  if (shift) await page.keyboard.down('Shift');
  await page.mouse.down();
  const p = await clientPoint(page, ...cellPixel(...toCell));
  await page.mouse.move(p.x, p.y, { steps: 8 });
  if (release) await page.mouse.up();
  if (shift) await page.keyboard.up('Shift');
  await settled();
}

const ctrl = (key, shift = false) => pressCtrl(page, key, shift);

async function sameAsDesktop(script) {
  assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, script, work)), '', script);
}

describe('the tools', () => {
  test('keys and the mouse give the screen of the key-script names', async () => {
    await typeScript(page, '5');
    await ctrl('KeyL');
    await drag([2, 2], [8, 5]);
    await ctrl('KeyE', true);
    await drag([1, 6], [9, 12]);
    await ctrl('KeyB');
    await ctrl('KeyP');
    await drag([2, 14], [2, 14]);
    await ctrl('KeyG');
    await drag([16, 16], [12, 16], { shift: true });
    await sameAsDesktop('5<Line-2-2-8-5><FilledEllipse-1-6-9-12><Mirror-X><Click-2-14><FlipH><Line-16-16-12-16>');
    await ctrl('KeyS');
    await drag([1, 1], [4, 4]);
    await ctrl('KeyU');
    await ctrl('KeyC');
    await to(10, 10);
    await ctrl('KeyV');
    await ctrl('ArrowRight');
    await ctrl('KeyD');
    await sameAsDesktop('5<Line-2-2-8-5><FilledEllipse-1-6-9-12><Mirror-X><Click-2-14><FlipH><Line-16-16-12-16>'
      + '<Select-1-1-4-4><RotateCW><Copy><Paste-10-10><Shift-Right><SelectNone>');
  });

  test('a drag under way shows its cells over the display, which the program does not have', async () => {
    await typeScript(page, '5');
    await ctrl('KeyR');
    await drag([2, 2], [6, 4], { release: false });
    const before = await desktopScreenshot(page, '5', work), done = await desktopScreenshot(page, '5<Rect-2-2-6-4>', work);
    const preview = { ...before, rgb: [...before.rgb] };
    for (let j = 2; j <= 4; ++j)
      for (let i = 2; i <= 6; ++i) {
        if (j === 3 && i > 2 && i < 6) continue;
        for (let y = 10 * j + 1; y < 10 * j + 10; ++y)
          for (let x = 10 * i + 1; x < 10 * i + 10; ++x)
            for (let k = 0; k < 3; ++k) preview.rgb[3 * (y * 320 + x) + k] = done.rgb[3 * (y * 320 + x) + k];
      }
    assert.equal(compareImages(await canvasPixels(page), preview), '');
    // The screenshot button's picture is the program's display, without it.
    const shot = await page.evaluate(() => [...Module.FS.readFile(Module.UTF8ToString(Module._mosaiko_screenshot()))]);
    assert.equal(compareImages(await decodePng(page, shot), before), '');
    await page.mouse.up();
    await settled();
    await sameAsDesktop('5<Rect-2-2-6-4>');
  });

  test('each button gives its tool and names its keys', async () => {
    const titles = await page.$$eval('#tools button', b => b.map(x => x.title));
    assert.ok(titles.length >= 20, `${titles.length} buttons`);
    for (const title of titles) assert.match(title, /\(Ctrl\+/);
    await typeScript(page, '5<Right>6');
    await page.click('#tools button[data-keys="Ctrl+G"]');
    await settled();
    await sameAsDesktop('5<Right>6<FlipH>');
    await page.click('#tools button[data-keys="Ctrl+F"]');
    await drag([8, 8], [8, 8]);
    await sameAsDesktop('5<Right>6<FlipH><Fill-8-8>');
  });

  test('at a prompt a tool does nothing and the status line says why', async () => {
    await typeScript(page, '5<Alt-R>');
    await ctrl('KeyG');
    assert.match(await statusText(page), /the tools work only at the command loop/);
    // A selection made there is not taken either: no outline stays.
    await ctrl('KeyS');
    await drag([3, 3], [6, 6]);
    await typeScript(page, '<Esc>');
    await sameAsDesktop('5<Alt-R><Esc>');
  });

  test('copy puts rows of colour digits on the clipboard, and a paste takes them', async () => {
    await typeScript(page, 'a<Right>3');
    await ctrl('KeyS');
    await drag([1, 1], [2, 1]);
    await ctrl('KeyC');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'A3\n');
    await page.evaluate(() => navigator.clipboard.writeText('12\n34\n'));
    await to(5, 5);
    await ctrl('KeyV');
    await typeScript(page, '7');
    await ctrl('KeyD');
    await sameAsDesktop('a<Right>3<Select-1-1-2-1><Copy><Clip-12-34><Paste-5-5>7<SelectNone>');
  });

  test('a paste takes a picture on the clipboard of 16 x 16 pixels or a whole multiple', async () => {
    // The colours of cells painted 1 and 2, as the display shows them.
    const shown = await desktopScreenshot(page, '1<Right>2', work);
    const colour = i => shown.rgb.slice(3 * (15 * 320 + 10 * i + 5), 3 * (15 * 320 + 10 * i + 5) + 3);
    // 32 x 32 pixels: cells of 2 x 2, colour 1 in the first two rows' left
    // cell, colour 2 in the cell right of it, the rest transparent.
    const written = await clipboardPng(page, 32, 32,
      [{ x: 0, y: 0, w: 2, h: 4, rgb: colour(1) }, { x: 2, y: 0, w: 2, h: 4, rgb: colour(2) }]);
    assert.equal(written, true);
    await to(7, 3);
    await ctrl('KeyV');
    // All 16 x 16 cells are pasted; on the blank picture the zeros change nothing.
    await sameAsDesktop('<Clip-12-12><Paste-7-3>');
  });

  test('a picture of another size on the clipboard says why it is not pasted', async () => {
    assert.equal(await clipboardPng(page, 20, 16, [{ x: 0, y: 0, w: 1, h: 1, rgb: [0, 0, 0] }]), true);
    await ctrl('KeyV');
    assert.match(await statusText(page), /not 16 x 16 pixels/);
  });
});

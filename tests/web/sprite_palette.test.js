// The page's sprite palette and game colours view against the desktop
// program's converter given the same palette file: the shelf's thumbnail,
// the tiled preview, the animation's frame and the exports in the game's
// colours; the view over the grid and never in a screenshot; a wrong file
// refused with its count.
import { before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { decompressFrames, parseGIF } from 'gifuct-js';
import {
  DESKTOP, FIREFOX, canvasPixels, cellPixel, clientPoint, clipboardPng, compareImages, decodePng, desktopRun,
  desktopScreenshot, downloadBy, downloadsBy, pageFixture, pressCtrl, reload, shownPixels, typeScript, withBrushMark,
} from './harness.js';

const run = promisify(execFile);
const fixture = pageFixture('mosaiko-web-sprite-palette-');
let page, work;

const WALK = { 'WALK1.GRA': '1<right>2<down>3<right><down>c', 'WALK2.GRA': '4<right><right>5<down>6e' };
const NAMES = Object.keys(WALK);
const load = name => `<Alt-G>${name}<Enter>`;
const MEMORY = 'mosaiko-palette.txt';

// A game's colours, none of them one of the PC's.
const GAME = Array.from({ length: 16 }, (_, k) => [13 + 15 * k, 233 - 13 * k, 101 + 9 * k]);
const GPL = ['GIMP Palette', 'Name: game', '#', ...GAME.map(c => c.join(' '))].join('\n') + '\n';

before(async () => {
  ({ page, work } = await fixture.ready);
  await writeFile(join(work, 'game.gpl'), GPL);
  await writeFile(join(work, 'eight.hex'), GAME.slice(0, 8).map(c => c.map(v => v.toString(16).padStart(2, '0')).join('')).join('\n'));
  for (const [name, keys] of Object.entries(WALK)) await desktopRun(`${keys}<Alt-R>${name}<Enter>`, work);
  const files = [];
  for (const name of [...NAMES, 'game.gpl', 'eight.hex']) files.push({ name, bytes: [...await readFile(join(work, name))] });
  await page.evaluate(list => window.mosaiko.disk.upload(list.map(f => new File([Uint8Array.from(f.bytes)], f.name))),
    files);
  await page.evaluate(() => window.mosaiko.settled());
});

beforeEach(() => reload(page));

const settled = () => page.evaluate(() => window.mosaiko.settled());

async function choose(name) {
  await page.evaluate(n => window.mosaikoSpritePalette.choose(n), name);
  await settled();
}

async function check(id, value) {
  await page.$eval(`#${id}`, (box, v) => {
    box.checked = v;
    box.dispatchEvent(new Event('change'));
  }, value);
}

const diskFile = name => page.evaluate(n => {
  const file = window.mosaiko.disk.files().find(f => f.name === n);
  return file ? new TextDecoder().decode(file.bytes) : null;
}, name);

// A canvas of the page as RGB.
async function canvasOf(selector) {
  const { width, height, rgb } = await page.$eval(selector, c => {
    const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    return { width: c.width, height: c.height, rgb: window.mosaikoTest.rgbBase64(rgba) };
  });
  return { width, height, rgb: [...Buffer.from(rgb, 'base64')] };
}

// What `mosaiko convert` writes from the disk's files (run in the test's copy of them).
async function converted(options, output) {
  const out = join(work, `convert-${Date.now()}-${output}`);
  await run(DESKTOP, ['convert', ...options, out], { cwd: work });
  return readFile(out);
}

const framesOf = bytes => decompressFrames(parseGIF(Uint8Array.from(bytes).buffer), true);

function tiledThree(picture) {
  const rgb = [];
  for (let y = 0; y < 48; ++y)
    for (let x = 0; x < 48; ++x) {
      const i = 3 * ((y % 16) * 16 + (x % 16));
      rgb.push(...picture.rgb.slice(i, i + 3));
    }
  return { width: 48, height: 48, rgb };
}

// Files a click downloads, once each is whole.
const downloads = (start, names) => downloadsBy(page, start, names, join(work, `downloads-${Date.now()}`));

describe('the sprite palette', () => {
  test('chosen, the disk remembers it, and the shelf, the previews and the exports are the converter\u2019s in its colours', async () => {
    await choose('game.gpl');
    assert.equal(await diskFile(MEMORY), 'game.gpl\n');
    await reload(page);
    assert.equal(await page.$eval('#sprite-palette', s => s.value), 'game.gpl', 'remembered by the disk');
    await typeScript(page, load('WALK1.GRA'));
    const walk = [];
    for (const name of NAMES) walk.push(await decodePng(page, await converted(['--palette', 'game.gpl', name], `${name}.png`)));
    assert.equal(compareImages(await canvasOf('#shelf li[data-name="WALK1.GRA"] canvas'), walk[0]), '', 'WALK1\u2019s thumbnail');
    assert.equal(compareImages(await canvasOf('#shelf li[data-name="WALK2.GRA"] canvas'), walk[1]), '', 'WALK2\u2019s thumbnail');
    assert.equal(compareImages(await canvasOf('#tiled'), tiledThree(walk[0])), '', 'the tiled preview');
    assert.equal(compareImages(await canvasOf('#animation'), walk[0]), '', 'the animation\u2019s first frame');
    const pc = await decodePng(page, await converted(['WALK1.GRA'], 'pc.png'));
    assert.notEqual(compareImages(await canvasOf('#tiled'), tiledThree(pc)), '', 'not the PC\u2019s colours');

    // The page writes PNGs with its own encoder and GIFs with its own
    // writer: what they show is compared, each pixel's colour and each
    // frame's delay, not the encoders' bytes.
    const png = await downloadBy(page, () => page.$eval('#export-png', b => b.click()), 'WALK1.png', join(work));
    const wantPng = await converted(['--palette', 'game.gpl', '--scale', '8', 'WALK1.GRA'], 'WALK1.png');
    assert.equal(compareImages(await decodePng(page, png), await decodePng(page, wantPng)), '', 'the PNG');
    // The animation's exports with colour 0 transparent, as the views' tests give them.
    await page.select('#export-transparent', '0');
    const sheet = (await downloads(() => page.click('#export-sheet'), ['WALK1_sheet.png', 'WALK1_sheet.json']))['WALK1_sheet.png'];
    const wantSheet = await converted(['--palette', 'game.gpl', '--scale', '8', '--transparent', '0', ...NAMES, '--sheet'], 'sheet.png');
    assert.equal(compareImages(await decodePng(page, sheet), await decodePng(page, wantSheet)), '', 'the sheet');
    const gif = (await downloads(() => page.click('#export-gif'), ['WALK1.gif']))['WALK1.gif'];
    const wantGif = await converted(['--palette', 'game.gpl', '--scale', '8', '--transparent', '0', '--fps', '4', ...NAMES, '--gif'],
      'walk.gif');
    const mine = framesOf(gif), theirs = framesOf(wantGif);
    assert.equal(mine.length, NAMES.length);
    mine.forEach((frame, k) => {
      assert.equal(frame.delay, theirs[k].delay, `frame ${k}'s delay`);
      assert.deepEqual([...frame.patch], [...theirs[k].patch], `frame ${k}'s pixels in their colours`);
    });
  });

  test('a PNG drawn in the game\u2019s colours is painted in by its exact colours', async () => {
    await choose('game.gpl');
    await typeScript(page, '<Alt-B>');
    const png = await converted(['--palette', 'game.gpl', '--scale', '4', 'WALK2.GRA'], 'drop.png');
    await page.$eval('#status', p => { p.textContent = ''; });
    await page.evaluate(bytes => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(bytes)], 'coin.png'));
      document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, [...png]);
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    await settled();
    assert.match(await page.$eval('#status', p => p.textContent), /^Painted in coin\.png\.$/);
    assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, load('WALK2.GRA'), work)), '');
  });

  // Headless Firefox lets no page write a picture on the clipboard.
  test('a picture pasted in the game\u2019s colours is pasted by its exact colours', { skip: FIREFOX }, async () => {
    await page.browserContext().overridePermissions(new URL(page.url()).origin,
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await choose('game.gpl');
    // 16 x 16 pixels: colour 1 and then colour 2 in the first row, the rest transparent.
    const written = await clipboardPng(page, 16, 16,
      [{ x: 0, y: 0, w: 1, h: 1, rgb: GAME[1] }, { x: 1, y: 0, w: 1, h: 1, rgb: GAME[2] }]);
    assert.equal(written, true);
    const p = await clientPoint(page, ...cellPixel(7, 3));
    await page.mouse.move(p.x, p.y);
    await pressCtrl(page, 'KeyV');
    await settled();
    assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, '<Clip-12><Paste-7-3>', work)), '');
  });

  test('a file of other than 16 colours is refused with its count, and nothing changes', async () => {
    await choose('game.gpl');
    await choose('eight.hex');
    assert.match(await page.$eval('#sprite-palette-note', p => p.textContent), /eight\.hex: has 8 colours, needs 16/);
    assert.equal(await page.$eval('#sprite-palette', s => s.value), 'game.gpl');
    assert.equal(await diskFile(MEMORY), 'game.gpl\n');
    await choose('');
    assert.equal(await diskFile(MEMORY), null, 'none: the disk remembers no palette');
    assert.equal(await page.$eval('#game-colours', b => b.disabled), true);
  });
});

describe('the game colours view', () => {
  test('it draws the cells over the display in the game\u2019s colours, and a screenshot has no byte of it', async () => {
    await choose('game.gpl');
    await check('game-colours', false);
    await typeScript(page, load('WALK1.GRA'));
    const dir = join(work, `shots-${Date.now()}`);
    await mkdir(dir);
    const without = await downloadBy(page, () => page.click('#screenshot'), 'mosaiko-001.png', dir);
    await check('game-colours', true);
    await settled();
    const display = await desktopScreenshot(page, load('WALK1.GRA'), work);
    const shown = await shownPixels(page);
    // Cell (1, 1) is colour 1, (2, 1) colour 2, (2, 2) colour 3, (3, 3) colour 12, (5, 5) colour 0.
    for (const [i, j, colour] of [[1, 1, 1], [2, 1, 2], [2, 2, 3], [3, 3, 12], [5, 5, 0]]) {
      const [x, y] = cellPixel(i, j);
      const at = 3 * (y * shown.width + x);
      assert.deepEqual(shown.rgb.slice(at, at + 3), GAME[colour], `cell ${i}, ${j}`);
    }
    assert.equal(compareImages(await canvasPixels(page), display), '', 'the display itself is the PC\u2019s');
    const withView = await downloadBy(page, () => page.click('#screenshot'), 'mosaiko-002.png', dir);
    assert.ok(withView.equals(without), 'the screenshot is the same, byte for byte');
    await check('game-colours', false);
    assert.equal(compareImages(await shownPixels(page), await withBrushMark(page, display)), '',
      'the view goes when it is turned off');
  });
});

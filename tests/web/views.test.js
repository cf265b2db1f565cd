// The page's previews, animation exports, palette and history sections
// against the desktop program and its converter working on the same files.
import { before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFile, mkdir, readdir, readFile, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { decompressFrames, parseGIF } from 'gifuct-js';
import {
  DESKTOP, canvasPixels, cellPixel, compareImages, decodePng, desktopRun, desktopScreenshot, downloadBy, downloadsBy,
  pageFixture, reload, shownPixels, startServer, tempDir, typeScript, withBrushMark,
} from './harness.js';

const run = promisify(execFile);
const here = dirname(fileURLToPath(import.meta.url));
const fixture = pageFixture('mosaiko-web-views-');
let page, work;

// Three frames of a walk, each drawn and saved by the desktop program.
const WALK = {
  'WALK1.GRA': '1<right>2<down>3',
  'WALK2.GRA': '4<right><right>5<down>6',
  'WALK3.GRA': '7<down><down>8<right>9',
};
const NAMES = Object.keys(WALK);
const load = name => `<Alt-G>${name}<Enter>`;

before(async () => {
  ({ page, work } = await fixture.ready);
  const files = [];
  for (const [name, keys] of Object.entries(WALK)) {
    await desktopRun(`${keys}<Alt-R>${name}<Enter>`, work);
    files.push({ name, bytes: await readFile(join(work, name)) });
  }
  await page.evaluate(list => window.mosaiko.disk.upload(
    list.map(f => new File([Uint8Array.from(f.bytes)], f.name))), files.map(f => ({ name: f.name, bytes: [...f.bytes] })));
  await page.evaluate(() => window.mosaiko.settled());
});

beforeEach(() => reload(page));

const settled = () => page.evaluate(() => window.mosaiko.settled());

// A canvas of the page as RGB.
async function canvasOf(id) {
  const { width, height, rgb } = await page.$eval(`#${id}`, c => {
    const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    return { width: c.width, height: c.height, rgb: window.mosaikoTest.rgbBase64(rgba) };
  });
  return { width, height, rgb: [...Buffer.from(rgb, 'base64')] };
}

// The picture as the grid of a display shows it: cell (i, j) is pixel (i - 1, j - 1).
function gridPicture(display, tiles = 1) {
  const side = 16 * tiles, rgb = [];
  for (let y = 0; y < side; ++y)
    for (let x = 0; x < side; ++x) {
      const [px, py] = cellPixel(x % 16 + 1, y % 16 + 1);
      const i = 3 * (py * display.width + px);
      rgb.push(...display.rgb.slice(i, i + 3));
    }
  return { width: side, height: side, rgb };
}

async function check(id, value) {
  await page.$eval(`#${id}`, (box, v) => {
    box.checked = v;
    box.dispatchEvent(new Event('change'));
  }, value);
}

async function setValue(id, value) {
  await page.$eval(`#${id}`, (input, v) => {
    input.value = v;
    input.dispatchEvent(new Event('change'));
  }, String(value));
}

// The frames the desktop program shows when it loads each file.
async function desktopFrames() {
  const frames = [];
  for (const name of NAMES) frames.push(gridPicture(await desktopScreenshot(page, load(name), work)));
  return frames;
}

// Files a click downloads, once each is whole.
const downloads = (start, names) => downloadsBy(page, start, names, join(work, `downloads-${Date.now()}`));

describe('the previews', () => {
  test('the tiled preview is the picture on the display repeated three by three, at the scale picked', async () => {
    await typeScript(page, '1<right>a<down>c<right><right>e<down>5');
    const display = await canvasPixels(page);
    assert.equal(compareImages(await canvasOf('tiled'), gridPicture(display, 3)), '');
    await page.$eval('#tile-scale', input => {
      input.value = '6';
      input.dispatchEvent(new Event('input'));
    });
    assert.equal(await page.$eval('#tiled', c => c.getBoundingClientRect().width), 48 * 6);
  });

  test('the animation shows frame k from time k over the speed, looping, with the picture being edited live', async () => {
    await typeScript(page, `${load('WALK2.GRA')}<left>f`);
    const live = gridPicture(await canvasPixels(page));
    const [first, , third] = await desktopFrames();
    const wanted = [first, live, third];
    await setValue('fps', 2);
    await check('animate', true);
    const cases = [[0, 0], [0.49, 0], [0.5, 1], [0.99, 1], [1, 2], [1.5, 0], [2.5, 2], [3, 0]];
    for (const [seconds, frame] of cases) {
      await page.evaluate(t => window.mosaikoViews.setClock(() => t), seconds);
      assert.equal(await page.$eval('#animation', c => Number(c.dataset.frame)), frame, `at ${seconds} s`);
      assert.equal(compareImages(await canvasOf('animation'), wanted[frame]), '', `frame ${frame} at ${seconds} s`);
    }
  });

  test('files ticked make the animation in the order ticked', async () => {
    await typeScript(page, load('WALK1.GRA'));
    await page.$$eval('#tick-list input', boxes => ['WALK3.GRA', 'WALK1.GRA'].forEach(name => {
      const box = boxes.find(b => b.value === name);
      box.checked = true;
      box.dispatchEvent(new Event('change'));
    }));
    const frames = await desktopFrames();
    await setValue('fps', 1);
    await check('animate', true);
    for (const [seconds, wanted] of [[0, frames[2]], [1, frames[0]], [2, frames[2]]]) {
      await page.evaluate(t => window.mosaikoViews.setClock(() => t), seconds);
      assert.equal(compareImages(await canvasOf('animation'), wanted), '', `at ${seconds} s`);
    }
  });

  test('the onion skin shows the frames either side faintly over the grid, but neither the display nor a screenshot has it', async () => {
    await typeScript(page, load('WALK2.GRA'));
    const [before, , after] = await desktopFrames();
    const desktop = await desktopScreenshot(page, load('WALK2.GRA'), work);
    await check('onion', true);
    const shown = await shownPixels(page);
    const ALPHA = 85 / 255, SLACK = 3;
    const faint = (under, over) => Math.round(under * (1 - ALPHA) + over * ALPHA);
    let differing = 0;
    for (const [i, j] of [[1, 1], [2, 1], [1, 2], [3, 3], [2, 2], [16, 16]]) {
      for (const [x, frame] of [[10 * i + 3, before], [10 * i + 7, after]]) {
        const y = 10 * j + 5, s = 3 * (y * shown.width + x), f = 3 * ((j - 1) * 16 + (i - 1));
        for (let c = 0; c < 3; ++c) {
          const want = faint(desktop.rgb[s + c], frame.rgb[f + c]);
          assert.ok(Math.abs(shown.rgb[s + c] - want) <= SLACK, `cell ${i}, ${j} at x ${x}: ${shown.rgb[s + c]}, want ${want}`);
          if (want !== desktop.rgb[s + c]) ++differing;
        }
      }
    }
    assert.ok(differing > 0, 'the cells checked show the frames either side');
    assert.equal(compareImages(await canvasPixels(page), desktop), '', 'the display has no onion skin');
    const shot = await downloadBy(page, () => page.click('#screenshot'), 'mosaiko-001.png', work);
    assert.equal(compareImages(await decodePng(page, shot), desktop), '', 'the screenshot has no onion skin');
    await check('onion', false);
    assert.equal(compareImages(await shownPixels(page), await withBrushMark(page, desktop)), '',
      'the onion skin goes when it is turned off');
  });

  test('the onion skin goes while the display shows the text screen, which has no grid', async () => {
    await typeScript(page, load('WALK2.GRA'));
    await check('onion', true);
    await typeScript(page, '<Alt-A>');
    const display = await canvasPixels(page), shown = await shownPixels(page);
    assert.equal(compareImages({ width: shown.width, height: shown.height, rgb: shown.rgb }, display), '');
  });
});

// The animations PixiJS finds in a sheet and its map, loaded as its users
// load them, each as the names of its frames.
async function pixiAnimations(files) {
  const folder = await tempDir('mosaiko-web-pixi-');
  for (const [name, bytes] of Object.entries(files)) await writeFile(join(folder, name), bytes);
  await copyFile(join(here, 'node_modules', 'pixi.js', 'dist', 'pixi.min.js'), join(folder, 'pixi.min.js'));
  await writeFile(join(folder, 'pixi.html'), '<!doctype html><body><script src="pixi.min.js"></script></body>');
  const server = await startServer(folder);
  const pixi = await page.browser().newPage();
  try {
    await pixi.goto(`${server.url}pixi.html`);
    const map = Object.keys(files).find(name => name.endsWith('.json'));
    return await pixi.evaluate(async url => {
      const sheet = await PIXI.Assets.load(url);
      const keyOf = t => Object.keys(sheet.textures).find(key => sheet.textures[key] === t);
      const animations = {};
      for (const [name, list] of Object.entries(sheet.animations)) animations[name] = list.map(keyOf);
      return animations;
    }, map);
  } finally {
    await pixi.close();
    server.stop();
  }
}

describe('the exports of the animation', () => {
  test('the sprite sheet, its JSON and the GIF agree with mosaiko convert of the same files', async () => {
    await page.select('#sequence', JSON.stringify(NAMES));
    await setValue('fps', 5);
    await setValue('export-scale', 3);
    await page.select('#export-transparent', '0');
    const sheet = await downloads(() => page.click('#export-sheet'), ['WALK1_sheet.png', 'WALK1_sheet.json']);
    const gif = (await downloads(() => page.click('#export-gif'), ['WALK1.gif']))['WALK1.gif'];

    const out = join(work, 'convert');
    await mkdir(out, { recursive: true });
    const options = ['--scale', '3', '--transparent', '0', '--fps', '5'];
    // The sequence is the map's one tag, as --tag names it.
    await run(DESKTOP, ['convert', ...options, '--sheet', join(out, 'WALK1_sheet.png'), '--data',
      join(out, 'WALK1_sheet.json'), '--tag', `WALK:0-${NAMES.length - 1}`, ...NAMES], { cwd: work });
    await run(DESKTOP, ['convert', ...options, '--gif', join(out, 'WALK1.gif'), ...NAMES], { cwd: work });

    assert.equal(compareImages(await decodePng(page, sheet['WALK1_sheet.png']),
      await decodePng(page, await readFile(join(out, 'WALK1_sheet.png')))), '');
    assert.deepEqual(JSON.parse(sheet['WALK1_sheet.json']), JSON.parse(await readFile(join(out, 'WALK1_sheet.json'))));

    assert.deepEqual(await pixiAnimations(sheet), { WALK: ['WALK1', 'WALK2', 'WALK3'] },
      'PixiJS plays the sequence as an animation');

    const framesOf = bytes => {
      const parsed = parseGIF(Uint8Array.from(bytes).buffer);
      return { width: parsed.lsd.width, frames: decompressFrames(parsed, true) };
    };
    const exported = await page.evaluate(() => ({
      folder: Module.FS.readdir('/disk/export').filter(n => !n.startsWith('.')).sort(),
      disk: window.mosaiko.disk.files().map(f => f.name),
    }));
    assert.deepEqual(exported.folder, ['WALK1.gif', 'WALK1_sheet.json', 'WALK1_sheet.png'],
      'the exports are in the disk\'s export folder');
    assert.deepEqual(exported.disk.filter(n => !NAMES.includes(n)), [], 'and not among the pictures');

    const desktopGif = await readFile(join(out, 'WALK1.gif'));
    assert.ok(gif.length <= 1.2 * desktopGif.length,
      `the page's GIF (${gif.length} bytes) is compressed as the desktop's (${desktopGif.length} bytes) is`);
    const mine = framesOf(gif), theirs = framesOf(desktopGif);
    assert.equal(mine.frames.length, NAMES.length);
    assert.equal(mine.width, theirs.width);
    assert.equal(mine.frames.length, theirs.frames.length);
    mine.frames.forEach((frame, k) => {
      assert.equal(frame.delay, theirs.frames[k].delay, `frame ${k}'s delay`);
      assert.deepEqual(frame.dims, theirs.frames[k].dims, `frame ${k}'s place`);
      assert.deepEqual([...frame.patch], [...theirs.frames[k].patch], `frame ${k}'s pixels`);
    });
  });
});

describe('the palette', () => {
  test('a palette file dropped on the section sets the registers the Alt-D keys set, naming the colours approximated', async () => {
    await typeScript(page, '1<right>2<right>3');
    // The RGBI monitor's colours but for number 1 (exactly yellow) and number 2 (near light red).
    const rgbi = k => {
      const i = k & 8 ? 0x55 : 0, hi = 0xAA;
      const rgb = [k & 4 ? hi + i : i, k & 2 ? hi + i : i, k & 1 ? hi + i : i];
      if (k === 6) rgb[1] = 0x55;
      return rgb.join(' ');
    };
    const colours = Array.from({ length: 16 }, (_, k) => rgbi(k));
    colours[1] = '255 255 85 yellow';
    colours[2] = '254 86 86 nearly light red';
    const gpl = ['GIMP Palette', 'Name: test', '#', ...colours].join('\n');
    await page.evaluate(text => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], 'test.gpl'));
      document.getElementById('views').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, gpl);
    await page.waitForFunction(() => /loaded/.test(document.getElementById('palette-note').textContent));
    await settled();
    const keys = '1<right>2<right>3<Alt-D>1e<Alt-D>2c';
    assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, keys, work)), '');
    const registers = await page.$$eval('#registers li', items => items.map(li => Number(li.dataset.value)));
    assert.deepEqual(registers, [0, 14, 12, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]);
    assert.match(await page.$eval('#palette-note', p => p.textContent), /colours 2 took the nearest/);
    assert.equal(await page.evaluate(() => window.mosaiko.disk.files().some(f => f.name.endsWith('.gpl'))), false,
      'the palette file is not put on the disk');
  });

  test('a palette that cannot be loaded types nothing and says why', async () => {
    const cases = [
      { name: 'bad.gpl', text: 'GIMP Palette\n0 0\n', before: '', why: /bad\.gpl: / },
      { name: 'few.hex', text: 'ffffff\n', before: '', why: /few\.hex: / },
      { name: 'any.gpl', text: 'GIMP Palette\n255 255 85\n', before: '<Alt-G>', why: /at a prompt/ },
    ];
    for (const c of cases) {
      await reload(page);
      await typeScript(page, c.before);
      const shown = await canvasPixels(page);
      await page.evaluate(({ name, text }) => {
        document.getElementById('palette-note').textContent = '';
        const transfer = new DataTransfer();
        transfer.items.add(new File([text], name));
        document.getElementById('views').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, c);
      await page.waitForFunction(() => document.getElementById('palette-note').textContent !== '');
      await settled();
      assert.match(await page.$eval('#palette-note', p => p.textContent), c.why, c.name);
      assert.equal(compareImages(await canvasPixels(page), shown), '', `${c.name}: nothing typed`);
    }
  });

  test('the registers are saved as a palette file of the format named', async () => {
    await typeScript(page, '<Alt-D>1e');
    await page.$eval('#palette-name', input => { input.value = 'mine.hex'; });
    const saved = (await downloads(() => page.click('#palette-save'), ['mine.hex']))['mine.hex'];
    const lines = saved.toString().trim().split('\n');
    assert.equal(lines.length, 16);
    assert.equal(lines[0], '000000');
    assert.equal(lines[1], 'ffff55');
    assert.equal(lines[15], 'ffffff');
  });
});

describe('the history', () => {
  test('the strip shows the steps newest first, and a click goes to a step as the display was then', async () => {
    await typeScript(page, '1');
    const stepsAfterFirst = await page.$$eval('#history button', b => b.length);
    await typeScript(page, '<right>2<right>3');
    const steps = await page.$$eval('#history button', buttons => buttons.map(b => ({
      step: Number(b.dataset.step), current: b.hasAttribute('aria-current'),
    })));
    assert.deepEqual(steps.map(s => s.step), [...steps.keys()].map(k => steps.length - 1 - k), 'newest first');
    assert.ok(steps[0].current, 'the newest is the current step');

    await page.click(`#history button[data-step="${stepsAfterFirst - 1}"]`);
    await settled();
    assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, '1', work)), '');
    assert.ok(await page.$eval(`#history button[data-step="${stepsAfterFirst - 1}"]`, b => b.hasAttribute('aria-current')));

    await page.click(`#history button[data-step="${steps.length - 1}"]`);
    await settled();
    assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, '1<right>2<right>3', work)), '');
  });

  test('a long history shows the steps around the current one, and a click there goes further back', async () => {
    await typeScript(page, '1<right>'.repeat(20));
    const shownSteps = () => page.$$eval('#history button', buttons => buttons.map(b => Number(b.dataset.step)));
    const all = await page.evaluate(() => window.Module._mosaiko_views_history_steps());
    assert.ok(all > 24, `${all} steps`);
    let steps = await shownSteps();
    assert.equal(steps.length, 24);
    assert.equal(steps[0], all - 1, 'the newest first');
    const oldest = steps[steps.length - 1];
    await page.click(`#history button[data-step="${oldest}"]`);
    await settled();
    steps = await shownSteps();
    assert.ok(steps.includes(oldest - 1), 'older steps come into the strip');
    assert.ok(await page.$eval(`#history button[data-step="${oldest}"]`, b => b.hasAttribute('aria-current')));
    assert.equal(await page.$eval('#history-text', p => p.textContent), `${oldest} undo, ${all - 1 - oldest} redo`);
  });

  test('a new step paints its own thumbnail alone: the steps before keep their buttons and pictures', async () => {
    await typeScript(page, '5<right>');
    await page.evaluate(() => {
      window.historyPaints = 0;
      window.keptPut = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (this.canvas.parentElement?.matches('#history button, button[data-step]')) ++window.historyPaints;
        return window.keptPut.apply(this, args);
      };
      for (const button of document.querySelectorAll('#history button')) button.dataset.seen = 'yes';
    });
    await typeScript(page, '6');
    const { paints, fresh, newest } = await page.evaluate(() => {
      CanvasRenderingContext2D.prototype.putImageData = window.keptPut;
      const buttons = [...document.querySelectorAll('#history button')];
      return {
        paints: window.historyPaints,
        fresh: buttons.filter(b => !b.dataset.seen).map(b => Number(b.dataset.step)),
        newest: window.Module._mosaiko_views_history_steps() - 1,
      };
    });
    assert.deepEqual(fresh, [newest], 'only the new step has a new button');
    assert.equal(paints, 1);
    assert.ok(await page.$eval(`#history button[data-step="${newest}"]`, b => b.hasAttribute('aria-current')));
  });
});


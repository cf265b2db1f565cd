// The converter's sheet maps loaded by a game engine's own loader: PixiJS's
// Assets and Spritesheet in headless Chromium find every frame by name, with
// the rectangle that holds that sprite's pixels, and the tags as animations.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFile, readFile, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { DESKTOP, launchBrowser, startServer, tempDir } from './harness.js';

const run = promisify(execFile);
const here = dirname(fileURLToPath(import.meta.url));
const PIXI = join(here, 'node_modules', 'pixi.js', 'dist', 'pixi.min.js');

const SIDE = 16;
const NAMES = ['stand', 'walk-1', 'walk-2', 'walk-3', 'jump'];
const COLUMNS = 2, GAP = 3;

// A sprite of colour numbers, row by row, from a small generator of its own.
function sprite(seed) {
  let state = seed * 7919 + 1;
  return Array.from({ length: SIDE * SIDE }, () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return (state >> 16) & 15;
  });
}

// The editor's packed picture: a header of 64 bits by 16 rows, 8 bytes a
// row with the left pixel in the high nibble, and an 8-byte tail.
function graFile(pixels) {
  const bytes = new Uint8Array(140);
  bytes.set([64, 0, 16, 0]);
  for (let i = 0; i < SIDE * SIDE; i += 2) bytes[4 + i / 2] = pixels[i] << 4 | pixels[i + 1];
  return bytes;
}

// The cases: the two layouts, and a sheet at twice the size, which PixiJS
// takes as a texture of resolution 2.
const SHEETS = [
  { name: 'the hash layout', by: 'name', map: 'hash.json', image: 'hash.png', args: ['--format', 'hash'], scale: 1, byName: true },
  { name: 'the array layout', by: 'number', map: 'array.json', image: 'array.png', args: ['--format', 'array'], scale: 1 },
  { name: 'the hash layout at scale 2', by: 'name', map: 'big.json', image: 'big.png', args: ['--scale', '2'], scale: 2, byName: true },
];

let work, server, chromium, page, palette;

before(async () => {
  work = await tempDir('mosaiko-web-engines-');
  const inputs = [];
  for (const [k, name] of NAMES.entries()) {
    await writeFile(join(work, `${name}.GRA`), graFile(sprite(k)));
    inputs.push(`${name}.GRA`);
  }
  for (const s of SHEETS) {
    await run(DESKTOP, ['convert', '--sheet', s.image, '--data', s.map, '--columns', String(COLUMNS), '--gap',
      String(GAP), '--tag', 'walk:1-3', '--palette-out', 'palette.hex', ...s.args, ...inputs], { cwd: work });
  }
  palette = (await readFile(join(work, 'palette.hex'), 'utf8')).trim().split('\n')
    .map(line => [0, 2, 4].map(i => parseInt(line.replace('#', '').slice(i, i + 2), 16)));
  await copyFile(PIXI, join(work, 'pixi.min.js'));
  await writeFile(join(work, 'index.html'), '<!doctype html><script src="pixi.min.js"></script>');
  server = await startServer(work);
  chromium = await launchBrowser();
  page = await chromium.browser.newPage();
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  await page.goto(server.url);
});

after(async () => {
  await chromium?.close();
  server?.stop();
});

// The sheet through PixiJS's loader: each texture's label, its frame in
// PixiJS's units, and the RGB of the pixels its frame covers in the image.
async function loadSheet(map) {
  return page.evaluate(async url => {
    const sheet = await PIXI.Assets.load(url);
    const source = sheet.textureSource;
    const resolution = source.resolution;
    const image = source.resource;
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const textures = {};
    for (const [key, t] of Object.entries(sheet.textures)) {
      const f = t.frame;
      const data = context.getImageData(f.x * resolution, f.y * resolution, f.width * resolution,
        f.height * resolution).data;
      const rgb = [];
      for (let i = 0; i < data.length; i += 4) rgb.push([data[i], data[i + 1], data[i + 2]]);
      textures[key] = {
        label: t.label, frame: [f.x, f.y, f.width, f.height], orig: [t.orig.width, t.orig.height], rgb,
        pixelWidth: f.width * resolution,
      };
    }
    const animations = {};
    for (const [name, list] of Object.entries(sheet.animations)) animations[name] = list.map(t => t.label);
    return { resolution, textures, animations };
  }, map);
}

// The RGB a sprite's pixel shows at the sheet's scale, row by row.
function expectedRgb(k, scale) {
  const pixels = sprite(k), out = [];
  for (let y = 0; y < SIDE * scale; ++y)
    for (let x = 0; x < SIDE * scale; ++x) out.push(palette[pixels[Math.floor(y / scale) * SIDE + Math.floor(x / scale)]]);
  return out;
}

describe('PixiJS loads the sheet map', () => {
  for (const s of SHEETS) {
    test(`${s.name}: every frame by its ${s.by}, at its rectangle, holding its sprite`, async () => {
      const got = await loadSheet(s.map);
      assert.deepEqual(page.errors, []);
      assert.equal(got.resolution, s.scale, 'the map\'s scale is the texture\'s resolution');
      const keys = NAMES.map((name, k) => (s.byName ? name : String(k)));
      assert.deepEqual(Object.keys(got.textures), keys);
      for (const [k, key] of keys.entries()) {
        const t = got.textures[key];
        const step = SIDE * s.scale + GAP;
        assert.deepEqual(t.frame, [(k % COLUMNS) * step / s.scale, Math.floor(k / COLUMNS) * step / s.scale, SIDE, SIDE],
          `the rectangle of ${key}`);
        assert.deepEqual(t.orig, [SIDE, SIDE], `${key} is not trimmed`);
        assert.deepEqual(t.rgb, expectedRgb(k, s.scale), `the pixels of ${key}`);
      }
      // An array's frames are known to PixiJS by number, so only the hash names the animation's frames.
      assert.deepEqual(got.animations, s.byName ? { walk: ['walk-1', 'walk-2', 'walk-3'] } : {},
        'the tag plays as an animation');
    });
  }
});

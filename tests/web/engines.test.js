// The converter's sheet maps loaded by PixiJS 7 and 8 as their users load
// them, in headless Chromium: Assets and Spritesheet find every frame of the
// hash map by name, with the rectangle that holds that sprite's pixels; an
// AnimatedSprite of a tag's animation shows its frames in the tag's
// direction, each for its duration; a sprite is drawn placed by its pivot.
// PixiJS knows an array map's frames by number only, so it is loaded to show
// just that (Phaser loads it by name: phaser.test.js).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFile, mkdir, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, startServer, tempDir } from './harness.js';
import { SIDE, convert, expectedRgb, readPalette, whichSprite, writeSprites } from './engine_sheets.js';

const here = dirname(fileURLToPath(import.meta.url));
const VERSIONS = [
  { name: 'PixiJS 8', folder: 'pixi.js' },
  { name: 'PixiJS 7', folder: 'pixi7' },
];
const NAMES = ['stand', 'walk-1', 'walk-2', 'walk-3', 'jump'];
const COLUMNS = 2, GAP = 3, FPS = 8, FRAME_MS = 125;
const TAGS = [
  { tag: 'walk:1-3', name: 'walk', played: [1, 2, 3, 1, 2, 3] },
  { tag: 'back:1-3:reverse', name: 'back', played: [3, 2, 1, 3, 2, 1] },
  { tag: 'bounce:1-3:pingpong', name: 'bounce', played: [1, 2, 3, 2, 1, 2, 3, 2] },
];
const PIVOT = [4, 12];

// The cases: the two layouts, and a sheet at twice the size, which PixiJS
// takes as a texture of resolution 2.
const SHEETS = [
  { name: 'the hash layout', by: 'name', map: 'hash.json', image: 'hash.png', args: ['--format', 'hash'], scale: 1, byName: true },
  { name: 'the array layout', by: 'number', map: 'array.json', image: 'array.png', args: ['--format', 'array'], scale: 1 },
  { name: 'the hash layout at scale 2', by: 'name', map: 'big.json', image: 'big.png', args: ['--scale', '2'], scale: 2, byName: true },
];

// The page's side: what differs between the two versions, behind one face.
const PAGE = `
const seven = PIXI.VERSION.startsWith('7.');
window.loadSheet = async url => {
  const sheet = await PIXI.Assets.load(url);
  const source = seven ? sheet.baseTexture : sheet.textureSource;
  return { sheet, resolution: source.resolution, image: seven ? source.resource.source : source.resource };
};
window.makeApp = async (width, height) => {
  const options = { width, height, background: '#000000', backgroundColor: 0, antialias: false,
    preserveDrawingBuffer: true, preference: 'webgl' };
  const app = seven ? new PIXI.Application(options) : new PIXI.Application();
  if (!seven) await app.init(options);
  app.ticker.stop();
  window.app = app;
};
window.tick = ms => (seven ? ms * 60 / 1000 : { deltaTime: ms * 60 / 1000, deltaMS: ms, elapsedMS: ms });
window.pixels = (x, y, w, h) => {
  app.renderer.render(app.stage);
  const view = seven ? app.view : app.canvas;
  const canvas = new OffscreenCanvas(view.width, view.height);
  const context = canvas.getContext('2d');
  context.drawImage(view, 0, 0);
  const data = context.getImageData(x, y, w, h).data, rgb = [];
  for (let i = 0; i < data.length; i += 4) rgb.push([data[i], data[i + 1], data[i + 2]]);
  return rgb;
};
`;

let work, server, chromium, palette;

before(async () => {
  work = await tempDir('mosaiko-web-engines-');
  const inputs = await writeSprites(work, NAMES);
  for (const s of SHEETS) {
    await convert(work, ['--sheet', s.image, '--data', s.map, '--columns', String(COLUMNS), '--gap', String(GAP),
      '--tag', 'walk:1-3', ...s.args, ...inputs]);
  }
  await convert(work, ['--sheet', 'hero.png', '--data', 'hero.json', '--fps', String(FPS), '--pivot', PIVOT.join(','),
    '--columns', String(COLUMNS), '--gap', String(GAP), ...TAGS.flatMap(t => ['--tag', t.tag]), ...inputs]);
  palette = await readPalette(work);
  await writeFile(join(work, 'page.js'), PAGE);
  for (const v of VERSIONS) {
    await mkdir(join(work, v.folder));
    await copyFile(join(here, 'node_modules', v.folder, 'dist', 'pixi.min.js'), join(work, v.folder, 'pixi.min.js'));
    await writeFile(join(work, `${v.folder}.html`),
      `<!doctype html><body><script src="${v.folder}/pixi.min.js"></script><script src="page.js"></script></body>`);
  }
  server = await startServer(work);
  chromium = await launchBrowser();
});

after(async () => {
  await chromium?.close();
  server?.stop();
});

async function pixiPage(v) {
  const page = await chromium.browser.newPage();
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  await page.goto(`${server.url}${v.folder}.html`);
  return page;
}

// The sheet through PixiJS's loader: each texture's frame in PixiJS's
// units, and the RGB of the pixels its frame covers in the image.
async function loadSheet(page, map) {
  return page.evaluate(async url => {
    const { sheet, resolution, image } = await window.loadSheet(url);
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
      textures[key] = { frame: [f.x, f.y, f.width, f.height], orig: [t.orig.width, t.orig.height], rgb };
    }
    const keyOf = t => Object.keys(sheet.textures).find(key => sheet.textures[key] === t);
    const animations = {};
    for (const [name, list] of Object.entries(sheet.animations)) animations[name] = list.map(keyOf);
    return { resolution, textures, animations };
  }, map);
}

for (const v of VERSIONS) {
  describe(`${v.name} loads the sheet map`, () => {
    for (const s of SHEETS) {
      test(`${s.name}: every frame by its ${s.by}, at its rectangle, holding its sprite`, async () => {
        const page = await pixiPage(v);
        const got = await loadSheet(page, s.map);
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
          assert.deepEqual(t.rgb, expectedRgb(palette, k, s.scale), `the pixels of ${key}`);
        }
        // An array's frames are known to PixiJS by number, so only the hash names the animation's frames.
        assert.deepEqual(got.animations, s.byName ? { walk: ['walk-1', 'walk-2', 'walk-3'] } : {},
          'the tag plays as an animation');
        await page.close();
      });
    }

    test('an AnimatedSprite of each tag shows its frames in the tag\'s direction, each for its duration', async () => {
      const page = await pixiPage(v);
      await page.evaluate(() => window.makeApp(16, 16));
      for (const t of TAGS) {
        // The frames with the map's durations, as PixiJS takes them; then the
        // middle of each frame, half a frame's time in and a frame's time at each step.
        const seen = await page.evaluate(async (name, ms, n) => {
          const { sheet } = await window.loadSheet('hero.json');
          const frames = sheet.data.animations[name].map(key => ({
            texture: sheet.textures[key], time: sheet.data.frames[key].duration,
          }));
          const sprite = new PIXI.AnimatedSprite(frames);
          sprite.anchor.set(0, 0);
          app.stage.addChild(sprite);
          sprite.play();
          sprite.update(tick(ms / 2));
          const out = [];
          for (let i = 0; i < n; ++i) {
            out.push(pixels(0, 0, 16, 16));
            sprite.update(tick(ms));
          }
          app.stage.removeChild(sprite);
          return out;
        }, t.name, FRAME_MS, t.played.length);
        assert.deepEqual(seen.map(rgb => whichSprite(palette, rgb, NAMES.length)), t.played, `the sprites ${t.name} shows`);
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test('a sprite is drawn with its pivot where it is placed', async () => {
      const page = await pixiPage(v);
      const at = NAMES.map((_, k) => [8 + k * 30, 20]);
      const blocks = await page.evaluate(async (names, points) => {
        await window.makeApp(160, 40);
        const { sheet } = await window.loadSheet('hero.json');
        names.forEach((name, k) => {
          const sprite = new PIXI.Sprite(sheet.textures[name]);
          sprite.position.set(points[k][0], points[k][1]);
          app.stage.addChild(sprite);
        });
        return points.map(([x, y], k) => ({ anchor: [sheet.textures[names[k]].defaultAnchor.x,
          sheet.textures[names[k]].defaultAnchor.y], x, y }));
      }, NAMES, at);
      for (const [k, b] of blocks.entries()) {
        assert.deepEqual(b.anchor, [PIVOT[0] / SIDE, PIVOT[1] / SIDE], `the anchor of ${NAMES[k]}`);
        const rgb = await page.evaluate((x, y) => pixels(x, y, 16, 16), b.x - PIVOT[0], b.y - PIVOT[1]);
        assert.deepEqual(rgb, expectedRgb(palette, k), `${NAMES[k]} has its pivot at (${b.x}, ${b.y})`);
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  });
}

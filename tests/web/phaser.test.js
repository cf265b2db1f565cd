// The converter's sheets as Phaser users load them, in Phaser 3 and 4: the
// Aseprite map through load.aseprite and anims.createFromAseprite plays each
// tag frame by frame with its durations and direction; the hash and array
// maps through load.atlas place every frame by its pivot; the Tiled map
// through tilemapTiledJSON draws the sheet as it is. Phaser's clock is
// stepped by hand, so each frame is seen at a known time, and the canvas
// renderer (without smoothing) draws each pixel exactly where it lies.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFile, mkdir, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, startServer, tempDir } from './harness.js';
import { SIDE, convert, expectedRgb, readPalette, whichSprite, writeSprites } from './engine_sheets.js';

const here = dirname(fileURLToPath(import.meta.url));
const VERSIONS = [
  { name: 'Phaser 3', folder: 'phaser' },
  { name: 'Phaser 4', folder: 'phaser4' },
];
const NAMES = ['stand', 'walk-1', 'walk-2', 'walk-3', 'jump'];
const COLUMNS = 2, GAP = 3, FPS = 8, FRAME_MS = 125;
// The tags, and the frames each shows through two loops as Aseprite plays it.
const TAGS = [
  { tag: 'walk:1-3', name: 'walk', frames: [1, 2, 3], played: [1, 2, 3, 1, 2, 3] },
  { tag: 'back:1-3:reverse', name: 'back', frames: [3, 2, 1], played: [3, 2, 1, 3, 2, 1] },
  { tag: 'bounce:1-3:pingpong', name: 'bounce', frames: [1, 2, 3], played: [1, 2, 3, 2, 1, 2, 3, 2] },
  { tag: 'all:0-4', name: 'all', frames: [0, 1, 2, 3, 4], played: [0, 1, 2, 3, 4, 0] },
];
const PIVOT = [4, 12];

// The page's side of the test: a game whose loader takes the given files,
// its clock stopped once they are in, and the canvas read back as RGB.
const PAGE = `
window.makeGame = (width, height, loads) => new Promise((resolve, reject) => {
  const game = new Phaser.Game({
    type: Phaser.CANVAS, width, height, backgroundColor: '#000000', banner: false,
    render: { antialias: false }, audio: { noAudio: true },
    scene: {
      preload() {
        this.load.on('loaderror', file => reject(new Error('Phaser could not load ' + file.src)));
        for (const [method, ...args] of loads) this.load[method](...args);
      },
      create() {
        game.loop.sleep();
        window.game = game;
        window.scene = this;
        window.now = 1000;
        resolve();
      },
    },
  });
});
window.step = ms => { window.now += ms; game.step(window.now, ms); };
window.pixels = (x, y, w, h) => {
  const data = game.canvas.getContext('2d').getImageData(x, y, w, h).data, rgb = [];
  for (let i = 0; i < data.length; i += 4) rgb.push([data[i], data[i + 1], data[i + 2]]);
  return rgb;
};
`;

let work, server, browser, palette;

before(async () => {
  work = await tempDir('mosaiko-web-phaser-');
  const inputs = await writeSprites(work, NAMES);
  const sheet = ['--columns', String(COLUMNS), '--gap', String(GAP)];
  await convert(work, ['--sheet', 'hero.png', '--data', 'hero.json', '--format', 'aseprite', '--fps', String(FPS),
    ...TAGS.flatMap(t => ['--tag', t.tag]), ...sheet, ...inputs]);
  for (const layout of ['hash', 'array'])
    await convert(work, ['--sheet', `${layout}.png`, '--data', `${layout}.json`, '--format', layout, '--pivot',
      PIVOT.join(','), ...sheet, ...inputs]);
  await convert(work, ['--sheet', 'tiles.png', '--tilemap', 'tiles.tmj', '--extrude', '1', ...sheet, ...inputs]);
  palette = await readPalette(work);
  await writeFile(join(work, 'page.js'), PAGE);
  for (const v of VERSIONS) {
    await mkdir(join(work, v.folder));
    await copyFile(join(here, 'node_modules', v.folder, 'dist', 'phaser.min.js'), join(work, v.folder, 'phaser.min.js'));
    await writeFile(join(work, `${v.folder}.html`),
      `<!doctype html><body><script src="${v.folder}/phaser.min.js"></script><script src="page.js"></script></body>`);
  }
  server = await startServer(work);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.stop();
});

async function gamePage(v, width, height, loads) {
  const page = await browser.browser.newPage();
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  await page.goto(`${server.url}${v.folder}.html`);
  await page.evaluate((w, h, l) => window.makeGame(w, h, l), width, height, loads);
  return page;
}

for (const v of VERSIONS) {
  describe(`${v.name} loads the sheets`, () => {
    test('the Aseprite map: every tag is an animation of its frames, each shown for its duration', async () => {
      const page = await gamePage(v, SIDE, SIDE, [['aseprite', 'hero', 'hero.png', 'hero.json']]);
      const made = await page.evaluate(() => scene.anims.createFromAseprite('hero').map(a => ({
        key: a.key, frames: a.frames.map(f => f.textureFrame), durations: a.frames.map(f => f.duration), yoyo: a.yoyo,
      })));
      assert.deepEqual(made, TAGS.map(t => ({
        key: t.name, frames: t.frames.map(String), durations: t.frames.map(() => FRAME_MS), yoyo: t.tag.endsWith('pingpong'),
      })));
      for (const t of TAGS) {
        // Half a frame's time in, then a frame's time at each step: the middle of each frame.
        const seen = await page.evaluate((key, ms, n) => {
          const sprite = scene.add.sprite(0, 0, 'hero').setOrigin(0);
          sprite.play({ key, repeat: -1 });
          const out = [];
          step(ms / 2);
          for (let i = 0; i < n; ++i) {
            out.push({ frame: sprite.frame.name, rgb: pixels(0, 0, 16, 16) });
            step(ms);
          }
          sprite.destroy();
          return out;
        }, t.name, FRAME_MS, t.played.length);
        assert.deepEqual(seen.map(s => Number(s.frame)), t.played, `the frames of ${t.name} in time`);
        assert.deepEqual(seen.map(s => whichSprite(palette, s.rgb, NAMES.length)), t.played,
          `the sprites ${t.name} shows`);
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    for (const layout of ['hash', 'array']) {
      test(`the ${layout} map through load.atlas: each frame by its name, placed by its pivot`, async () => {
        const page = await gamePage(v, 160, 40, [['atlas', 'sheet', `${layout}.png`, `${layout}.json`]]);
        const at = NAMES.map((_, k) => [8 + k * 30, 20]);
        const frames = await page.evaluate((names, points) => {
          names.forEach((name, k) => scene.add.image(points[k][0], points[k][1], 'sheet', name));
          step(16);
          return scene.textures.get('sheet').getFrameNames();
        }, NAMES, at);
        assert.deepEqual(frames.sort(), [...NAMES].sort());
        for (const [k, [x, y]] of at.entries()) {
          const rgb = await page.evaluate((px, py) => pixels(px, py, 16, 16), x - PIVOT[0], y - PIVOT[1]);
          assert.deepEqual(rgb, expectedRgb(palette, k), `${NAMES[k]} has its pivot at (${x}, ${y})`);
        }
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    }

    test('the Tiled map with its tileset inside: every tile where its cell lies, the extruded edges left out', async () => {
      const rows = Math.ceil(NAMES.length / COLUMNS);
      const page = await gamePage(v, COLUMNS * SIDE, rows * SIDE,
        [['image', 'tiles', 'tiles.png'], ['tilemapTiledJSON', 'map', 'tiles.tmj']]);
      await page.evaluate(() => {
        const map = scene.make.tilemap({ key: 'map' });
        const tileset = map.addTilesetImage(map.tilesets[0].name, 'tiles');
        map.createLayer(0, tileset, 0, 0);
        step(16);
      });
      for (let k = 0; k < NAMES.length; ++k) {
        const rgb = await page.evaluate((x, y) => pixels(x, y, 16, 16), (k % COLUMNS) * SIDE, Math.floor(k / COLUMNS) * SIDE);
        assert.deepEqual(rgb, expectedRgb(palette, k), `the tile of ${NAMES[k]}`);
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  });
}

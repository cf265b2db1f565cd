// <mosaiko-editor>'s attributes one by one, each editor on a host page of its own: a src of each of the program's
// formats, served or as a data: URL, loaded as the desktop loads it; a disk name shared by editors and kept across
// a reload, and none kept only while the page is open; a sprite palette of hex colours or a palette file, shown by
// the sections as the page shows the same sprite palette chosen while the display keeps the PC's colours, and the
// reasons given for a bad one, a bad key script or a missing src; the studio sections a panel names.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import {
  PAGE_DIR, addPixelHelpers, canvasPixels, compareImages, desktopRun, desktopScreenshot, launchBrowser, openPage,
  pressKeys, startServer, tempDir, typeScript,
} from './harness.js';

const READY_MS = 20000;
// The picture every case starts from, saved by the desktop in its three formats.
const PICTURE_KEYS = '5<Right>c<Down>e<Down>9<Right>3<Alt-R>ship<Enter><Alt-S>ship<Enter><Alt-A>ship<Enter>';
const PALETTE = ['000000', '1d2b53', '7e2553', '008751', 'ab5236', '5f574f', 'c2c3c7', 'fff1e8', 'ff004d', 'ffa300',
  'ffec27', '00e436', '29adff', '83769c', 'ff77a8', 'ffccaa'];
const GPL = `GIMP Palette\nName: game\n#\n${PALETTE.map(h => `${parseInt(h.slice(0, 2), 16)} ${parseInt(h.slice(2, 4), 16)} ${parseInt(h.slice(4), 16)}\tc`).join('\n')}\n`;

let launched, server, dir, pictures;
before(async () => {
  const work = await tempDir('mosaiko-element-desktop-');
  await desktopRun(PICTURE_KEYS, work);
  pictures = {};
  for (const ext of ['GRA', 'GFX', 'ASC']) pictures[ext] = await readFile(join(work, `ship.${ext}`));
  dir = await tempDir('mosaiko-element-attributes-');
  for (const f of ['mosaiko-editor.js', 'mosaiko-editor.wasm']) await cp(join(PAGE_DIR, f), join(dir, f));
  for (const ext of ['GFX', 'ASC']) await writeFile(join(dir, `SHIP.${ext}`), pictures[ext]);
  await writeFile(join(dir, 'game.gpl'), GPL);
  await writeFile(join(dir, 'game.hex'), PALETTE.join('\n') + '\n');
  await writeFile(join(dir, 'bad.gpl'), 'GIMP Palette\n1 2\n');
  server = await startServer(dir);
  launched = await launchBrowser();
});
after(async () => {
  await launched?.close();
  server?.stop();
});

const attribute = text => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// A host page of `editors`, each an object of attributes (an `id` among them); opened, and settled.
let pages = 0;
async function hostPage(editors) {
  const tags = editors.map(attrs => `<mosaiko-editor ${Object.entries(attrs)
    .map(([name, value]) => (value === true ? name : `${name}="${attribute(value)}"`)).join(' ')}></mosaiko-editor>`);
  const name = `page${++pages}.html`;
  await writeFile(join(dir, name), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Editors</title></head><body>
${tags.join('\n')}
<script type="module">
  window.saves = [];
  for (const editor of document.querySelectorAll('mosaiko-editor'))
    editor.addEventListener('save', e => window.saves.push({ id: editor.id, name: e.detail.name }));
</script>
<script type="module" src="mosaiko-editor.js"></script>
</body></html>
`);
  const page = await launched.browser.newPage();
  await addPixelHelpers(page);
  await page.setViewport({ width: 1280, height: 1600 });
  await page.goto(`${server.url}${name}`);
  await settle(page);
  return page;
}

async function settle(page) {
  await page.waitForFunction(() => customElements.get('mosaiko-editor'), { timeout: READY_MS });
  await page.evaluate(() => Promise.all([...document.querySelectorAll('mosaiko-editor')].map(e => e.settled())));
}

const statusOf = (page, id) => page.evaluate(which => document.getElementById(which).shadowRoot.querySelector('.status').textContent, id);
const fileNames = (page, id) => page.evaluate(which => document.getElementById(which).files().map(f => f.name), id);

// The desktop's display after `keys` on a disk holding `files` (name: bytes).
async function desktopAfter(page, keys, files = {}) {
  const work = await tempDir('mosaiko-element-desktop-');
  for (const [name, bytes] of Object.entries(files)) await writeFile(join(work, name), bytes);
  return desktopScreenshot(page, keys, work);
}

describe('an editor\'s src', () => {
  test('of each of the program\'s formats loads as the desktop program loads it', async () => {
    const data = `data:application/octet-stream;name=SHIP.GRA;base64,${pictures.GRA.toString('base64')}`;
    const cases = [
      { id: 'gra', src: data, load: '<Alt-G>SHIP.GRA<Enter>', file: 'SHIP.GRA', bytes: pictures.GRA },
      { id: 'gfx', src: 'SHIP.GFX', load: '<Alt-L>SHIP.GFX<Enter>', file: 'SHIP.GFX', bytes: pictures.GFX },
      { id: 'asc', src: 'SHIP.ASC', load: '<Alt-M>SHIP.ASC<Enter>', file: 'SHIP.ASC', bytes: pictures.ASC },
    ];
    const page = await hostPage(cases.map(({ id, src }) => ({ id, src, readonly: true })));
    for (const c of cases) {
      assert.deepEqual(await fileNames(page, c.id), [c.file], c.id);
      const shown = await desktopAfter(page, c.load, { [c.file]: c.bytes });
      assert.equal(compareImages(await canvasPixels(page, c.id), shown), '', c.id);
    }
    // A src the server does not have loads nothing, and the editor says so.
    await page.close();
    const missing = await hostPage([{ id: 'missing', src: 'NOWHERE.GRA' }]);
    assert.match(await statusOf(missing, 'missing'), /NOWHERE\.GRA could not be fetched \(404\)/);
    assert.deepEqual(await fileNames(missing, 'missing'), []);
    await missing.close();
  });
});

describe('an editor\'s disk', () => {
  test('is shared by editors of the same name and kept across a reload; without a name it lasts the page', async () => {
    const page = await hostPage([{ id: 'one', disk: 'tutorial' }, { id: 'two', disk: 'tutorial' }, { id: 'own' }]);
    await page.evaluate(() => document.getElementById('one').focus());
    await pressKeys(page, '7<Right>7<Alt-R>shared<Enter>');
    await settle(page);
    await page.waitForFunction(() => document.getElementById('two').files().some(f => f.name === 'shared.GRA'));
    const bytes = id => page.evaluate(which => [...document.getElementById(which).files()[0].bytes], id);
    assert.deepEqual(await bytes('two'), await bytes('one'));
    assert.deepEqual(await fileNames(page, 'own'), []);
    assert.deepEqual(await page.evaluate(() => window.saves), [{ id: 'one', name: 'shared.GRA' }], 'a save of its own alone');

    await page.evaluate(() => document.getElementById('own').focus());
    await pressKeys(page, '<Alt-R>mine<Enter>');
    await settle(page);
    assert.deepEqual(await fileNames(page, 'own'), ['mine.GRA']);
    await page.reload();
    await settle(page);
    assert.deepEqual(await fileNames(page, 'one'), ['shared.GRA']);
    assert.deepEqual(await fileNames(page, 'two'), ['shared.GRA']);
    assert.deepEqual(await fileNames(page, 'own'), [], 'the disk of no name is gone');
    await page.close();
  });
});

describe('an editor\'s sprite palette', () => {
  const colours = PALETTE.map(h => `#${h}`);
  test('comes from hex colours or a palette file, and shows the picture in its colours', async () => {
    const cases = [
      { id: 'spaced', palette: PALETTE.join(' ') },
      { id: 'joined', palette: colours.join(',') },
      { id: 'run', palette: PALETTE.join('') },
      { id: 'gpl', palette: 'game.gpl' },
      { id: 'hex', palette: 'game.hex' },
    ];
    const data = `data:application/octet-stream;name=SHIP.GRA;base64,${pictures.GRA.toString('base64')}`;
    const page = await hostPage(cases.map(({ id, palette }) => ({ id, palette, src: data, panel: 'sprite', readonly: true })));
    for (const { id } of cases) {
      assert.deepEqual(await page.evaluate(which => document.getElementById(which).spritePalette, id), colours, id);
      // Pixel (0, 0) of the picture is colour 5, drawn 8 times as large in the sprite section.
      const [r, g, b] = await page.evaluate(which => [...document.getElementById(which).shadowRoot
        .querySelector('section.sprite canvas').getContext('2d').getImageData(4, 4, 1, 1).data], id);
      assert.equal(`#${[r, g, b].map(v => v.toString(16).padStart(2, '0')).join('')}`, colours[5], id);
    }
    await page.close();
  });

  test('that is bad is refused with the reason, and so is a bad key script, which types nothing', async () => {
    const cases = [
      { id: 'short', attrs: { palette: PALETTE.slice(0, 15).join(' ') }, why: /^The sprite palette was refused: palette\.hex: has 15 colours, needs 16\.$/ },
      { id: 'line', attrs: { palette: 'bad.gpl' }, why: /^The sprite palette was refused: bad\.gpl: / },
      { id: 'kind', attrs: { palette: 'SHIP.GFX' }, why: /^The sprite palette was refused: SHIP\.GFX: a palette file is / },
      { id: 'missing', attrs: { palette: 'nowhere.gpl' }, why: /^The palette nowhere\.gpl could not be fetched \(404\)\.$/ },
      { id: 'keys', attrs: { keys: '5<Right><Bogus>6' }, why: /^The keys were not typed: the key script is wrong at character 9: / },
    ];
    const page = await hostPage(cases.map(({ id, attrs }) => ({ id, ...attrs })));
    const fresh = await desktopAfter(page, '');
    for (const { id, why } of cases) {
      assert.match(await statusOf(page, id), why, id);
      assert.equal(await page.evaluate(which => document.getElementById(which).spritePalette, id), null, id);
      assert.equal(compareImages(await canvasPixels(page, id), fresh), '', id);
    }
    await page.close();
  });

  // The sprite section's picture at its own size: one pixel from the middle of each of its 8 x 8 squares.
  const spriteSection = (page, id) => page.evaluate(which => {
    const canvas = document.getElementById(which).shadowRoot.querySelector('section.sprite canvas');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = [];
    for (let y = 0; y < 16; ++y)
      for (let x = 0; x < 16; ++x) {
        const at = 4 * ((8 * y + 4) * canvas.width + 8 * x + 4);
        rgb.push(...rgba.slice(at, at + 3));
      }
    return { width: 16, height: 16, rgb };
  }, id);
  const inPalette = numbers => ({ width: 16, height: 16, rgb: numbers.flatMap(n => [0, 2, 4].map(k => parseInt(PALETTE[n].slice(k, k + 2), 16))) });

  test('is the sprite palette the page shows the sprites in, and leaves the display in the PC\'s colours', async () => {
    const data = `data:application/octet-stream;name=SHIP.GRA;base64,${pictures.GRA.toString('base64')}`;
    const page = await hostPage([
      { id: 'game', palette: 'game.gpl', src: data, panel: 'sprite', readonly: true },
      { id: 'plain', src: data, readonly: true },
    ]);
    const numbers = await page.evaluate(() => [...document.getElementById('game').pictureNow]);
    const sprite = await spriteSection(page, 'game');
    assert.equal(compareImages(sprite, inPalette(numbers)), '', 'the sprite section in the palette\'s colours');
    const shown = await desktopAfter(page, '<Alt-G>SHIP.GRA<Enter>', { 'SHIP.GRA': pictures.GRA });
    assert.equal(compareImages(await canvasPixels(page, 'game'), shown), '', 'the display as the desktop shows it');
    assert.equal(compareImages(await canvasPixels(page, 'plain'), shown), '', 'and as an editor of no palette');
    assert.deepEqual(await fileNames(page, 'game'), ['SHIP.GRA'], 'no palette file or memory on the disk');

    // The page with the same palette file chosen as its sprite palette shows the picture so in its tiled preview.
    const site = await startServer();
    const own = await openPage(launched.browser, site.url);
    try {
      await own.evaluate(list => window.mosaiko.disk.upload(list.map(f => new File([Uint8Array.from(f.bytes)], f.name))),
        [{ name: 'SHIP.GRA', bytes: [...pictures.GRA] }, { name: 'game.gpl', bytes: [...Buffer.from(GPL)] }]);
      await own.evaluate(() => window.mosaikoSpritePalette.choose('game.gpl'));
      await typeScript(own, '<Alt-G>SHIP.GRA<Enter>');
      const tile = await own.$eval('#tiled', c => [...c.getContext('2d').getImageData(0, 0, 16, 16).data]);
      const tiled = { width: 16, height: 16, rgb: tile.filter((_, i) => i % 4 !== 3) };
      assert.equal(compareImages(sprite, tiled), '', 'the page\'s tiled preview');
    } finally {
      await own.close();
      site.stop();
    }

    // A bad palette after a good one changes nothing; taking the attribute away leaves the PC's colours.
    const colourList = await page.evaluate(() => document.getElementById('game').spritePalette);
    await page.evaluate(() => document.getElementById('game').setAttribute('palette', 'bad.gpl'));
    await settle(page);
    assert.match(await statusOf(page, 'game'), /^The sprite palette was refused: bad\.gpl: /);
    assert.deepEqual(await page.evaluate(() => document.getElementById('game').spritePalette), colourList);
    assert.equal(compareImages(await spriteSection(page, 'game'), sprite), '', 'the sprite section as it was');
    await page.evaluate(() => document.getElementById('game').removeAttribute('palette'));
    await settle(page);
    assert.equal(await page.evaluate(() => document.getElementById('game').spritePalette), null);
    assert.notEqual(compareImages(await spriteSection(page, 'game'), sprite), '', 'the PC\'s colours again');
    await page.close();
  });
});

describe('an editor\'s panel', () => {
  test('shows the studio sections it names, in order, and says which names are no section\'s', async () => {
    const cases = [
      { id: 'none', panel: 'none', sections: [] },
      { id: 'unset', sections: [] },
      { id: 'all', panel: 'all', sections: ['picture', 'tools', 'palette', 'sprite', 'help'] },
      { id: 'list', panel: 'tools, picture', sections: ['tools', 'picture'] },
      { id: 'unknown', panel: 'help shelf', sections: ['help'], status: 'No such section: shelf.' },
    ];
    const page = await hostPage(cases.map(({ id, panel }) => (panel ? { id, panel } : { id })));
    for (const c of cases) {
      const shown = await page.evaluate(which => [...document.getElementById(which).shadowRoot.querySelectorAll('.panel section')]
        .map(s => s.className), c.id);
      assert.deepEqual(shown, c.sections, c.id);
      if (c.status) assert.equal(await statusOf(page, c.id), c.status);
    }
    // The picture section's New types the program's Alt-B, and the label follows.
    await page.evaluate(() => document.getElementById('all').focus());
    await pressKeys(page, '5');
    await settle(page);
    const label = () => page.evaluate(() => document.getElementById('all').shadowRoot.querySelector('section.picture .label').textContent);
    assert.equal(await label(), 'new picture *');
    page.once('dialog', dialog => dialog.accept());
    await page.evaluate(() => [...document.getElementById('all').shadowRoot.querySelectorAll('section.picture button')]
      .find(b => b.textContent === 'New').click());
    await settle(page);
    assert.equal(await label(), 'new picture');
    assert.equal(compareImages(await canvasPixels(page, 'all'), await desktopAfter(page, '5<Alt-B>')), '');
    await page.close();
  });
});

describe('an editor moved', () => {
  test('within the page keeps its machine; taken out and put back, it starts anew', async () => {
    const page = await hostPage([{ id: 'moved' }]);
    await page.evaluate(() => document.getElementById('moved').focus());
    await pressKeys(page, '5<Right>6');
    await settle(page);
    const drawn = await desktopAfter(page, '5<Right>6');
    await page.evaluate(() => {
      const box = document.createElement('div');
      document.body.prepend(box);
      box.append(document.getElementById('moved'));
    });
    await settle(page);
    assert.equal(compareImages(await canvasPixels(page, 'moved'), drawn), '', 'moved');
    await page.evaluate(async () => {
      const editor = document.getElementById('moved');
      editor.remove();
      await new Promise(resolve => setTimeout(resolve, 0));
      document.body.append(editor);
    });
    await settle(page);
    assert.equal(compareImages(await canvasPixels(page, 'moved'), await desktopAfter(page, '')), '', 'put back');
    await page.close();
  });
});

describe('an editor whose program ends', () => {
  test('says how, and boots the machine anew when asked', async () => {
    const page = await hostPage([{ id: 'ending' }]);
    await page.evaluate(() => document.getElementById('ending').focus());
    await pressKeys(page, '5<Ctrl-Break>');
    await settle(page);
    assert.equal(await statusOf(page, 'ending'), 'Mosaiko was stopped with Ctrl-Break.');
    const again = () => page.evaluateHandle(() => document.getElementById('ending').shadowRoot.querySelector('.ended'));
    assert.equal(await (await again()).evaluate(box => box.hidden), false);
    await (await again()).evaluate(box => box.querySelector('button').click());
    await settle(page);
    assert.equal(await (await again()).evaluate(box => box.hidden), true);
    assert.equal(compareImages(await canvasPixels(page, 'ending'), await desktopAfter(page, '')), '');
    await page.close();
  });
});

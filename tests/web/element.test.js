// <mosaiko-editor> on a host page of its own: two editors, one read-only playing a key script over a picture given
// by its src, one the user types into. Each shows what the desktop program shows after the same keys, keys typed
// into one reach neither the other nor the host page's field, and a save hands over the desktop's very bytes. The
// same page is built twice: with the element's module beside it, and bundled by esbuild from the npm package.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { cp, mkdir, readFile, readdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import {
  PAGE_DIR, addPixelHelpers, canvasPixels, compareImages, desktopRun, desktopScreenshot, launchBrowser,
  pressKeys, shownPixels, startServer, tempDir,
} from './harness.js';

const run = promisify(execFile);
const ESBUILD = process.env.ESBUILD || '/usr/bin/esbuild';
const TSC = process.env.TSC || '/usr/bin/tsc';
const PACKAGE_DIR = join(PAGE_DIR || '', 'package');
const READY_MS = 20000;

// The picture the read-only editor's src holds, saved by the desktop program, and what it then plays over it: keys,
// a host action, a colour key at a pace.
const PICTURE_KEYS = '5<Right>c<Down>e<Down>9<Alt-R>ship<Enter>';
const PLAYED = '<Right><Right>7<Down>2<Drag-1-6-9-6>b<Left>';
// The desktop loads the file as the element does: by the program's load command.
const LOAD = '<Alt-G>SHIP.GRA<Enter>';
// What the user types into the editable editor, in turn; a click on a cell of its grid between.
const DRAWN = '<Down><Down>3<Right>a<Right><Right>d';
const CLICKED = [8, 8];
const MORE = '<Up>4<Right>6';

const attribute = text => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// The host page: a field of its own, the two editors, and what it hears of them and of its own keys.
function hostPage(script, src) {
  return `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Two editors</title></head><body>
<p><label>Notes <input id="field" type="text"></label></p>
<mosaiko-editor id="shown" readonly pace="5" src="${attribute(src)}" keys="${attribute(PLAYED)}"></mosaiko-editor>
<mosaiko-editor id="edited" panel="picture tools"></mosaiko-editor>
<script type="module">
  window.heard = { events: [], keys: 0 };
  document.addEventListener('keydown', () => { window.heard.keys += 1; });
  for (const editor of document.querySelectorAll('mosaiko-editor'))
    for (const type of ['change', 'save'])
      editor.addEventListener(type, e => window.heard.events.push({ id: editor.id, type, name: e.detail.name ?? null, bytes: [...e.detail.bytes] }));
</script>
<script type="module" src="${script}"></script>
</body></html>
`;
}

// The host page with the element's module and wasm beside it, as `make web` builds them.
async function besideThePage(dir, src) {
  for (const f of ['mosaiko-editor.js', 'mosaiko-editor.wasm']) await cp(join(PAGE_DIR, f), join(dir, f));
  await writeFile(join(dir, 'index.html'), hostPage('mosaiko-editor.js', src));
}

// The npm package as `npm pack` gives it, unpacked into a project's node_modules; the tarball's file names.
async function packedPackage(project) {
  const packs = await tempDir('mosaiko-element-pack-');
  const { stdout } = await run('npm', ['pack', PACKAGE_DIR, '--pack-destination', packs, '--json'], { cwd: packs });
  const [{ filename, files }] = JSON.parse(stdout);
  const modules = join(project, 'node_modules', 'mosaiko-editor');
  await mkdir(modules, { recursive: true });
  await run('tar', ['-xzf', join(packs, filename), '-C', modules, '--strip-components=1']);
  return files.map(f => f.path).sort();
}

// The host page bundled by esbuild from the package, its one command: nothing copied beside the bundle.
async function bundledFromPackage(dir, src) {
  const project = await tempDir('mosaiko-element-project-');
  await packedPackage(project);
  await writeFile(join(project, 'host.js'), "import 'mosaiko-editor';\n");
  await run(ESBUILD, ['host.js', '--bundle', '--format=esm', '--log-level=warning', `--outfile=${join(dir, 'host.js')}`],
    { cwd: project });
  await writeFile(join(dir, 'index.html'), hostPage('host.js', src));
}

async function openHost(browser, url) {
  const page = await browser.newPage();
  await addPixelHelpers(page);
  await page.setViewport({ width: 1280, height: 1600 });
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => customElements.get('mosaiko-editor'), { timeout: READY_MS });
  await settled(page);
  return page;
}

const settled = page => page.evaluate(() => Promise.all([...document.querySelectorAll('mosaiko-editor')].map(e => e.settled())));

async function typeInto(page, id, keys) {
  await page.evaluate(which => document.getElementById(which).focus(), id);
  await pressKeys(page, keys);
  await settled(page);
}

// A click on grid cell (i, j) of an editor's display, which spans 10i to 10i + 10 each way.
async function clickCell(page, id, [i, j]) {
  const canvas = await page.evaluateHandle(which => document.getElementById(which).shadowRoot.querySelector('canvas'), id);
  const box = await canvas.boundingBox();
  const native = await canvas.evaluate(c => ({ w: c.width, h: c.height }));
  await page.mouse.click(box.x + (10 * i + 5) * box.width / native.w, box.y + (10 * j + 5) * box.height / native.h);
  await settled(page);
}

const heard = page => page.evaluate(() => window.heard);

const VARIANTS = [
  { name: 'the module beside the page', make: besideThePage },
  { name: 'the package bundled by esbuild', make: bundledFromPackage },
];

for (const variant of VARIANTS) {
  describe(`two editors on a host page: ${variant.name}`, () => {
    let launched, server, page, ship;
    // Everything typed into the editable editor so far.
    let typed = '';
    before(async () => {
      const work = await tempDir('mosaiko-element-desktop-');
      await desktopRun(PICTURE_KEYS, work);
      ship = await readFile(join(work, 'ship.GRA'));
      const dir = await tempDir('mosaiko-element-host-');
      await variant.make(dir, `data:application/octet-stream;name=SHIP.GRA;base64,${ship.toString('base64')}`);
      server = await startServer(dir);
      launched = await launchBrowser();
      page = await openHost(launched.browser, `${server.url}index.html`);
    });
    after(async () => {
      await launched?.close();
      server?.stop();
    });

    // The desktop's display after `keys`, on a disk holding the src's picture.
    async function desktopAfter(keys) {
      const dir = await tempDir('mosaiko-element-desktop-');
      await writeFile(join(dir, 'SHIP.GRA'), ship);
      return desktopScreenshot(page, keys, dir);
    }

    test('each editor shows what the desktop program shows after the same keys', async () => {
      const played = await desktopAfter(LOAD + PLAYED);
      assert.equal(compareImages(await canvasPixels(page, 'shown'), played), '', 'the read-only editor, as drawn');
      const canvas = await page.evaluateHandle(() => document.getElementById('shown').shadowRoot.querySelector('canvas'));
      assert.equal(compareImages(await shownPixels(page, canvas), played), '', 'the read-only editor, as shown');
      await typeInto(page, 'edited', DRAWN);
      await clickCell(page, 'edited', CLICKED);
      typed += `${DRAWN}<Click-${CLICKED[0]}-${CLICKED[1]}>`;
      assert.equal(compareImages(await canvasPixels(page, 'edited'), await desktopAfter(typed)), '', 'the editable one');
      assert.deepEqual(page.errors, []);
    });

    test("keys typed into one editor reach neither the other nor the host page's field", async () => {
      const played = await desktopAfter(LOAD + PLAYED);
      const keysBefore = (await heard(page)).keys;
      await typeInto(page, 'edited', MORE);
      typed += MORE;
      assert.equal(compareImages(await canvasPixels(page, 'edited'), await desktopAfter(typed)), '');
      assert.equal(compareImages(await canvasPixels(page, 'shown'), played), '', 'the other editor');
      assert.equal(await page.$eval('#field', f => f.value), '', 'the field');
      assert.equal((await heard(page)).keys, keysBefore, 'the host page heard none of them');

      // Clicked and typed into the read-only editor, and typed into the field: neither editor changes.
      await clickCell(page, 'shown', [3, 3]);
      await pressKeys(page, '5<Right>5');
      await settled(page);
      await page.focus('#field');
      await pressKeys(page, 'hello 5');
      await settled(page);
      assert.equal(await page.$eval('#field', f => f.value), 'hello 5');
      assert.equal(compareImages(await canvasPixels(page, 'shown'), played), '', 'the read-only editor');
      assert.equal(compareImages(await canvasPixels(page, 'edited'), await desktopAfter(typed)), '', 'the editable one');
    });

    test("a save hands over the bytes the desktop program saves, and a change the picture's .GRA", async () => {
      const saves = [{ keys: '<Alt-R>walk<Enter>', file: 'walk.GRA' }, { keys: '<Alt-S>walk<Enter>', file: 'walk.GFX' }];
      for (const { keys, file } of saves) {
        const before = (await heard(page)).events.length;
        await typeInto(page, 'edited', keys);
        typed += keys;
        const dir = await tempDir('mosaiko-element-save-');
        await desktopRun(typed, dir);
        const events = (await heard(page)).events.slice(before);
        assert.deepEqual(events.map(e => [e.id, e.type, e.name]), [['edited', 'save', file]]);
        assert.deepEqual(events[0].bytes, [...await readFile(join(dir, file))], file);
      }
      // The last change the editable editor told of is the picture the desktop saved as a .GRA.
      const all = (await heard(page)).events;
      const changes = all.filter(e => e.id === 'edited' && e.type === 'change');
      const dir = await tempDir('mosaiko-element-save-');
      await desktopRun(typed, dir);
      assert.deepEqual(changes.at(-1).bytes, [...await readFile(join(dir, 'walk.GRA'))]);
      assert.ok(!all.some(e => e.id === 'shown' && e.type === 'save'), 'the read-only editor saved nothing');
      assert.ok(all.some(e => e.id === 'shown' && e.type === 'change'), 'its keys changed its picture');
    });
  });
}

describe("the README's page", () => {
  test('embeds two editors, and the one that plays its keys shows what the desktop program shows', async () => {
    const readme = await readFile(new URL('../../README.md', import.meta.url), 'utf8');
    const section = readme.slice(readme.indexOf('## The editor in any page'));
    const html = /```html\n([^]*?)```/.exec(section)[1];
    const [, src] = /src="([^"]+)"/.exec(html);
    const [, keys] = /keys="([^"]+)"/.exec(html);
    const work = await tempDir('mosaiko-element-desktop-');
    await desktopRun(PICTURE_KEYS, work);
    const dir = await tempDir('mosaiko-element-readme-');
    for (const f of ['mosaiko-editor.js', 'mosaiko-editor.wasm']) await cp(join(PAGE_DIR, f), join(dir, f));
    await cp(join(work, 'ship.GRA'), join(dir, src));
    await writeFile(join(dir, 'index.html'), html);
    const server = await startServer(dir);
    const launched = await launchBrowser();
    try {
      const page = await openHost(launched.browser, `${server.url}index.html`);
      const shown = await page.evaluate(() => [...document.querySelectorAll('mosaiko-editor')].map(e => e.readOnly));
      assert.deepEqual(shown, [true, false]);
      const desktop = await tempDir('mosaiko-element-desktop-');
      await cp(join(work, 'ship.GRA'), join(desktop, src));
      const want = await desktopScreenshot(page, `<Alt-G>${src}<Enter>${keys}`, desktop);
      const id = await page.evaluate(() => { document.querySelector('mosaiko-editor').id = 'first'; return 'first'; });
      assert.equal(compareImages(await canvasPixels(page, id), want), '');
      assert.deepEqual(page.errors, []);
    } finally {
      await launched.close();
      server.stop();
    }
  });
});

describe('the npm package', () => {
  test('npm pack gives a tarball of the element, its wasm, its declarations and a README', async () => {
    const project = await tempDir('mosaiko-element-project-');
    const files = await packedPackage(project);
    assert.deepEqual(files, ['README.md', 'mosaiko-editor-inline.js', 'mosaiko-editor.d.ts', 'mosaiko-editor.js',
      'mosaiko-editor.wasm', 'package.json']);
    const unpacked = join(project, 'node_modules', 'mosaiko-editor');
    assert.deepEqual(await readFile(join(unpacked, 'mosaiko-editor.wasm')), await readFile(join(PAGE_DIR, 'mosaiko-editor.wasm')));
    assert.match(await readFile(join(unpacked, 'mosaiko-editor.d.ts'), 'utf8'), /'mosaiko-editor': MosaikoEditor/);
    assert.match(await readFile(join(unpacked, 'README.md'), 'utf8'), /<mosaiko-editor /);
    assert.ok((await readdir(unpacked)).length === files.length);
  });

  test("declares the element for a host page's TypeScript, its events and their details typed", async () => {
    const project = await tempDir('mosaiko-element-project-');
    await packedPackage(project);
    const host = (use, file) => writeFile(join(project, file), `import { MosaikoEditor } from 'mosaiko-editor';
const editor: MosaikoEditor = document.querySelector('mosaiko-editor')!;
editor.addEventListener('save', e => { const name: string = e.detail.name; const bytes: Uint8Array = e.detail.bytes; });
editor.addEventListener('change', e => { const pixels: Uint8Array = e.detail.pixels; });
const made: MosaikoEditor = document.createElement('mosaiko-editor');
${use}
`);
    const tsc = file => run(TSC, ['--noEmit', '--strict', '--target', 'es2020', '--moduleResolution', 'node',
      '--lib', 'es2020,dom', file], { cwd: project });
    await host('editor.settled().then(() => editor.files().map(f => f.name));', 'good.ts');
    await tsc('good.ts');
    // A detail the event does not have is a type error.
    await host('editor.addEventListener(\'save\', e => e.detail.pixels);', 'bad.ts');
    await assert.rejects(tsc('bad.ts'), e => /Property 'pixels' does not exist/.test(e.stdout));
  });
});

// A sprite link in the page's address: opened on load and on a change of the fragment as the desktop's `mosaiko
// LINK` opens it, the desktop's very files on the disk and in the browser's storage, nothing asked of the server
// with it; a bad link refused with nothing changed; and Copy link, whose address opens in a fresh browser to the
// same display and the same files as the page it was copied from.
import { before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import {
  DESKTOP, FIREFOX, canvasPixels, compareImages, desktopRun, desktopScreenshot, launchBrowser, openPage, pageFixture,
  reload, statusText, tempDir, typeScript,
} from './harness.js';

const run = promisify(execFile);

const fixture = pageFixture('mosaiko-web-link-address-');
let page, work, server;
before(async () => {
  ({ page, work, server } = await fixture.ready);
  if (!FIREFOX) {
    await page.browserContext().overridePermissions(new URL(server.url).origin,
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  }
  for (const [name, keys] of Object.entries(WALK)) await desktopRun(`${keys}<Alt-R>${name}<Enter>`, work);
  await putOnDisk(await Promise.all(NAMES.map(async name => ({ name, bytes: await desktopFile(name) }))));
});
beforeEach(() => reload(page));

// Three frames of a walk, each drawn and saved by the desktop program.
const WALK = {
  'WALK1.GRA': '1<Right>2<Down>3<Up><Left>',
  'WALK2.GRA': '4<Right><Right>5<Down>6<Up><Left><Left>',
  'WALK3.GRA': '7<Down><Down>8<Right>9<Up><Up><Left>',
};
const NAMES = Object.keys(WALK);
const load = name => `<Alt-G>${name}<Enter>`;
// Sixteen colours, none the machine's.
const PALETTE = Array.from({ length: 16 }, (_, n) => [n * 16 + 1, 255 - n * 8, n * 5].map(
  v => v.toString(16).padStart(2, '0')).join(''));

// The link `mosaiko convert --link` prints for the desktop's files.
async function desktopLink(files, extra = []) {
  const { stdout } = await run(DESKTOP, ['convert', '--link', server.url, ...extra, ...files], { cwd: work });
  return stdout.trim();
}
const fragmentOf = address => address.slice(address.indexOf('#') + 1);

const settled = tab => tab.evaluate(async () => {
  await window.mosaikoLinks.settled();
  await window.mosaiko.settled();
});

// Every file on the page's disk, name to bytes.
const diskFiles = (tab = page) => tab.evaluate(() => Object.fromEntries(Module.FS.readdir('/disk')
  .filter(n => Module.FS.isFile(Module.FS.stat(`/disk/${n}`).mode))
  .map(n => [n, [...Module.FS.readFile(`/disk/${n}`)]])));
const desktopFile = async name => [...await readFile(join(work, name))];

// Puts files on the disk and into the browser's storage, as the page's own upload does.
async function putOnDisk(files) {
  await page.evaluate(list => window.mosaiko.disk.upload(list.map(f => new File([Uint8Array.from(f.bytes)], f.name))),
    files);
  await page.evaluate(() => window.mosaiko.settled());
}

// The address's fragment changed on the running page, as a link pasted into the address bar changes it.
async function goToFragment(fragment) {
  await page.evaluate(f => new Promise(resolve => {
    window.addEventListener('hashchange', () => setTimeout(resolve), { once: true });
    location.hash = f;
  }), fragment);
  await settled(page);
}

// A canvas of the page as RGB.
async function canvasOf(tab, id) {
  const { width, height, rgb } = await tab.$eval(`#${id}`, c => {
    const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    return { width: c.width, height: c.height, rgb: window.mosaikoTest.rgbBase64(rgba) };
  });
  return { width, height, rgb: [...Buffer.from(rgb, 'base64')] };
}

// The animation preview: its speed, whether it plays, its frames' names, and each frame's pixels.
async function animation(tab, count) {
  const frames = [];
  const fps = Number(await tab.$eval('#fps', input => input.value));
  for (let k = 0; k < count; ++k) {
    await tab.evaluate(t => window.mosaikoViews.setClock(() => t), (k + 0.5) / fps);
    frames.push(await canvasOf(tab, 'animation'));
  }
  return {
    fps,
    playing: await tab.$eval('#animate', box => box.checked),
    names: await tab.evaluate(() => JSON.parse(Module.UTF8ToString(Module._mosaiko_views_sequence()))),
    frames,
  };
}

// What the page writes to the clipboard when a button is clicked.
async function copied(button) {
  await page.$eval('#status', s => { s.textContent = ''; });
  await page.click(button);
  await page.waitForFunction(() => /^Copied/.test(document.getElementById('status').textContent));
  return page.evaluate(() => navigator.clipboard.readText());
}

// A browser with a profile of its own opens the address.
async function inFreshBrowser(address, look) {
  const fresh = await launchBrowser();
  try {
    const tab = await openPage(fresh.browser, address);
    await settled(tab);
    return await look(tab);
  } finally {
    await fresh.close();
  }
}

describe('a sprite link in the page\'s address', () => {
  test('opens on load: the desktop\'s files under free names, in storage, the first loaded, the frames played, and no request carries it', async () => {
    await putOnDisk([{ name: 'LINK01.GRA', bytes: new Array(140).fill(0) }, { name: 'link02.gra', bytes: new Array(140).fill(7) }]);
    const address = await desktopLink(['WALK1.GRA', 'WALK2.GRA'], ['--fps', '6']);
    const pictures = fragmentOf(address).split('&')[0].slice('s='.length);
    const requests = [];
    server.requests.length = 0;
    // What goes out: the method (a GET has no body), the address without its fragment (puppeteer reports the
    // address it was given), and the headers.
    const tab = await openPage(page.browser(), address, t => t.on('request', r => requests.push(
      [r.method(), r.url().split('#')[0], ...Object.values(r.headers())].join('\n'))));
    try {
      await settled(tab);
      assert.equal(await statusText(tab), 'The link\'s pictures are on the disk as LINK03.GRA, LINK04.GRA; LINK03.GRA is loaded.');
      const walk = Object.fromEntries(await Promise.all(NAMES.map(async name => [name, await desktopFile(name)])));
      assert.deepEqual(await diskFiles(tab), {
        ...walk, 'LINK01.GRA': new Array(140).fill(0), 'link02.gra': new Array(140).fill(7),
        'LINK03.GRA': walk['WALK1.GRA'], 'LINK04.GRA': walk['WALK2.GRA'],
      });
      assert.equal(compareImages(await canvasPixels(tab), await desktopScreenshot(tab, load('WALK1.GRA'), work)), '');
      const shown = await animation(tab, 2);
      assert.deepEqual([shown.fps, shown.playing, shown.names], [6, true, ['LINK03.GRA', 'LINK04.GRA']]);
      assert.equal(await tab.evaluate(() => location.hash), '', 'the address keeps no fragment once it is read');
      assert.ok(requests.length > 0, 'the page\'s requests were seen');
      for (const r of requests) assert.ok(r.startsWith('GET\n') && !r.includes(pictures) && !r.includes('s='), r);
      for (const r of server.requests) assert.ok(!r.includes(pictures) && !r.includes('s='), r);
      await reload(tab);
      assert.deepEqual(Object.keys(await diskFiles(tab)).sort(), ['LINK01.GRA', 'LINK03.GRA', 'LINK04.GRA', ...NAMES, 'link02.gra'],
        'the files are in the browser\'s storage, and a reload opens no link');
    } finally {
      await tab.close();
    }
  });

  test('opens when the fragment changes, and its palette goes on the disk under a free name, is chosen as the sprite palette and goes into Copy link', async () => {
    await putOnDisk([{ name: 'link01.gpl', bytes: [...Buffer.from('not mine\n')] }]);
    const before = await diskFiles();
    const address = await desktopLink(['WALK3.GRA']);
    const names = new Set(Object.keys(before).map(n => n.toLowerCase()));
    const picture = ['LINK01.GRA', 'LINK02.GRA', 'LINK03.GRA', 'LINK04.GRA', 'LINK05.GRA'].find(n => !names.has(n.toLowerCase()));
    await goToFragment(`${fragmentOf(address)}&p=${PALETTE.join('').toUpperCase()}`);
    assert.equal(await statusText(page), `The link's pictures are on the disk as ${picture}; ${picture} is loaded. ` +
      'The link\'s sprite palette is on the disk as LINK02.GPL.');
    const after = await diskFiles();
    // The disk remembers its sprite palette in a file of its own.
    const remembered = Object.keys(before).includes('mosaiko-palette.txt') ? [] : ['mosaiko-palette.txt'];
    assert.deepEqual(Object.keys(after).sort(), [...Object.keys(before), picture, 'LINK02.GPL', ...remembered].sort());
    assert.equal(Buffer.from(after['mosaiko-palette.txt']).toString().trim(), 'LINK02.GPL');
    assert.deepEqual(after['link01.gpl'], before['link01.gpl']);
    assert.deepEqual(after[picture], await desktopFile('WALK3.GRA'));
    const colours = Buffer.from(after['LINK02.GPL']).toString().split('\n').slice(4, 20)
      .map(line => line.trim().split(/\s+/).slice(0, 3).map(v => Number(v).toString(16).padStart(2, '0')).join(''));
    assert.deepEqual(colours, PALETTE);
    assert.deepEqual(await page.evaluate(() => window.mosaikoLinks.palette()), PALETTE);
    assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, load('WALK3.GRA'), work)), '');
    assert.equal(await copied('#picture-link'), `${address}&p=${PALETTE.join('')}`);
    // With no sprite palette chosen, the link carries none.
    await page.evaluate(() => window.mosaikoSpritePalette.choose(''));
    assert.equal(await copied('#picture-link'), address);
  });

  test('that is bad opens nothing, changes nothing on the disk and says why on the status line', async () => {
    const walk = await desktopLink(['WALK1.GRA']);
    const frame = Buffer.from(fragmentOf(walk).slice('s='.length), 'base64url');
    await typeScript(page, load('WALK2.GRA'));
    const display = await canvasPixels(page);
    const before = await diskFiles();
    for (const [fragment, says] of [
      [`s=*${fragmentOf(walk).slice(3)}`, 'not base64url'],
      ['s=AAAA', 'not a whole number of .GRA files'],
      [`s=${Buffer.concat(new Array(17).fill(frame)).toString('base64url')}`, 'holds 17 pictures, and at most 16'],
      [`${fragmentOf(walk)}&p=${'zz'.repeat(48)}`, 'the palette\'s colour 0 is not six hexadecimal digits'],
      [`${fragmentOf(walk)}&p=${PALETTE.slice(1).join('')}`, 'the palette is 16 colours'],
      [`s=${'A'.repeat(8 * 1024)}`, 'over the 8192'],
    ]) {
      await goToFragment(fragment);
      const said = await statusText(page);
      assert.ok(said.startsWith('Cannot open the link: ') && said.includes(says), said);
      assert.deepEqual(await diskFiles(), before, says);
      assert.equal(compareImages(await canvasPixels(page), display), '', says);
    }
    await reload(page);
    assert.deepEqual(await diskFiles(), before, 'nothing reached the browser\'s storage');
  });

  test('that comes at a prompt or a question leaves it as it is, and its first picture loads once it is answered', async () => {
    const address = await desktopLink(['WALK3.GRA']);
    const desktop = await tempDir('mosaiko-web-link-prompt-');
    for (const name of ['WALK2.GRA', 'WALK3.GRA']) await writeFile(join(desktop, name), Buffer.from(await desktopFile(name)));
    for (const [what, asking, answer] of [
      ['a file-name prompt', '<Alt-R>AB', '<Enter>'],
      ['a yes/no question', '<Alt-R>WALK2<Enter>', 'n'],
    ]) {
      await reload(page);
      await typeScript(page, asking);
      const before = await diskFiles();
      await page.evaluate(f => { location.hash = f; }, fragmentOf(address));
      await page.waitForFunction(() => / waits for a command\.$/.test(document.getElementById('status').textContent));
      const after = await diskFiles();
      const added = Object.keys(after).filter(name => !(name in before));
      assert.equal(added.length, 1, `${what}: the link's file is on the disk at once`);
      const [picture] = added;
      assert.deepEqual(after[picture], await desktopFile('WALK3.GRA'), what);
      assert.equal(await statusText(page),
        `The link's pictures are on the disk as ${picture}; ${picture} is loaded once the editor waits for a command.`, what);
      assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, asking, desktop)), '',
        `${what}: left as it was`);
      await typeScript(page, answer);
      await settled(page);
      assert.equal(await statusText(page), `The link's pictures are on the disk as ${picture}; ${picture} is loaded.`, what);
      assert.equal(compareImages(await canvasPixels(page),
        await desktopScreenshot(page, asking + answer + load('WALK3.GRA'), desktop)), '', `${what}: answered, then loaded`);
    }
  });
});

describe('Copy link', () => {
  // Each starts with no sprite palette chosen, whatever an earlier test chose, so its link carries none.
  beforeEach(() => page.evaluate(() => window.mosaikoSpritePalette.choose('')));

  test('of the picture is the converter\'s link of it; a fresh browser opens it to the same display and the same file', async () => {
    // Back where it started, on a colour of the picture's, the cursor is as a load leaves it.
    await typeScript(page, '5<Right>c<Down>e<Right>a<Up><Left><Left>5');
    const display = await canvasPixels(page);
    const address = await copied('#picture-link');
    assert.equal(await statusText(page), 'Copied the link to the picture.');
    await typeScript(page, '<Alt-R>COPIED<Enter>');
    const saved = (await diskFiles())['COPIED.GRA'];
    await writeFile(join(work, 'COPIED.GRA'), Uint8Array.from(saved));
    assert.equal(address, await desktopLink(['COPIED.GRA']), 'no p= without a palette');
    const { shown, files } = await inFreshBrowser(address, async tab => ({
      shown: await canvasPixels(tab), files: await diskFiles(tab),
    }));
    assert.equal(compareImages(shown, display), '');
    assert.deepEqual(files, { 'LINK01.GRA': saved });
  });

  test('of the animation is its frames at its speed; a fresh browser opens it to the same display, files and animation', async () => {
    await typeScript(page, load('WALK1.GRA'));
    await page.$eval('#fps', input => {
      input.value = '5';
      input.dispatchEvent(new Event('change'));
    });
    await page.$eval('#animate', box => {
      box.checked = true;
      box.dispatchEvent(new Event('change'));
    });
    const display = await canvasPixels(page);
    const shown = await animation(page, NAMES.length);
    const address = await copied('#animation-link');
    assert.equal(await statusText(page), 'Copied the link to the animation\'s 3 frames at 5 a second.');
    assert.equal(address, await desktopLink(NAMES, ['--fps', '5']));
    const opened = await inFreshBrowser(address, async tab => ({
      display: await canvasPixels(tab), files: await diskFiles(tab), animation: await animation(tab, NAMES.length),
    }));
    assert.equal(compareImages(opened.display, display), '');
    assert.deepEqual(opened.files, {
      'LINK01.GRA': await desktopFile('WALK1.GRA'), 'LINK02.GRA': await desktopFile('WALK2.GRA'),
      'LINK03.GRA': await desktopFile('WALK3.GRA'),
    });
    assert.deepEqual([opened.animation.fps, opened.animation.playing, opened.animation.names],
      [5, true, ['LINK01.GRA', 'LINK02.GRA', 'LINK03.GRA']]);
    opened.animation.frames.forEach((frame, k) => assert.equal(compareImages(frame, shown.frames[k]), '', `frame ${k + 1}`));
  });

  test('of the animation at a speed between whole frames a second gives the nearest, and says so', async () => {
    await typeScript(page, load('WALK1.GRA'));
    await page.$eval('#fps', input => {
      input.value = '2.5';
      input.dispatchEvent(new Event('change'));
    });
    assert.equal(await copied('#animation-link'), await desktopLink(NAMES, ['--fps', '3']));
    assert.equal(await statusText(page),
      'Copied the link to the animation\'s 3 frames at 3 a second (a link gives whole frames a second).');
  });

  test('of more frames than a link holds copies nothing and says why', async () => {
    const frame = await desktopFile('WALK1.GRA');
    await putOnDisk(Array.from({ length: 17 }, (_, k) => ({ name: `RUN${String(k + 1).padStart(2, '0')}.GRA`, bytes: frame })));
    await typeScript(page, load('RUN01.GRA'));
    const before = await copied('#picture-link');
    await page.click('#animation-link');
    assert.equal(await statusText(page), 'No link was made: the animation has 17 frames, and a link holds at most 16.');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), before);
  });
});


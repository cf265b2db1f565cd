// The page's side of a sprite link, through the function its bridge exports: the fragment `mosaiko convert --link`
// prints puts the desktop's very files onto the page's disk under free names, and the first loads as on the desktop;
// a bad link writes nothing and says why.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import {
  DESKTOP, canvasPixels, compareImages, desktopRun, desktopScreenshot, pageFixture, tempDir, typeScript,
} from './harness.js';

const run = promisify(execFile);

const fixture = pageFixture('mosaiko-web-link-');
let page;
before(async () => ({ page } = await fixture.ready));

const PICTURES = '5<Right>c<Down>e<Alt-R>a<Enter>9<Down><Down>3<Alt-R>b<Enter><Alt-Q>yn';

// The pictures the desktop saved, and the link the converter prints for them.
async function desktopLink() {
  const dir = await tempDir('mosaiko-web-link-desktop-');
  await desktopRun(PICTURES, dir);
  const { stdout } = await run(DESKTOP, ['convert', '--link', 'https://example.org/m/', '--fps', '6', 'a.GRA', 'b.GRA'],
    { cwd: dir });
  return { dir, link: stdout.trim() };
}

// What the page's bridge answers for the fragment, called as the page calls the host outside the program.
async function openLink(fragment) {
  return JSON.parse(await page.evaluate(text => {
    const top = Module.stackSave();
    try {
      return Module.UTF8ToString(Module._mosaiko_open_link(Module.allocateUTF8OnStack(text)));
    } finally {
      Module.stackRestore(top);
    }
  }, fragment));
}

const diskNames = () => page.evaluate(() => Module.FS.readdir('/disk').filter(n => n !== '.' && n !== '..').sort());
const diskFile = name => page.evaluate(n => [...Module.FS.readFile(`/disk/${n}`)], name);

describe('a sprite link on the page', () => {
  test('puts the desktop\'s files under free names, and the first loads as the desktop loads it', async () => {
    const { dir, link } = await desktopLink();
    await page.evaluate(() => {
      Module.FS.writeFile('/disk/LINK01.GRA', new Uint8Array(140));
      Module.FS.writeFile('/disk/link02.gra', new Uint8Array(140).fill(7));
    });
    const answer = await openLink(link.slice(link.indexOf('#')));
    assert.deepEqual(answer, { files: ['LINK03.GRA', 'LINK04.GRA'], fps: 6, palette: null });
    assert.deepEqual(await diskNames(), ['LINK01.GRA', 'LINK03.GRA', 'LINK04.GRA', 'link02.gra']);
    assert.deepEqual(await diskFile('LINK01.GRA'), new Array(140).fill(0));
    assert.deepEqual(await diskFile('link02.gra'), new Array(140).fill(7));
    assert.deepEqual(await diskFile('LINK03.GRA'), [...await readFile(join(dir, 'a.GRA'))]);
    assert.deepEqual(await diskFile('LINK04.GRA'), [...await readFile(join(dir, 'b.GRA'))]);
    await typeScript(page, '<Alt-G>LINK03.GRA<Enter>');
    assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, '<Alt-G>a<Enter>', dir)), '');
  });

  test('that is bad writes nothing and says why', async () => {
    const { link } = await desktopLink();
    const fragment = link.slice(link.indexOf('#') + 1);
    const before = await diskNames();
    for (const [bad, says] of [
      [fragment.replace('s=', 's=*'), 'not base64url'],
      [fragment.replace('&fps=6', '&fps=0'), 'fps is a number from 1 to 100'],
      [`${fragment}&p=123`, 'the palette is 16 colours'],
      ['s=AAAA', 'not a whole number of .GRA files'],
    ]) {
      const answer = await openLink(bad);
      assert.ok(answer.error?.startsWith('cannot open the link: ') && answer.error.includes(says), answer.error);
      assert.deepEqual(await diskNames(), before);
    }
  });
});

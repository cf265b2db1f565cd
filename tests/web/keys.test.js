// Every key the editor uses reaches it from the browser's keyboard, in Chromium and in Firefox (which keeps Alt, F3
// and Alt with a letter for its menus and its find bar unless the page stops it), against the desktop's run of the
// same key script.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { BROWSER, canvasPixels, compareImages, desktopScreenshot, pageFixture, reload, tempDir, typeScript } from './harness.js';

const fixture = pageFixture('mosaiko-web-keys-');
let page;
before(async () => ({ page } = await fixture.ready));

const range = (from, to) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

// Each run of steps starts from a fresh boot; after each step the display
// is compared with the desktop's after all the steps so far.
const RUNS = [
  { name: 'the colour keys in both cases and the cursor keys', steps: [
    [...'0123456789ABCDEF'].join('<Right>'), '<Down>a<Down>b<Down>c<Down>d<Down>e<Down>f',
    '<Left>|5~6`7<Up>8', ...[...'ABCDEF'].map(c => `<Down>${c.toLowerCase()}`)] },
  { name: 'the function keys alone and with Shift', steps: [
    '5<Right>A<Right>C', ...range(1, 10).map(n => `<F${n}>`), ...range(1, 5).map(n => `<Shift-F${n}>`)] },
  { name: 'the Alt commands with their names, answers and Backspace', steps: [
    '3<Right>9<Down>E', '<Alt-P>', '<Alt-D>1c', '<Alt-T>', '<Alt-R>kez<Backspace>y<Enter>', '<Alt-B>',
    '<Alt-G>key<Enter>', '<Alt-S>key<Enter>', '<Alt-R>key<Enter>y', '<Alt-L>key<Enter>', '<Alt-A>key<Enter>',
    '<Alt-M>key<Enter>', '<Alt-C>key<Enter>', '<Alt-Q>n', '<Ctrl-Break>'] },
];

describe(`every key the editor uses, in ${BROWSER}`, () => {
  for (const { name, steps } of RUNS) {
    test(name, async () => {
      await reload(page);
      await page.evaluate(() => {
        window.keysLeftToTheBrowser = [];
        const note = e => {
          if (!e.defaultPrevented && (e.type === 'keydown' || e.key === 'Alt')) window.keysLeftToTheBrowser.push(`${e.type} ${e.key}`);
        };
        window.addEventListener('keydown', note);
        window.addEventListener('keyup', note);
      });
      let script = '';
      for (const step of steps) {
        script += step;
        await typeScript(page, step);
        const want = await desktopScreenshot(page, script, await tempDir('mosaiko-web-keys-desktop-'));
        assert.equal(compareImages(await canvasPixels(page), want), '', script);
      }
      // Shift and Control alone are not the editor's; every other key is.
      const left = await page.evaluate(() => window.keysLeftToTheBrowser);
      assert.deepEqual(left.filter(k => !/ (Shift|Control)$/.test(k)), [], 'the browser acts on none of them');
    });
  }
});

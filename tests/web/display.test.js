// The page in a headless browser shows what the desktop program shows for the same keys, and ends and restarts like it.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  FIREFOX, canvasPixels, compareImages, decodePng, desktopScreenshot, downloadBy, pageFixture, reload, settle, shownPixels, statusText,
  tempDir, typeScript, withBrushMark,
} from './harness.js';

const fixture = pageFixture('mosaiko-web-display-');
let page, work;
before(async () => ({ page, work } = await fixture.ready));

// Each starts from a fresh boot of the page's machine.
const SCREENS = [
  { name: 'the editing screen at the start', keys: '' },
  { name: 'painting and moving the cursor round the edges', keys: '<Right>5<Down>A<Left><Left>c<Up><Up>F' },
  { name: 'palette rotations, with Shift too', keys: '3<F3><Shift-F2>' },
  { name: 'a palette rotation with F5', keys: '1<F5>' },
  { name: 'the text screen of the word-array save', keys: '<Right>7<Alt-A>' },
  { name: 'a file name being typed in the message area', keys: '<Alt-R>ab<Backspace>c' },
  { name: 'the exit question', keys: '9<Alt-Q>' },
  { name: 'Alt-D asking for a palette register', keys: '<Alt-D>' },
];

describe('the display', () => {
  for (const { name, keys } of SCREENS) {
    test(name, async () => {
      await reload(page);
      await typeScript(page, keys);
      const want = await desktopScreenshot(page, keys, work);
      assert.equal(compareImages(await canvasPixels(page), want), '', 'the canvas as drawn');
      assert.equal(compareImages(await shownPixels(page), await withBrushMark(page, want)), '',
        'the canvas as shown, scaled back, the brush\u2019s swatch marked over it');
    });
  }

  test('the screenshot button downloads it as a PNG at its native size', async () => {
    for (const keys of ['<Down>6<F2>', '<Alt-C>']) {
      await reload(page);
      await typeScript(page, keys);
      const dir = await tempDir('mosaiko-web-shot-');
      const bytes = await downloadBy(page, () => page.click('#screenshot'), 'mosaiko-001.png', dir);
      assert.equal(compareImages(await decodePng(page, bytes), await desktopScreenshot(page, keys, work)), '', keys);
    }
  });

  test('is shown 4:3 and as large as the page allows', async () => {
    await reload(page);
    const { box } = await shownPixels(page);
    const stage = await page.$eval('#stage', s => s.getBoundingClientRect().toJSON());
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `${box.width} x ${box.height}`);
    assert.ok(box.width >= stage.width - 1 || box.height >= stage.height - 1, 'fills the stage one way');
  });
});

describe('the keyboard', () => {
  test('keys the PC did not have change nothing and break nothing', async () => {
    await reload(page);
    // WebDriver BiDi has no Print Screen, menu, Num Lock or Caps Lock key.
    const noBidiKey = ['PrintScreen', 'ContextMenu', 'NumLock', 'CapsLock'];
    for (const key of ['F11', 'F12', 'PrintScreen', 'ContextMenu', 'NumLock', 'CapsLock', 'Shift', 'Meta'])
      if (!(FIREFOX && noBidiKey.includes(key))) await page.keyboard.press(key);
    await page.evaluate(() => {
      for (const init of [{ key: 'é', code: 'Quote' }, { key: 'Dead', code: 'BracketLeft' },
        { key: 'Unidentified', code: '' }, { key: '€', code: 'KeyE', altKey: true, ctrlKey: true }])
        window.dispatchEvent(new KeyboardEvent('keydown', init));
    });
    await typeScript(page, '<Right>4');
    assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, '<Right>4', work)), '');
    assert.deepEqual(page.errors, []);
  });

  test('the browser does not act on the keys the editor takes', async () => {
    await reload(page);
    const prevented = await page.evaluate(() => {
      const cases = [{ key: 'F1' }, { key: 'F5' }, { key: 'F10', shiftKey: true }, { key: 'r', code: 'KeyR', altKey: true },
        { key: 'Tab' }, { key: 'ArrowDown' }, { key: 'Backspace' }, { key: 'Alt', altKey: true },
        { key: 'F12' }, { key: 'r', code: 'KeyR', metaKey: true }];
      return cases.map(init => {
        const e = new KeyboardEvent('keydown', { ...init, cancelable: true });
        window.dispatchEvent(e);
        return [init.key, e.defaultPrevented];
      });
    });
    assert.deepEqual(prevented, [['F1', true], ['F5', true], ['F10', true], ['r', true], ['Tab', true], ['ArrowDown', true],
      ['Backspace', true], ['Alt', true], ['F12', false], ['r', false]]);
  });
});

describe('the end of the program', () => {
  const ENDINGS = [
    { name: 'Ctrl-Break', keys: '5<Ctrl-Break>', says: /stopped with Ctrl-Break/ },
    { name: 'the exit command', keys: '<Alt-Q>yn', says: /ended \(exit command\)/ },
  ];
  for (const { name, keys, says } of ENDINGS) {
    test(`after ${name} the page says so and starts the program again`, async () => {
      await reload(page);
      await typeScript(page, keys);
      assert.equal(await page.$eval('body', b => b.dataset.state), 'ended');
      assert.match(await statusText(page), says);
      assert.equal(await page.$eval('#ended', e => e.hidden), false);
      assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, keys, work)), '',
        'the display as the program left it');
      await page.click('#restart');
      await settle(page);
      assert.equal(await page.$eval('#ended', e => e.hidden), true);
      await typeScript(page, '<Down>8');
      assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, '<Down>8', work)), '');
    });
  }
});

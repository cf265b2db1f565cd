// What a page audit checks first, in the browser the tests run: a title, a description and a language; a name for
// every control; text in the panel that passes WCAG AA contrast; and the whole page working from the keyboard alone.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  canvasPixels, compareImages, desktopScreenshot, downloadBy, pageFixture, reload, tempDir, typeScript,
} from './harness.js';

const fixture = pageFixture('mosaiko-web-basics-');
let page, work;
before(async () => ({ page, work } = await fixture.ready));

// WCAG 2's contrast ratio: 4.5 for text, 3 for large text (24 px, or
// 18.66 px in bold).
const AA = { text: 4.5, large: 3 };

describe('the page', () => {
  test('has a title, a description and its language', async () => {
    const head = await page.evaluate(() => ({
      title: document.title, lang: document.documentElement.lang,
      description: document.querySelector('meta[name="description"]')?.content ?? '',
    }));
    assert.equal(head.title, 'Mosaiko');
    assert.equal(head.lang, 'en');
    assert.ok(head.description.length > 40, head.description);
  });

  test('names every control, shown or not', async () => {
    const unnamed = await page.$$eval('button, input, select, textarea, a[href], canvas[tabindex]', controls =>
      controls.filter(c => {
        const named = (c.getAttribute('aria-label') || '').trim() || (c.labels && [...c.labels].some(l => l.textContent.trim())) ||
          (c.tagName !== 'INPUT' && c.textContent.trim());
        return !named;
      }).map(c => c.outerHTML.slice(0, 80)));
    assert.deepEqual(unnamed, []);
  });

  test('gives no two of its elements the same id, once the program has drawn the panel\'s sections', async () => {
    await typeScript(page, '1<Alt-R>pic<Enter>');
    const ids = await page.$$eval('[id]', elements => elements.map(e => e.id));
    assert.ok(ids.includes('export-scale') && ids.includes('export-sheet'), 'both exports are on the page');
    const twice = ids.filter((id, k) => ids.indexOf(id) !== k);
    assert.deepEqual(twice, []);
  });

  test('the panel\'s text passes WCAG AA contrast', async () => {
    await typeScript(page, '<Alt-R>pic<Enter>');
    const texts = await page.$$eval('#panel *', (elements, aa) => {
      const rgba = css => css.match(/[\d.]+/g).map(Number);
      const channel = c => (c /= 255) <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      const luminance = ([r, g, b]) => 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
      // The colour behind an element: the first ancestor's that is not
      // transparent (the page's are all opaque).
      const behind = el => {
        for (let at = el; at; at = at.parentElement) {
          const colour = rgba(getComputedStyle(at).backgroundColor);
          if (colour.length < 4 || colour[3] > 0) return colour;
        }
        return [255, 255, 255];
      };
      return elements.filter(el => el.getClientRects().length &&
        [...el.childNodes].some(n => n.nodeType === Node.TEXT_NODE && n.textContent.trim()))
        .map(el => {
          const style = getComputedStyle(el);
          const [l1, l2] = [luminance(rgba(style.color)), luminance(behind(el))].sort((a, b) => b - a);
          const size = parseFloat(style.fontSize), bold = parseInt(style.fontWeight, 10) >= 700;
          const large = size >= 24 || (bold && size >= 18.66);
          return { text: el.textContent.trim().slice(0, 30), ratio: (l1 + 0.05) / (l2 + 0.05), need: large ? aa.large : aa.text };
        });
    }, AA);
    assert.ok(texts.length > 10, `${texts.length} texts in the panel`);
    const failing = texts.filter(t => t.ratio < t.need).map(t => `${t.text}: ${t.ratio.toFixed(2)} < ${t.need}`);
    assert.deepEqual(failing, []);
  });

  test('works with the keyboard alone: Shift+Tab leaves the display, a button pressed gives the keys back', async () => {
    await reload(page);
    await typeScript(page, '<Right>5');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'upload');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screenshot');
    const dir = await tempDir('mosaiko-web-basics-shot-');
    await downloadBy(page, () => page.keyboard.press('Enter'), 'mosaiko-001.png', dir);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await typeScript(page, '<Down>A');
    assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, '<Right>5<Down>A', work)), '',
      'the Enter on the button was not the program\'s');
  });
});

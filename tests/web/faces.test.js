// The studio's file actions on the page, row by row from the table the window's test reads too
// (tests/faces/studio_actions.json): each row's files on an otherwise empty disk, its action done with the page's
// own controls (a drop, or a shelf item's button), its question answered, then the question's words, the message
// shown and the disk's files are the row's.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { DESKTOP, pageFixture, statusText, tempDir } from './harness.js';

const run = promisify(execFile);
const TABLE = join(dirname(fileURLToPath(import.meta.url)), '..', 'faces', 'studio_actions.json');
const { rows } = JSON.parse(await readFile(TABLE, 'utf8'));

const fixture = pageFixture('mosaiko-web-faces-');
let page;
before(async () => ({ page } = await fixture.ready));

const settled = () => page.evaluate(async () => {
  await window.mosaikoShelf.settled();
  await window.mosaiko.settled();
});

// A one-colour .GRA, as the desktop's converter makes it of a PNG of that
// colour in the colours its --palette-out gives.
const graCache = new Map();
async function graOfColour(colour) {
  if (graCache.has(colour)) return graCache.get(colour);
  const dir = await tempDir('mosaiko-web-faces-gra-');
  await run(DESKTOP, ['convert', '--palette-out', join(dir, 'machine.hex')]);
  const hex = (await readFile(join(dir, 'machine.hex'), 'utf8')).split(/\s+/).filter(Boolean)[colour];
  const png = await page.evaluate(async rgb => {
    const canvas = new OffscreenCanvas(16, 16);
    const context = canvas.getContext('2d');
    context.fillStyle = `#${rgb}`;
    context.fillRect(0, 0, 16, 16);
    const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer());
    return btoa(String.fromCharCode(...bytes));
  }, hex);
  await writeFile(join(dir, 'one.png'), Buffer.from(png, 'base64'));
  await run(DESKTOP, ['convert', join(dir, 'one.png'), join(dir, 'one.GRA')]);
  const gra = await readFile(join(dir, 'one.GRA'));
  graCache.set(colour, gra);
  return gra;
}

// The disk holds these files (name: bytes) and nothing else, kept and shown.
async function diskOf(files) {
  await page.evaluate(async list => {
    for (const name of Module.FS.readdir('/disk')) {
      if (name !== '.' && name !== '..') Module.FS.unlink(`/disk/${name}`);
    }
    for (const [name, bytes] of list) Module.FS.writeFile(`/disk/${name}`, Uint8Array.from(bytes));
    await window.mosaiko.disk.changed();
  }, Object.entries(files).map(([name, bytes]) => [name, [...bytes]]));
  await settled();
  await page.waitForFunction(names => {
    const shown = [...document.querySelectorAll('#shelf li[data-name]')].map(li => li.dataset.name).sort();
    return JSON.stringify(shown) === JSON.stringify(names);
  }, {}, Object.keys(files).sort());
}

async function diskNow() {
  const files = await page.evaluate(() => Module.FS.readdir('/disk').filter(n => n !== '.' && n !== '..').sort()
    .map(n => [n, [...Module.FS.readFile(`/disk/${n}`)]]));
  return Object.fromEntries(files.map(([n, bytes]) => [n, Buffer.from(bytes)]));
}

// Answers the shelf's own question yes (with `name` typed first, when given)
// or no; gives its text.
async function answerShelf(yes, name) {
  await page.waitForSelector('#shelf-question[open]');
  const question = await page.$eval('#shelf-question-text', p => p.textContent);
  if (name !== undefined) await page.$eval('#shelf-question-name', (input, n) => { input.value = n; }, name);
  await page.$eval(yes ? '#shelf-question-yes' : '#shelf-question-no', b => b.click());
  return question;
}

// The files a drop row drops, each a name and a colour, in the drop's order.
const droppedFiles = row => row.files ?? [[row.file, row.colour]];

// Drops the row's files on the page; the browser's own question before a
// replace is answered as the row says. Gives the questions asked.
async function drop(row) {
  const asked = [];
  const answer = async dialog => {
    asked.push(dialog.message());
    await (row.answer === 'yes' ? dialog.accept() : dialog.dismiss());
  };
  page.on('dialog', answer);
  try {
    const files = [];
    for (const [name, colour] of droppedFiles(row)) files.push([name, [...(await graOfColour(colour))]]);
    await page.evaluate(list => {
      const transfer = new DataTransfer();
      for (const [name, bytes] of list) transfer.items.add(new File([Uint8Array.from(bytes)], name));
      document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, files);
    await page.waitForFunction(() => /Uploaded|Not uploaded/.test(document.getElementById('status').textContent));
  } finally {
    page.off('dialog', answer);
  }
  return asked;
}

// A shelf item's Duplicate, Rename or Delete: the name asked for is given,
// then the studio's question is answered. Gives the questions after the name.
async function shelfAction(row) {
  await page.$eval(`#shelf li[data-name="${row.file}"] button[data-op="${row.do}"]`, b => b.click());
  if (row.do !== 'delete') await answerShelf(true, row.to);
  const asked = [];
  if (row.question !== '') asked.push(await answerShelf(row.answer === 'yes'));
  await page.waitForFunction(() => window.mosaikoShelf.idle() && document.getElementById('status').textContent !== '');
  return asked;
}

describe('the table of file actions the window carries out too', () => {
  for (const row of rows) {
    test(row.case, async () => {
      const files = {};
      for (const [name, colour] of Object.entries(row.disk)) files[name] = await graOfColour(colour);
      await diskOf(files);
      await page.$eval('#status', s => { s.textContent = ''; });
      const asked = row.do === 'drop' ? await drop(row) : await shelfAction(row);
      await settled();
      assert.deepEqual(asked, row.question === '' ? [] : [row.question], 'the question');
      assert.equal(await statusText(page), row.said);
      const want = {};
      for (const [name, colour] of Object.entries(row.after)) want[name] = await graOfColour(colour);
      assert.deepEqual(await diskNow(), want);
    });
  }
});

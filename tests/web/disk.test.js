// The page's disk in a headless browser: saving, downloads, reloads, uploads, a full browser storage and the whole
// disk as a zip, against the desktop program.
import { before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import {
  canvasPixels, compareImages, desktopRun, desktopScreenshot, desktopScreenshotOnFullDisk, download, downloadBy,
  dropFiles, listedFiles, pageFixture, refuseStorageWrites, reload, statusText, tempDir, typeScript, uploadFiles,
} from './harness.js';

const run = promisify(execFile);

const PICTURE = '<Right>5<Down>A<Right>c<Down><Down>E';
const MANY_PICTURES = 1000;
const SAVE = `${PICTURE}<Alt-R>pic<Enter>`;

const fixture = pageFixture('mosaiko-web-disk-');
let page;
before(async () => ({ page } = await fixture.ready));

// The desktop's disk after the same keys: a directory of its own.
async function desktopDisk(keys) {
  const dir = await tempDir('mosaiko-web-desktop-');
  await desktopRun(keys, dir);
  return dir;
}

async function sameScreenAsDesktop(keys, dir) {
  assert.equal(compareImages(await canvasPixels(page), await desktopScreenshot(page, keys, dir)), '');
}

describe('a saved picture', () => {
  test('is in the file list and downloads byte for byte as the desktop saves it', async () => {
    await typeScript(page, SAVE);
    assert.deepEqual(await listedFiles(page), ['pic.GRA']);
    const desktop = await desktopDisk(SAVE);
    const downloaded = await download(page, 'pic.GRA', await tempDir('mosaiko-web-download-'));
    assert.deepEqual(downloaded, await readFile(join(desktop, 'pic.GRA')));
  });

  test('is still on the disk after a reload and loads back', async () => {
    await reload(page);
    assert.deepEqual(await listedFiles(page), ['pic.GRA']);
    await typeScript(page, '<Alt-G>pic<Enter>');
    await sameScreenAsDesktop('<Alt-G>pic<Enter>', await desktopDisk(SAVE));
  });

  test('a full browser storage gives the Disk Write report and keeps the old file', async () => {
    await reload(page);
    const before = await download(page, 'pic.GRA', await tempDir('mosaiko-web-download-'));
    const keys = '<Alt-B><Alt-R>pic<Enter>y';
    await refuseStorageWrites(page, true);
    try {
      await typeScript(page, keys);
      const want = await desktopScreenshotOnFullDisk(page, keys, await desktopDisk(SAVE));
      assert.equal(compareImages(await canvasPixels(page), want), '');
    } finally {
      await refuseStorageWrites(page, false);
    }
    assert.deepEqual(await listedFiles(page), ['pic.GRA']);
    assert.deepEqual(await download(page, 'pic.GRA', await tempDir('mosaiko-web-download-')), before);
    await reload(page);
    assert.deepEqual(await download(page, 'pic.GRA', await tempDir('mosaiko-web-download-')), before);
  });

  test('a save the page was closed in the middle of leaves nothing behind', async () => {
    await reload(page);
    // What the storage holds when the page goes between a save's flush and
    // its rename: the old file and the new one under its temporary name.
    await page.evaluate(() => new Promise(done => {
      Module.FS.writeFile('/disk/.mosaiko-1-1.tmp', new Uint8Array(140));
      Module.FS.syncfs(false, done);
    }));
    await reload(page);
    assert.deepEqual(await page.evaluate(() => Module.FS.readdir('/disk').filter(n => n.startsWith('.mosaiko'))), []);
    await reload(page);
    assert.deepEqual(await page.evaluate(() => Module.FS.readdir('/disk').filter(n => n.startsWith('.mosaiko'))), []);
    assert.deepEqual(await listedFiles(page), ['pic.GRA']);
  });
});

describe('an uploaded file', () => {
  beforeEach(() => reload(page));

  test('loads as the desktop loads it', async () => {
    const desktop = await desktopDisk('<Left>9<Up>B<Alt-R>icon<Enter>');
    await uploadFiles(page, [join(desktop, 'icon.GRA')]);
    assert.match(await statusText(page), /Uploaded icon\.GRA\./);
    assert.ok((await listedFiles(page)).includes('icon.GRA'));
    await typeScript(page, '<Alt-G>icon<Enter>');
    await sameScreenAsDesktop('<Alt-G>icon<Enter>', desktop);
  });

  test('that the editor cannot load gets its own error report', async () => {
    const dir = await tempDir('mosaiko-web-bad-');
    await writeFile(join(dir, 'bad.GRA'), Buffer.from([64, 0, 16, 0, 1, 2, 3]));
    await uploadFiles(page, [join(dir, 'bad.GRA')]);
    await typeScript(page, '<Alt-G>bad<Enter>');
    await sameScreenAsDesktop('<Alt-G>bad<Enter>', dir);
  });

  test('with a name too long to type is cut to one the prompt takes, and loads by it', async () => {
    const desktop = await desktopDisk('<Down>3<Alt-R>long<Enter>');
    await dropFiles(page, [{ name: 'My Sprite Picture.GRA', bytes: await readFile(join(desktop, 'long.GRA')) }]);
    assert.match(await statusText(page), /Uploaded My Sprite Picture\.GRA as My Sprite\.GRA\./);
    assert.ok((await listedFiles(page)).includes('My Sprite.GRA'));
    await typeScript(page, '<Alt-G>My Sprite<Enter>');
    await sameScreenAsDesktop('<Alt-G>long<Enter>', desktop);
  });

  test('that the browser cannot store is taken off the disk again and said so', async () => {
    await refuseStorageWrites(page, true);
    try {
      await dropFiles(page, [{ name: 'full.GRA', bytes: Buffer.alloc(140, 0x22) }]);
    } finally {
      await refuseStorageWrites(page, false);
    }
    assert.match(await statusText(page), /Not uploaded: full\.GRA \(the browser's storage is full\)/);
    assert.ok(!(await listedFiles(page)).includes('full.GRA'));
  });

  test('whose name the disk already has (in any case) is not put on it unless the user agrees', async () => {
    const before = await download(page, 'pic.GRA', await tempDir('mosaiko-web-download-'));
    const dialogs = [];
    const answer = async dialog => { dialogs.push(dialog.message()); await dialog.dismiss(); };
    page.on('dialog', answer);
    await dropFiles(page, [{ name: 'PIC.gra', bytes: Buffer.alloc(140, 0x11) }]);
    page.off('dialog', answer);
    assert.equal(dialogs.length, 1);
    assert.match(dialogs[0], /already has pic\.GRA/);
    assert.match(await statusText(page), /Not uploaded: PIC\.gra \(the disk already has pic\.GRA\)/);
    assert.ok(!(await listedFiles(page)).includes('PIC.gra'));
    assert.deepEqual(await download(page, 'pic.GRA', await tempDir('mosaiko-web-download-')), before);

    const agree = async dialog => { await dialog.accept(); };
    page.on('dialog', agree);
    await dropFiles(page, [{ name: 'PIC.gra', bytes: Buffer.alloc(140, 0x11) }]);
    page.off('dialog', agree);
    assert.equal(await statusText(page), 'Uploaded PIC.gra as pic.GRA.');
    const files = await listedFiles(page);
    assert.ok(files.includes('pic.GRA') && !files.includes('PIC.gra'), `under the disk's own spelling: ${files.join(', ')}`);
    assert.deepEqual(await download(page, 'pic.GRA', await tempDir('mosaiko-web-download-')), Buffer.alloc(140, 0x11));
  });
});

describe('files uploaded one after another', () => {
  test('are asked about when their name reaches a file the same drop or the editor put on the disk since', async () => {
    await reload(page);
    const dialogs = [];
    const answer = async dialog => { dialogs.push(dialog.message()); await dialog.dismiss(); };
    page.on('dialog', answer);
    try {
      await dropFiles(page, [{ name: 'first.GRA', bytes: Buffer.alloc(140, 0x11) }]);
      await typeScript(page, '<Alt-R>kite<Enter>');
      await dropFiles(page, [{ name: 'KITE.gra', bytes: Buffer.alloc(140, 0x22) }]);
      await dropFiles(page, [{ name: 'new.GRA', bytes: Buffer.alloc(140, 0x33) }, { name: 'NEW.gra', bytes: Buffer.alloc(140, 0x44) }]);
    } finally {
      page.off('dialog', answer);
    }
    assert.deepEqual(dialogs.map(d => /already has (\S+),/.exec(d)?.[1]), ['kite.GRA', 'new.GRA']);
    const files = await listedFiles(page);
    assert.ok(!files.includes('KITE.gra') && !files.includes('NEW.gra'), files.join(', '));
    assert.deepEqual(await download(page, 'new.GRA', await tempDir('mosaiko-web-download-')), Buffer.alloc(140, 0x33));
  });
});

describe('a file larger than any picture', () => {
  test('is refused with a message and nothing of it is stored', async () => {
    await page.evaluate(() => { document.getElementById('status').textContent = ''; });
    await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(60 * 1048576)], 'huge.png'));
      transfer.items.add(new File([new Uint8Array(1048577)], 'just over.GRA'));
      document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    });
    await page.waitForFunction(() => /Not uploaded: just over/.test(document.getElementById('status').textContent));
    const status = await statusText(page);
    assert.match(status, /Not uploaded: huge\.png \(62914560 bytes; no picture file is over 1 MB\)/);
    assert.match(status, /Not uploaded: just over\.GRA \(1048577 bytes/);
    const files = await listedFiles(page);
    assert.ok(!files.includes('huge.png') && !files.includes('just over.GRA'), files.join(', '));
    await reload(page);
    assert.ok(!(await listedFiles(page)).some(f => /huge|just/.test(f)), 'nor in the browser storage');
  });
});

// A cell of the README's table as a reader sees it: the escaped bar a bar,
// and each run of backquotes that opens code taken off with the run of as
// many that closes it and the one space padding it on either side, so that
// `` ` `` is the backquote itself.
const plainCell = cell => cell.replace(/\\\|/g, '|').replace(/(`+)(?!`)(.*?[^`])\1(?!`)/g,
  (_, marks, code) => (code.length > 2 && code.startsWith(' ') && code.endsWith(' ') ? code.slice(1, -1) : code));

describe('the help', () => {
  test('is the README\'s reference of every key and mouse action, row for row', async () => {
    const rows = await page.$$eval('#help-text tr', trs => trs.map(tr => [...tr.cells].map(c => c.textContent)));
    const readme = await readFile(new URL('../../README.md', import.meta.url), 'utf8');
    const section = readme.split('## Every key and mouse action')[1].split('\n## ')[0];
    const want = section.split('\n')
      .filter(line => line.startsWith('| ') && !line.startsWith('| Key or action'))
      .map(line => line.slice(2, -2).split(/ \| /).map(plainCell));
    assert.ok(want.length > 20, `${want.length} rows in the README`);
    assert.deepEqual(rows, want);
    assert.ok(rows.some(([keys]) => keys.endsWith('~ `')), 'the backquote key, written as code, stays');
    assert.ok(rows.some(([keys, what]) => keys === 'Shift+F11' && /panel/.test(what)));
  });
});
// Python's zipfile reads and writes the zips here: another program's idea
// of the format, which checks every file's CRC as it reads.
const UNZIP = 'import base64, json, sys, zipfile\n' +
  'with zipfile.ZipFile(sys.argv[1]) as z:\n' +
  '    print(json.dumps({i.filename: base64.b64encode(z.read(i)).decode() for i in z.infolist()}))';
const ZIP = 'import base64, json, sys, zipfile\n' +
  'with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:\n' +
  '    for name, data in json.loads(sys.argv[2]).items():\n' +
  '        z.writestr(name, base64.b64decode(data))';

// A zip of members read from a JSON file, each its bytes (base64) or so many
// zero bytes, with the size its directory gives patched in where the member
// says (the local header's and the central directory's), and its deflated
// data made undecodable from the first byte where it says "damaged".
const ZIP_DECLARING = 'import base64, json, struct, sys, zipfile\n' +
  'members = json.load(open(sys.argv[2]))\n' +
  'with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:\n' +
  '    for name, m in members.items():\n' +
  '        z.writestr(name, bytes(m["zeros"]) if "zeros" in m else base64.b64decode(m["data"]))\n' +
  'raw = bytearray(open(sys.argv[1], "rb").read())\n' +
  'at = raw.find(b"PK\\x01\\x02")\n' +
  'while at >= 0:\n' +
  '    length = struct.unpack_from("<H", raw, at + 28)[0]\n' +
  '    member = members[raw[at + 46:at + 46 + length].decode()]\n' +
  '    local = struct.unpack_from("<I", raw, at + 42)[0]\n' +
  '    if "declared" in member:\n' +
  '        struct.pack_into("<I", raw, at + 24, member["declared"])\n' +
  '        struct.pack_into("<I", raw, local + 22, member["declared"])\n' +
  '    if member.get("damaged"):\n' +
  '        raw[local + 30 + sum(struct.unpack_from("<HH", raw, local + 26))] = 0xFF\n' +
  '    at = raw.find(b"PK\\x01\\x02", at + 46 + length)\n' +
  'open(sys.argv[1], "wb").write(raw)';

async function zipOf(members) {
  const dir = await tempDir('mosaiko-web-zip-');
  await writeFile(join(dir, 'members.json'), JSON.stringify(members));
  await run('python3', ['-c', ZIP_DECLARING, join(dir, 'upload.zip'), join(dir, 'members.json')]);
  return join(dir, 'upload.zip');
}

async function uploadZip(path, done) {
  await clearStatusLine();
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#upload-zip')]);
  await chooser.accept([path]);
  await page.waitForFunction(done, { polling: 20 });
  await page.evaluate(() => window.mosaiko.settled());
}

async function diskBytes(page) {
  return page.evaluate(() => Object.fromEntries(window.mosaiko.disk.files()
    .map(f => [f.name, btoa(String.fromCharCode(...f.bytes))])));
}

describe('the whole disk', () => {
  beforeEach(() => reload(page));

  test('downloads as one zip that holds every file byte for byte', async () => {
    await typeScript(page, '<Down>7<Alt-S>zipped<Enter>');
    const dir = await tempDir('mosaiko-web-zip-');
    const zip = await downloadBy(page, () => page.click('#download-all'), 'mosaiko-disk.zip', dir);
    await writeFile(join(dir, 'disk.zip'), zip);
    const unzipped = JSON.parse((await run('python3', ['-c', UNZIP, join(dir, 'disk.zip')])).stdout);
    const disk = await diskBytes(page);
    assert.ok(Object.keys(disk).length >= 3 && 'zipped.GFX' in disk, Object.keys(disk).join(', '));
    assert.deepEqual(unzipped, disk);
  });

  test('a zip uploaded puts its files on the disk without their folders, and they load', async () => {
    const desktop = await desktopDisk('<Up>D<Left>4<Alt-R>up<Enter>');
    const bytes = (await readFile(join(desktop, 'up.GRA'))).toString('base64');
    const dir = await tempDir('mosaiko-web-zip-');
    const entries = { 'sprites/': '', 'sprites/up.GRA': bytes, '__MACOSX/sprites/._up.GRA': 'AAAA' };
    await run('python3', ['-c', ZIP, join(dir, 'sprites.zip'), JSON.stringify(entries)]);
    await clearStatusLine();
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#upload-zip')]);
    await chooser.accept([join(dir, 'sprites.zip')]);
    await page.waitForFunction(() => /Uploaded/.test(document.getElementById('status').textContent));
    assert.equal(await statusText(page), 'Uploaded up.GRA.');
    const files = await listedFiles(page);
    assert.ok(files.includes('up.GRA') && !files.some(f => /sprites|_up/.test(f)), files.join(', '));
    assert.equal((await diskBytes(page))['up.GRA'], bytes);
    await typeScript(page, '<Alt-G>up<Enter>');
    await sameScreenAsDesktop('<Alt-G>up<Enter>', desktop);
  });

  test('a zip\'s member over the largest picture is refused, by the size its directory gives (not inflated) or by what it holds', async () => {
    const desktop = await desktopDisk('<Up>6<Alt-R>ok<Enter>');
    const bytes = (await readFile(join(desktop, 'ok.GRA'))).toString('base64');
    // BIG.GRA's zip says 1 GiB, and its data cannot be inflated at all: only
    // a look at the directory gives its size. LIE.GRA says 140 bytes and
    // holds 2 MB.
    await uploadZip(await zipOf({
      'BIG.GRA': { zeros: 1 << 20, declared: 1 << 30, damaged: true }, 'LIE.GRA': { zeros: 2 << 20, declared: 140 },
      'ok.GRA': { data: bytes },
    }), () => /Uploaded ok/.test(document.getElementById('status').textContent));
    assert.equal(await statusText(page), 'Not uploaded: BIG.GRA (1073741824 bytes; no picture file is over 1 MB). ' +
      'Not uploaded: LIE.GRA (it holds more than its zip says; no picture file is over 1 MB). Uploaded ok.GRA.');
    const files = await listedFiles(page);
    assert.ok(files.includes('ok.GRA') && !files.includes('BIG.GRA') && !files.includes('LIE.GRA'), files.join(', '));
    assert.equal((await diskBytes(page))['ok.GRA'], bytes);
  });

  test('a zip\'s member is refused when it holds more than its directory says though under the largest picture, or its data is damaged', async () => {
    const desktop = await desktopDisk('<Up>7<Alt-R>fine<Enter>');
    const bytes = (await readFile(join(desktop, 'fine.GRA'))).toString('base64');
    await uploadZip(await zipOf({
      'UNDERSTATED.GRA': { zeros: 4000, declared: 140 }, 'DAMAGED.GRA': { data: bytes, damaged: true }, 'fine.GRA': { data: bytes },
    }), () => /Uploaded fine/.test(document.getElementById('status').textContent));
    // What the damage is called is the inflater's word for it.
    assert.match(await statusText(page), new RegExp('^Not uploaded: UNDERSTATED\\.GRA \\(it holds more than its zip says; ' +
      'no picture file is over 1 MB\\)\\. Not uploaded: DAMAGED\\.GRA \\(its data in the zip is damaged \\(.+\\)\\)\\. ' +
      'Uploaded fine\\.GRA\\.$'));
    const files = await listedFiles(page);
    assert.ok(files.includes('fine.GRA') && !files.includes('UNDERSTATED.GRA') && !files.includes('DAMAGED.GRA'), files.join(', '));
  });

  test('a zip of many pictures lands whole, in one writing to the browser\'s storage', async () => {
    const desktop = await desktopDisk('<Down>2<Right>8<Alt-R>frame<Enter>');
    const picture = await readFile(join(desktop, 'frame.GRA'));
    const members = {};
    for (let i = 0; i < MANY_PICTURES; ++i) {
      const bytes = Buffer.from(picture);
      bytes[bytes.length - 1] = i & 0xFF;  // each file its own
      members[`frames/walk${String(i).padStart(4, '0')}.GRA`] = { data: bytes.toString('base64') };
    }
    await page.evaluate(() => {
      const transaction = IDBDatabase.prototype.transaction;
      window.storageWritings = 0;
      IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
        if (mode === 'readwrite') window.storageWritings += 1;
        return transaction.call(this, stores, mode, ...rest);
      };
    });
    await uploadZip(await zipOf(members), () => /Uploaded/.test(document.getElementById('status').textContent));
    assert.equal(await statusText(page), `Uploaded ${MANY_PICTURES} files.`);
    assert.equal(await page.evaluate(() => window.storageWritings), 1);
    const want = Object.fromEntries(Object.entries(members).map(([name, m]) => [name.slice('frames/'.length), m.data]));
    const has = async () => Object.fromEntries(Object.entries(await diskBytes(page)).filter(([name]) => name in want));
    assert.deepEqual(await has(), want);
    await reload(page);
    assert.deepEqual(await has(), want);
    assert.equal((await listedFiles(page)).filter(name => name in want).length, MANY_PICTURES);
  });

  test('the page asks the browser to keep the disk and says what it holds', async () => {
    await page.evaluateOnNewDocument(() => {
      window.persistAsked = 0;
      navigator.storage.persisted = async () => false;
      navigator.storage.persist = async () => { window.persistAsked += 1; return true; };
    });
    await reload(page);
    await page.waitForFunction(() => /keeps it until you clear it/.test(document.getElementById('usage').textContent));
    assert.equal(await page.evaluate(() => window.persistAsked), 1);
    const usage = await page.$eval('#usage', u => u.textContent);
    const disk = await page.evaluate(() => window.mosaiko.disk.files().map(f => f.size));
    const sum = disk.reduce((a, b) => a + b, 0);
    assert.match(usage, new RegExp(`^The disk: ${disk.length} files, ${sum < 1024 ? `${sum} bytes` : `${(sum / 1024).toFixed(1)} KB`}\\.`));
    assert.match(usage, /The page keeps [\d.]+ (bytes|KB|MB) in this browser/);
  });
});

describe('a file uploaded over another of its name and then deleted', () => {
  // The upload's replace renames the new file over the old; the old one must not come back once the new one goes.
  test('is gone: no file of its name is found, and a load of it says so as on a desktop disk without it', async () => {
    const agree = async dialog => { await dialog.accept(); };
    page.on('dialog', agree);
    try {
      await dropFiles(page, [{ name: 'gone.GRA', bytes: Buffer.alloc(140, 0x22) }]);
      await dropFiles(page, [{ name: 'gone.GRA', bytes: Buffer.alloc(140, 0x33) }]);
    } finally {
      page.off('dialog', agree);
    }
    assert.equal(await statusText(page), 'Uploaded gone.GRA.');
    await page.$eval('#shelf li[data-name="gone.GRA"] button[data-op="delete"]', b => b.click());
    await page.waitForSelector('#shelf-question[open]');
    await page.$eval('#shelf-question-yes', b => b.click());
    await page.waitForFunction(() => /deleted gone\.GRA/.test(document.getElementById('status').textContent));
    assert.equal(await page.evaluate(() => Module.FS.analyzePath('/disk/gone.GRA').exists), false);
    assert.ok(!(await listedFiles(page)).includes('gone.GRA'));
    await typeScript(page, '<Alt-G>gone<Enter>');
    await sameScreenAsDesktop('<Alt-G>gone<Enter>', await tempDir('mosaiko-web-desktop-'));
    await reload(page);
  });
});

async function clearStatusLine() {
  await page.$eval('#status', s => { s.textContent = ''; });
}

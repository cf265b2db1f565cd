// Drives the page in a headless browser, Debian's Chromium or (MOSAIKO_BROWSER=firefox) Firefox ESR, and the
// desktop program beside it for comparison.
import { spawn, execFile } from 'node:child_process';
import { mkdir, mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

const run = promisify(execFile);

export const PAGE_DIR = process.env.MOSAIKO_WEB_PAGE;
export const DESKTOP = process.env.MOSAIKO_BINARY;
export const BROWSER = process.env.MOSAIKO_BROWSER || 'chromium';
export const FIREFOX = BROWSER === 'firefox';
const EXECUTABLES = {
  chromium: process.env.CHROMIUM || '/usr/bin/chromium',
  firefox: process.env.FIREFOX || '/usr/bin/firefox-esr',
};
const DOWNLOAD_POLL_MS = 50;
const DOWNLOAD_WAIT_MS = 10000;
const VIEWPORT = { width: 1280, height: 800 };
const SETTLE_MS = 10000;

export async function tempDir(prefix) {
  return mkdtemp(join(tmpdir(), prefix));
}

// `make serve-web`'s server on a port of its own; resolves once it listens.
// Its `requests` are the paths asked of it, in order, as its log says them.
export async function startServer(dir = PAGE_DIR) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const requests = [];
  let log = '';
  server.stderr.on('data', chunk => {
    log += chunk;
    const lines = log.split('\n');
    log = lines.pop();
    for (const line of lines) {
      const m = /"GET (\S+) HTTP/.exec(line);
      if (m) requests.push(m[1]);
    }
  });
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', chunk => {
      seen += chunk;
      const m = /port (\d+)/.exec(seen);
      if (m) resolve(Number(m[1]));
    });
    server.on('exit', code => reject(new Error(`the server stopped (${code})`)));
  });
  server.stdout.resume();
  return { url: `http://127.0.0.1:${port}/`, requests, stop: () => server.kill() };
}

// A fresh profile each time, so each browser starts with an empty disk.
export async function launchBrowser() {
  const profile = await tempDir(`mosaiko-${BROWSER}-`);
  const downloads = join(profile, 'downloads');
  await mkdir(downloads);
  const browser = FIREFOX ? await launchFirefox(profile, downloads) : await launchChromium(profile);
  browser.downloads = downloads;
  return {
    browser,
    async close() {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

async function launchChromium(profile) {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: EXECUTABLES.chromium, headless: true, args });
}

// Over WebDriver BiDi; downloads go to the profile's own folder, unasked.
async function launchFirefox(profile, downloads) {
  return puppeteer.launch({
    browser: 'firefox', executablePath: EXECUTABLES.firefox, headless: true, userDataDir: join(profile, 'firefox'),
    extraPrefsFirefox: {
      'browser.download.dir': downloads, 'browser.download.folderList': 2, 'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false, 'browser.download.start_downloads_in_tmp_dir': false,
      'browser.download.alwaysOpenPanel': false, 'browser.download.panel.shown': true,
    },
  });
}

// For a test file: the server, a browser with the page open, and a folder
// for the desktop's runs, made before its tests and ended after them. Its
// `ready` gives them once they are there.
export function pageFixture(prefix) {
  const fixture = {};
  let made, failed;
  fixture.ready = new Promise((resolve, reject) => { made = resolve; failed = reject; });
  before(async () => {
    try {
      fixture.server = await startServer();
      fixture.browser = await launchBrowser();
      fixture.page = await openPage(fixture.browser.browser, fixture.server.url);
      fixture.work = await tempDir(prefix);
      made(fixture);
    } catch (e) {
      failed(e);
      throw e;
    }
  });
  after(async () => {
    await fixture.browser?.close();
    fixture.server?.stop();
  });
  return fixture;
}

// Opens the page and waits until the program waits for its first key;
// `watch` is given the tab before it loads anything.
export async function openPage(browser, url, watch = () => {}) {
  const page = await browser.newPage();
  await addPixelHelpers(page);
  await page.setViewport(VIEWPORT);
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  page.errors = errors;
  await watch(page);
  await page.goto(url);
  await settle(page);
  return page;
}

// A browser that cannot suspend a WebAssembly program while it waits, as
// Safari is today: no JavaScript promise integration for the page's scripts.
// An openPage `watch`.
export function withoutPromiseIntegration(page) {
  return page.evaluateOnNewDocument(() => {
    delete WebAssembly.Suspending;
    delete WebAssembly.promising;
  });
}

export async function settle(page) {
  await page.waitForFunction(() => window.mosaiko && document.body.dataset.state, { timeout: SETTLE_MS });
  await page.evaluate(() => window.mosaiko.settled());
}

// Ctrl (and Shift) with a key, as a user presses a binding, and the page settled after it.
export async function pressCtrl(page, key, shift = false) {
  await page.keyboard.down('Control');
  if (shift) await page.keyboard.down('Shift');
  await page.keyboard.press(key);
  if (shift) await page.keyboard.up('Shift');
  await page.keyboard.up('Control');
  await page.evaluate(() => window.mosaiko.settled());
}

export async function reload(page) {
  await page.reload();
  await settle(page);
}

// Where a pixel of the display is on the page: the middle of its square.
export async function clientPoint(page, x, y) {
  const box = await (await page.$('#screen')).boundingBox();
  const native = await page.$eval('#screen', c => ({ w: c.width, h: c.height }));
  return { x: box.x + (x + 0.5) * box.width / native.w, y: box.y + (y + 0.5) * box.height / native.h };
}

// The middle of grid cell (i, j), which spans 10i to 10i + 10 each way.
export const cellPixel = (i, j) => [10 * i + 5, 10 * j + 5];

// Key-script names the tests use, as the browser's keys.
const NAMED = {
  enter: 'Enter', esc: 'Escape', backspace: 'Backspace', tab: 'Tab',
  up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight',
};

async function chord(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

async function pressName(page, name) {
  const lower = name.toLowerCase();
  if (NAMED[lower]) return page.keyboard.press(NAMED[lower]);
  if (/^f\d+$/.test(lower)) return page.keyboard.press(name.toUpperCase());
  if (/^shift-f\d+$/.test(lower)) return chord(page, 'Shift', name.slice(6).toUpperCase());
  if (/^alt-[a-z]$/.test(lower)) return chord(page, 'Alt', 'Key' + name.slice(4).toUpperCase());
  if (lower === 'ctrl-break') return chord(page, 'Control', 'Pause');
  throw new Error(`no browser key for <${name}>`);
}

// Types a key script as the user would, key by key on the browser's
// keyboard, and waits until the program has read them all.
export async function typeScript(page, script) {
  await pressKeys(page, script);
  await page.evaluate(() => window.mosaiko.settled());
}

// The same keys, pressed on whatever has the focus.
export async function pressKeys(page, script) {
  for (let i = 0; i < script.length; ++i) {
    if (script[i] === '<') {
      const end = script.indexOf('>', i);
      await pressName(page, script.slice(i + 1, end));
      i = end;
    } else {
      await page.keyboard.press(script[i]);
    }
  }
}

// The canvas as the program drew it: RGB at the display's native size. With
// `editor`, the id of a <mosaiko-editor>, that element's display instead.
export async function canvasPixels(page, editor = null) {
  const { width, height, rgb } = await page.evaluate(which => {
    const canvas = which === null ? document.getElementById('screen')
      : document.getElementById(which).shadowRoot.querySelector('canvas.screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, rgb: window.mosaikoTest.rgbBase64(rgba) };
  }, editor);
  return { width, height, rgb: [...Buffer.from(rgb, 'base64')] };
}

// Puts a PNG of `width` x `height` pixels on the clipboard, transparent but
// for `boxes` ({ x, y, w, h, rgb }). Gives true, or why the browser refused.
export async function clipboardPng(page, width, height, boxes) {
  return page.evaluate(async (w, h, all) => {
    const picture = new OffscreenCanvas(w, h);
    const context = picture.getContext('2d');
    for (const box of all) {
      context.fillStyle = `rgb(${box.rgb.join(',')})`;
      context.fillRect(box.x, box.y, box.w, box.h);
    }
    const png = await picture.convertToBlob({ type: 'image/png' });
    try {
      await navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]);
      return true;
    } catch (err) {
      return String(err);
    }
  }, width, height, boxes.map(b => ({ ...b, rgb: [...b.rgb] })));
}

// The canvas as the page shows it, scaled to fill its 4:3 box, read back at
// the centre of each native pixel; `canvas` (a handle) another than the page's.
export async function shownPixels(page, canvas = null) {
  canvas ??= await page.$('#screen');
  const box = await canvas.boundingBox();
  const png = await canvas.screenshot({ type: 'png' });
  const shot = await decodePng(page, png);
  const { width, height } = await canvas.evaluate(c => ({ width: c.width, height: c.height }));
  const rgb = [];
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const sx = Math.floor((x + 0.5) * shot.width / width);
      const sy = Math.floor((y + 0.5) * shot.height / height);
      const i = 3 * (sy * shot.width + sx);
      rgb.push(shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]);
    }
  }
  return { width, height, rgb, box };
}

// Decodes a PNG with the browser's own decoder.
export async function decodePng(page, bytes) {
  const { width, height, rgb } = await page.evaluate(async base64 => {
    const data = Uint8Array.from(atob(base64), c => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([data], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    return { width: bitmap.width, height: bitmap.height, rgb: window.mosaikoTest.rgbBase64(rgba) };
  }, Buffer.from(bytes).toString('base64'));
  return { width, height, rgb: [...Buffer.from(rgb, 'base64')] };
}

// Pixels leave the page as one base64 string: a long array of numbers is
// slow to pass, over WebDriver BiDi most of all.
export async function addPixelHelpers(page) {
  await page.evaluateOnNewDocument(() => {
    window.mosaikoTest = {
      rgbBase64(rgba) {
        const rgb = new Uint8Array(rgba.length / 4 * 3);
        for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
          rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
        }
        let text = '';
        for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
        return btoa(text);
      },
    };
  });
}

// The desktop program's headless run of the same keys in `dir`: the
// display as its --screenshot writes it, decoded by the page's browser.
export async function desktopScreenshot(page, keys, dir) {
  const shot = join(dir, 'desktop-screenshot.png');
  await desktopRun(keys, dir, ['--screenshot', shot]);
  return decodePng(page, await readFile(shot));
}

// The same on a full disk: no file may grow. The screenshot goes out
// through a pipe, which the limit does not touch.
export async function desktopScreenshotOnFullDisk(page, keys, dir) {
  const script = 'trap "" XFSZ; ulimit -f 0; "$0" --keys "$1" --screenshot /dev/stdout | cat';
  let png;
  try {
    png = (await run('sh', ['-c', script, DESKTOP, keys], { cwd: dir, encoding: 'buffer' })).stdout;
  } catch (e) {
    if (e.code !== 3) throw e;
    png = e.stdout;
  }
  return decodePng(page, png);
}

// Runs the desktop program headless; its keys run out (status 3) or it ends.
export async function desktopRun(keys, dir, extra = []) {
  try {
    await run(DESKTOP, ['--keys', keys, ...extra], { cwd: dir });
  } catch (e) {
    if (e.code !== 3 && e.code !== 0 && e.code !== 255) throw e;
  }
}

// A full storage lets a transaction's writes through and then aborts it on
// commit; so does this one, for every transaction that writes.
export async function refuseStorageWrites(page, refuse) {
  await page.evaluate(on => {
    const proto = IDBObjectStore.prototype;
    proto.realPut ??= proto.put;
    proto.put = !on ? proto.realPut : function (...args) {
      const request = proto.realPut.apply(this, args);
      const transaction = this.transaction;
      request.addEventListener('success', () => {
        if (transaction.refused) return;
        transaction.refused = true;
        transaction.abort();
      });
      return request;
    };
  }, refuse);
}

// The names in the page's file list.
export async function listedFiles(page) {
  return page.$$eval('#files a', links => links.map(a => a.textContent));
}

// Clicks a file's download link and gives the bytes the browser saved.
export async function download(page, name, dir) {
  return downloadBy(page, () => page.$$eval('#files a', (links, wanted) =>
    links.find(a => a.textContent === wanted).click(), name), name, dir);
}

// Does what starts a download of several files and gives the bytes of each
// named, once each is whole; Chromium saves them into `folder`.
export async function downloadsBy(page, start, names, folder) {
  await mkdir(folder);
  if (FIREFOX) {
    const own = page.browser().downloads;
    for (const f of await readdir(own)) await rm(join(own, f), { force: true });
    await start();
    return filesArrived(own, names);
  }
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await start();
  const got = await filesArrived(folder, names);
  await session.detach();
  return got;
}

async function filesArrived(folder, names) {
  for (let waited = 0; waited < 10000; waited += 50) {
    const files = await readdir(folder);
    if (names.every(n => files.includes(n)) && !files.some(f => /\.(part|crdownload)$/.test(f))) {
      const got = {};
      for (const n of names) got[n] = await readFile(join(folder, n));
      return got;
    }
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  throw new Error(`no downloads ${names.join(', ')} in ${folder}: ${(await readdir(folder)).join(', ')}`);
}

// Does what starts a download and gives the bytes saved under `name`.
export async function downloadBy(page, start, name, dir) {
  if (FIREFOX) return firefoxDownload(page, start, name);
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir, eventsEnabled: true });
  const done = new Promise(resolve => session.on('Browser.downloadProgress', e => {
    if (e.state === 'completed') resolve();
  }));
  await start();
  await done;
  await session.detach();
  const saved = (await readdir(dir)).find(f => f === name);
  if (!saved) throw new Error(`no download named ${name} in ${dir}`);
  return readFile(join(dir, saved));
}

// Firefox saves into the profile's download folder, emptied first, and
// writes a file in place, with a .part beside it until it is whole.
async function firefoxDownload(page, start, name) {
  const folder = page.browser().downloads;
  for (const f of await readdir(folder)) await rm(join(folder, f), { force: true });
  await start();
  for (let waited = 0; waited < DOWNLOAD_WAIT_MS; waited += DOWNLOAD_POLL_MS) {
    const files = await readdir(folder);
    if (files.includes(name) && !files.some(f => f.endsWith('.part'))) return readFile(join(folder, name));
    await new Promise(resolve => setTimeout(resolve, DOWNLOAD_POLL_MS));
  }
  throw new Error(`no download named ${name} in ${folder}: ${(await readdir(folder)).join(', ')}`);
}

// Puts files onto the disk through the upload button's file chooser.
export async function uploadFiles(page, paths) {
  await clearStatus(page);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#upload')]);
  await chooser.accept(paths);
  await page.waitForFunction(() => /Uploaded|Not uploaded/.test(document.getElementById('status').textContent));
  await page.evaluate(() => window.mosaiko.settled());
}

// Drops files on the page as a file manager would.
export async function dropFiles(page, files) {
  await clearStatus(page);
  await page.evaluate(list => {
    const transfer = new DataTransfer();
    for (const f of list) transfer.items.add(new File([Uint8Array.from(f.bytes)], f.name));
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, files.map(f => ({ name: f.name, bytes: [...f.bytes] })));
  await page.waitForFunction(() => /Uploaded|Not uploaded/.test(document.getElementById('status').textContent));
}

// The page's report of an upload replaces the status line; blank it first so
// the next report is seen.
async function clearStatus(page) {
  await page.$eval('#status', s => { s.textContent = ''; });
}

// How many pixels differ, and the first that does.
export function compareImages(got, want) {
  if (got.width !== want.width || got.height !== want.height)
    return `size ${got.width} x ${got.height}, want ${want.width} x ${want.height}`;
  let differing = 0, first = null;
  for (let i = 0; i < want.rgb.length; i += 3) {
    if (got.rgb[i] === want.rgb[i] && got.rgb[i + 1] === want.rgb[i + 1] && got.rgb[i + 2] === want.rgb[i + 2]) continue;
    if (first === null) first = i / 3;
    ++differing;
  }
  if (differing === 0) return '';
  const x = first % want.width, y = Math.floor(first / want.width);
  return `${differing} pixels differ, the first at (${x}, ${y})`;
}

export async function statusText(page) {
  return page.$eval('#status', s => s.textContent);
}

// A picture of the display with the brush's mark drawn over it, as the page
// shows it while it shows the mark: a ring just outside the brush's swatch
// k (x from 8k + 9 to 8k + 17, y from 177 to 187), white where x + y is
// even and black where it is odd.
export async function withBrushMark(page, picture) {
  const { marked, brush } = await page.evaluate(() => ({
    marked: !document.getElementById('brush-mark').hidden,
    brush: Number(document.getElementById('brush').dataset.colour),
  }));
  if (!marked) return picture;
  const rgb = [...picture.rgb];
  for (let y = 177; y <= 187; ++y) {
    for (let x = 8 * brush + 9; x <= 8 * brush + 17; ++x) {
      if (y !== 177 && y !== 187 && x !== 8 * brush + 9 && x !== 8 * brush + 17) continue;
      const v = (x + y) % 2 === 0 ? 255 : 0, i = 3 * (y * picture.width + x);
      rgb[i] = rgb[i + 1] = rgb[i + 2] = v;
    }
  }
  return { ...picture, rgb };
}

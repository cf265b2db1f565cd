// One element's machine: an instance of the program's module, made by its
// factory, with the bridge the host calls (the same calls the page answers
// in page.js: the display, waiting for input, the disk, the end of a run).
// Every machine has its own memory, disk and desk; the compiled WebAssembly
// is shared by all of them.
import createMosaikoMachine from 'mosaiko-machine';
import '../shared_disk.js';

// Bits of the modifier mask, as the host reads them (page_exports.cpp).
export const SHIFT = 1, CTRL = 2, ALT = 4;
// The host's pointer events (page_exports.cpp).
export const POINTER = { press: 0, move: 1, release: 2, pressOther: 3, hover: 4 };
// The program's own files while it replaces one: not the user's.
const TEMPORARY = /^\.mosaiko-.*\.tmp$/;
// Files the program saves a picture in.
const PICTURE_FILE = /\.(gra|gfx|asc)$/i;
const PICTURE_PIXELS = 256;
const ENDINGS = {
  0: 'Mosaiko has ended (exit command).',
  1: 'Mosaiko could not start: the PC has no graphics driver.',
  255: 'Mosaiko was stopped with Ctrl-Break.',
};

// The program compiled once for every machine of the page, from the URL of
// its .wasm or from its bytes.
let compiled = null;
function compileOnce(source) {
  if (compiled) return compiled;
  if (source instanceof Uint8Array) {
    compiled = WebAssembly.compile(source);
  } else {
    const response = fetch(source);
    compiled = WebAssembly.compileStreaming(response).catch(async () => {
      const answer = await fetch(source);
      if (!answer.ok) throw new Error(`${source} could not be fetched (${answer.status})`);
      return WebAssembly.compile(await answer.arrayBuffer());
    });
  }
  return compiled;
}

// `options`: the wasm's source; `disk` (the stored disk's name, or null);
// `show(pixels, width, height)`; `say(text)`; `waiting()` (the program
// waits for input: the element looks at the picture and the disk);
// `ended(status)` (resolves when the user asks for a new start);
// `diskChanged()` (another element with the same disk changed it).
export function startMachine(options) {
  let wakeProgram = null;
  let idle = false;
  let sharedDisk = null;
  let diskPath = null;
  let stopped = false;
  let over = false;  // the program has ended, and waits for a new start
  let settledWaiters = [];
  let syncing = Promise.resolve(true);

  const M = {};
  const withStrings = (strings, call) => {
    const top = M.stackSave();
    try {
      return call(...strings.map(s => M.allocateUTF8OnStack(s)));
    } finally {
      M.stackRestore(top);
    }
  };
  const text = pointer => M.UTF8ToString(pointer);

  function persist() {
    syncing = syncing.then(() => (sharedDisk ? sharedDisk.sync() : true));
    return syncing;
  }

  function release() {
    if (!idle) return;
    const waiters = settledWaiters;
    settledWaiters = [];
    waiters.forEach(resolve => resolve());
  }

  const bridge = {
    async mountDisk(path, idbfs) {
      diskPath = path;
      if (!options.disk) return;
      const shared = window.mosaikoSharedDisk.create({
        FS: M.FS, IDBFS: idbfs, folder: path, store: `mosaiko-editor:${options.disk}`,
        temporary: name => TEMPORARY.test(name), idle: () => idle,
        changed: notes => {
          options.diskChanged();
          if (notes.length) options.say(notes.join(' '));
        },
      });
      if (await shared.load()) sharedDisk = shared;
      else options.say('The browser keeps no storage for this page: the disk lasts only until it is closed.');
    },
    syncDisk: persist,
    show: (pixels, width, height) => options.show(pixels, width, height),
    notice: said => options.say(said),
    copied(copiedText) {
      navigator.clipboard?.writeText(copiedText).catch(() => {});
    },
    waitForInput() {
      const waits = new Promise(resolve => { wakeProgram = resolve; });
      idle = true;
      // What the command changed on the disk goes to the stored disk, and
      // what other elements changed comes in.
      if (sharedDisk) persist().then(() => sharedDisk.programWaits());
      // Once the program sleeps: the element's calls into it then find it waiting.
      Promise.resolve().then(() => {
        if (stopped || !idle) return;
        options.waiting();
        if (idle) release();
      });
      return waits;
    },
    async ended(status) {
      idle = true;
      over = true;
      options.say(ENDINGS[status] || `Mosaiko has ended with status ${status}.`);
      release();
      await options.ended(status);
      over = false;
      idle = false;
    },
  };
  Object.assign(M, {
    page: bridge,
    instantiateWasm(imports, receive) {
      compileOnce(options.wasm)
        .then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
        .catch(err => options.say(`Mosaiko could not start: ${err.message}`));
      return {};
    },
    // The program cannot start in this browser (suspend.js says why).
    onAbort: what => options.say(`Mosaiko could not start: ${what}`),
    print: line => console.log(line),
    printErr: line => console.error(line),
  });
  const started = createMosaikoMachine(M);

  const machine = {
    started,
    withStrings,
    text,
    get running() { return Boolean(M.calledRun) && !stopped; },
    get waiting() { return idle && wakeProgram !== null; },
    // The machine's memory as the program has grown it.
    get memoryBytes() { return M.HEAPU8 ? M.HEAPU8.length : 0; },
    // The program stops waiting: the desk has inputs.
    wake() {
      if (!wakeProgram) return;
      const resume = wakeProgram;
      wakeProgram = null;
      idle = false;
      resume();
    },
    // Never woken again: the machine's memory goes once nothing holds it.
    stop() {
      stopped = true;
      wakeProgram = null;
    },
    // Resolves once the program waits with every input taken (or has ended).
    settled() {
      if (stopped || (idle && (wakeProgram || over))) return Promise.resolve();
      return new Promise(resolve => settledWaiters.push(resolve));
    },
    call: (name, ...args) => M[`_${name}`](...args),
    callText: (name, ...args) => text(M[`_${name}`](...args)),
    // A key as the browser names it: whether it was a PC key (or undo,
    // redo, a tool's key), which the desk then has.
    key(key, code, mods) {
      const taken = withStrings([key, code], (k, c) => M._mosaiko_key(k, c, mods));
      if (taken) machine.wake();
      return taken;
    },
    pointer(event, x, y, mods) {
      if (M._mosaiko_pointer(event, x, y, mods)) machine.wake();
    },
    // Checks a key script, and with `type` queues it on the desk: "" or why not.
    script(script, type) {
      return withStrings([script], s => text(M._mosaiko_element_script(s, type ? 1 : 0)));
    },
    // The picture's colour numbers while the program waits at its command
    // loop, else null.
    picture() {
      const at = M._mosaiko_element_picture();
      return at ? M.HEAPU8.slice(at, at + PICTURE_PIXELS) : null;
    },
    // The picture last read, as the bytes the editor saves in a .GRA.
    pictureGra() {
      const at = M._mosaiko_element_gra();
      return M.HEAPU8.slice(at, at + M._mosaiko_element_gra_size());
    },
    // A palette file's bytes as the machine's sprite palette (none for a
    // name of ""): "" when it was taken, else why not, nothing changed.
    setSpritePalette(name, bytes) {
      const at = M._malloc(bytes.length || 1);
      M.HEAPU8.set(bytes, at);
      try {
        const taken = withStrings([name], n => M._mosaiko_element_palette(n, at, bytes.length));
        return taken ? '' : text(M._mosaiko_element_said());
      } finally {
        M._free(at);
      }
    },
    // The sprite palette as 16 '#rrggbb', or null when none is chosen.
    spritePalette() {
      const { colours } = JSON.parse(text(M._mosaiko_sprite_palette()));
      return colours.length ? colours : null;
    },
    // The picture last read, as RGBA in the colours the studio shows sprites in.
    spritePixels() {
      const at = M._mosaiko_element_sprite();
      return M.HEAPU8.slice(at, at + 4 * PICTURE_PIXELS);
    },
    // The picture files on the disk, by name: the inode, time and size that
    // tell a file saved again from one left alone.
    pictureFiles() {
      const files = new Map();
      if (!diskPath) return files;
      for (const name of M.FS.readdir(diskPath)) {
        if (!PICTURE_FILE.test(name) || TEMPORARY.test(name)) continue;
        const stat = M.FS.stat(`${diskPath}/${name}`);
        if (M.FS.isFile(stat.mode)) files.set(name, `${stat.ino}:${stat.mtime.getTime()}:${stat.size}`);
      }
      return files;
    },
    readFile: name => M.FS.readFile(`${diskPath}/${name}`),
    // Puts a file on the disk and in the stored disk; gives whether it was kept.
    writeFile(name, bytes) {
      M.FS.writeFile(`${diskPath}/${name}`, bytes);
      return persist();
    },
    // The files of the disk, with their bytes (for the host page and tests).
    files() {
      if (!diskPath) return [];
      return M.FS.readdir(diskPath)
        .filter(name => name !== '.' && name !== '..' && !TEMPORARY.test(name))
        .filter(name => M.FS.isFile(M.FS.stat(`${diskPath}/${name}`).mode))
        .sort()
        .map(name => ({ name, bytes: M.FS.readFile(`${diskPath}/${name}`) }));
    },
  };
  return machine;
}

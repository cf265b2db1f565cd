// The page around the program: it draws the PC's display on the canvas,
// hands the browser's keys and pointer to the host's desk, and shows the disk
// kept in the browser's storage, with downloads, uploads and screenshots.
'use strict';

var Module = (function () {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const stage = document.getElementById('stage');
  const statusLine = document.getElementById('status');
  const endedBox = document.getElementById('ended');
  const restartButton = document.getElementById('restart');
  const uploadButton = document.getElementById('upload');
  const uploadInput = document.getElementById('upload-input');
  const screenshotButton = document.getElementById('screenshot');
  const fileList = document.getElementById('files');
  const toolButtons = document.getElementById('tools');

  // Bits of the modifier mask, as the host reads them (pointer.js).
  const { SHIFT, CTRL, ALT, modifiers } = window.mosaikoPointer;
  // The program's own files while it replaces one: not the user's.
  const TEMPORARY = /^\.mosaiko-.*\.tmp$/;
  const ENDINGS = {
    0: 'Mosaiko has ended (exit command).',
    1: 'Mosaiko could not start: the PC has no graphics driver.',
    255: 'Mosaiko was stopped with Ctrl-Break.',
  };

  let diskPath = null;
  let wakeProgram = null;    // ends the program's wait for input
  let settledWaiters = [];   // wait for the program to have taken every input
  let inputAt = null;
  let keyAt = null;          // when the key the program now takes was pressed
  let shownFiles = '';
  let diskWrites = 0;        // the file system's changes so far, of any file
  let listedWrites = -1;     // as many as there were when the disk was last listed
  let fileUrls = [];
  let syncing = Promise.resolve(true);
  let sharedDisk = null;     // the disk in the browser's storage, shared with the page's other tabs
  let diskLoaded = null;     // settles once the stored disk is read in
  let diskLoading = false;   // the stored disk is being read in: the program is not yet waiting
  let inputWhileLoading = false;
  let programIdle = false;   // the program waits for input (or has ended): the disk may change under it
  let screenshots = 0;
  let copiedText = null;     // what this page last put on the system clipboard
  let pasting = null;        // a paste still reading the clipboard; keys wait behind it
  let copying = Promise.resolve();  // the last copy's writing to the clipboard
  // keyToFrame: from an input handed over to its frame shown; keyToDrawn: from
  // a key pressed to the page having drawn all it changed, every section too.
  const timings = { firstFrame: null, keyToFrame: [], keyToDrawn: [] };
  let furnished = null;      // settles once the tool buttons and the help are made

  function say(text) { statusLine.textContent = text; }

  function setState(state) {
    document.body.dataset.state = state;
    if (state !== 'waiting' && state !== 'ended') return;
    const waiters = settledWaiters;
    settledWaiters = [];
    waiters.forEach(resolve => resolve());
  }

  // Calls an exported function with strings put on the program's stack.
  function withStrings(strings, call) {
    const top = Module.stackSave();
    try {
      return call(...strings.map(s => Module.allocateUTF8OnStack(s)));
    } finally {
      Module.stackRestore(top);
    }
  }

  // --- The display -------------------------------------------------------

  // The largest 4:3 box the stage holds; the canvas keeps its native size
  // and the browser scales it without smoothing.
  function fit() {
    const box = stage.getBoundingClientRect();
    let width = box.width, height = width * 3 / 4;
    if (height > box.height) {
      height = box.height;
      width = height * 4 / 3;
    }
    canvas.style.width = Math.floor(width) + 'px';
    canvas.style.height = Math.floor(height) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  function show(pixels, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const view = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length);
    context.putImageData(new ImageData(view, width, height), 0, 0);
    const now = performance.now();
    if (timings.firstFrame === null) {
      timings.firstFrame = now;
      // The tool buttons and the help come after the first frame, in a task
      // of their own: the display is what the page shows first.
      furnished = new Promise(resolve => setTimeout(resolve, 0)).then(() => {
        makeToolButtons();
        showHelp();
      });
    }
    if (inputAt !== null) timings.keyToFrame.push(now - inputAt);
    inputAt = null;
  }

  // --- The keyboard and the pointer --------------------------------------

  // The host has an input for the program: it stops waiting.
  function wake() {
    if (!wakeProgram) {
      if (diskLoading) inputWhileLoading = true;  // taken once the program waits
      return;
    }
    inputAt = performance.now();
    const resume = wakeProgram;
    wakeProgram = null;
    programIdle = false;
    setState('running');
    resume();
  }

  // Keys the PC had go to the program and not to the browser; with Meta
  // (Command) held they are the browser's and the system's.
  function giveKey(key, code, mods) {
    const pressed = performance.now();
    const taken = withStrings([key, code], (k, c) => Module._mosaiko_key(k, c, mods));
    if (taken) {
      keyAt = pressed;
      wake();
    }
    return taken;
  }

  // What the system clipboard holds for a paste: its text, or else its PNG
  // picture's pixels; nothing when the browser does not let the page read it.
  async function clipboardContents() {
    if (!navigator.clipboard) return {};
    try {
      for (const item of await navigator.clipboard.read()) {
        if (item.types.includes('text/plain')) return { text: await (await item.getType('text/plain')).text() };
        if (item.types.includes('image/png')) {
          const bitmap = await createImageBitmap(await item.getType('image/png'));
          const picture = new OffscreenCanvas(bitmap.width, bitmap.height);
          const context = picture.getContext('2d');
          context.drawImage(bitmap, 0, 0);
          return { image: context.getImageData(0, 0, bitmap.width, bitmap.height) };
        }
      }
    } catch (err) {
      // Not allowed, or nothing there.
    }
    return {};
  }

  // A paste (Ctrl+V) first offers the host the system clipboard's rows of
  // colour digits, or its picture, when they did not come from this page.
  async function paste(key, code, mods) {
    const { text, image } = await clipboardContents();
    if (text && text !== copiedText) withStrings([text], t => Module._mosaiko_clip(t));
    if (image && !text) {
      const at = Module._malloc(image.data.length);
      Module.HEAPU8.set(image.data, at);
      const taken = Module._mosaiko_clip_picture(at, image.width, image.height);
      Module._free(at);
      if (!taken) return;  // the status line says why
    }
    giveKey(key, code, mods);
  }

  // While a paste reads the clipboard, the keys after it wait, in order.
  function afterPaste(give) {
    const done = pasting = pasting.then(give).then(() => {
      if (pasting === done) pasting = null;
    });
  }

  // Keys pressed on one of the page's own controls are the control's: Tab
  // moves on, Enter presses, a text field takes what is typed. Shift+Tab
  // (a key the editor has no use for) leaves the display for the controls.
  const CONTROLS = 'button, input, select, textarea, a[href], summary';
  const onControl = e => e.target instanceof Element && e.target !== canvas && e.target.closest(CONTROLS) !== null;
  const shown = el => el.getClientRects().length > 0 && !el.disabled;

  function leaveDisplay(e) {
    if (e.key !== 'Tab' || !e.shiftKey || e.ctrlKey || e.altKey) return false;
    const control = [...document.querySelectorAll(CONTROLS)].find(shown);
    if (!control) return false;
    e.preventDefault();
    control.focus();
    return true;
  }

  window.addEventListener('keydown', e => {
    if (e.metaKey || !Module.calledRun || onControl(e) || leaveDisplay(e)) return;
    const { key, code } = e, mods = modifiers(e);
    if (e.ctrlKey && !e.altKey && (key === 'v' || key === 'V')) {
      e.preventDefault();
      if (!pasting) pasting = Promise.resolve();
      afterPaste(() => paste(key, code, mods));
      return;
    }
    if (pasting) {
      e.preventDefault();
      afterPaste(() => giveKey(key, code, mods));
      return;
    }
    const taken = giveKey(key, code, mods);
    if (taken || key === 'Alt') e.preventDefault();
  }, true);
  // Firefox opens its menu bar when Alt is let go.
  window.addEventListener('keyup', e => {
    if (e.key === 'Alt' && !onControl(e)) e.preventDefault();
  }, true);

  window.mosaikoPointer.listen(canvas, (event, x, y, mods) => {
    if (Module.calledRun && Module._mosaiko_pointer(event, x, y, mods)) wake();
  });

  // A button keeps no focus, so Enter and Space reach the program.
  function giveBackFocus() { canvas.focus(); }

  // --- The drawing tools' buttons ---------------------------------------

  // One button a row of the host's table of tool keys, the keys in its title.
  function makeToolButtons() {
    const rows = Module.UTF8ToString(Module._mosaiko_tool_buttons()).split('\n').filter(Boolean);
    toolButtons.replaceChildren(...rows.map((row, index) => {
      const [label, keys, does] = row.split('\t');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.title = `${does} (${keys})`;
      button.dataset.keys = keys;
      button.addEventListener('click', () => {
        giveBackFocus();
        if (Module._mosaiko_tool_button(index)) wake();
      });
      return button;
    }));
  }

  // A copy's cells go on the system clipboard as text and, where the browser
  // takes one, as a PNG picture too.
  function copyToClipboard(text, rgba, width, height) {
    copiedText = text;
    copying = copying.then(() => writeClipboard(text, rgba, width, height));
  }

  async function writeClipboard(text, rgba, width, height) {
    if (!navigator.clipboard) return;
    try {
      const picture = document.createElement('canvas');
      picture.width = width;
      picture.height = height;
      picture.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
      const png = await new Promise(done => picture.toBlob(done, 'image/png'));
      await navigator.clipboard.write([new ClipboardItem({
        'text/plain': new Blob([text], { type: 'text/plain' }), 'image/png': png,
      })]);
    } catch (err) {
      try {
        await navigator.clipboard.writeText(text);
      } catch (ignored) {
        // The browser keeps its clipboard from the page; the copy is still the host's.
      }
    }
  }

  // --- The disk ----------------------------------------------------------

  function diskFiles() {
    const FS = Module.FS;
    return FS.readdir(diskPath)
      .filter(name => name !== '.' && name !== '..' && !TEMPORARY.test(name))
      .map(name => ({ name, stat: FS.stat(diskPath + '/' + name) }))
      .filter(f => FS.isFile(f.stat.mode))
      .map(f => ({ name: f.name, size: f.stat.size, time: f.stat.mtime.getTime() }))
      .sort((a, b) => a.name.localeCompare(b.name));
  }

  // Writes what changed on the disk to the browser's storage, one writing at
  // a time; gives whether it was kept. Without storage nothing is kept.
  function persist() {
    syncing = syncing.then(() => (sharedDisk ? sharedDisk.sync() : true));
    return syncing;
  }

  // A file's link, whose bytes it gets only once the user reaches for it.
  function listFiles(files) {
    fileUrls.forEach(url => URL.revokeObjectURL(url));
    fileUrls = [];
    fileList.replaceChildren(...files.map(f => {
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = '#' + encodeURIComponent(f.name);
      link.download = f.name;
      link.textContent = f.name;
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = f.size + ' B';
      item.append(link, size);
      return item;
    }));
    if (files.length === 0) fileList.innerHTML = '<li class="hint">No files yet.</li>';
  }

  // A press, click or context menu on a file's link gives it the file's
  // bytes first, as they are then: the list of a disk of many files is not
  // kept a copy of every one each time it changes.
  function armLink(e) {
    const link = e.target instanceof Element ? e.target.closest('a[download]') : null;
    if (!link || link.dataset.armed) return;
    const url = URL.createObjectURL(new Blob([Module.FS.readFile(diskPath + '/' + link.download)]));
    fileUrls.push(url);
    link.href = url;
    link.dataset.armed = 'yes';
  }
  for (const type of ['pointerdown', 'click', 'contextmenu']) fileList.addEventListener(type, armLink, true);

  // Every call of emscripten's file system that changes a file or a folder
  // is counted: the disk is listed again only after one.
  const CHANGING_CALLS = ['write', 'mknod', 'mkdir', 'symlink', 'rename', 'rmdir', 'unlink', 'truncate', 'ftruncate',
    'utime', 'chmod', 'fchmod', 'chown', 'fchown'];
  function countChanges(FS) {
    for (const name of CHANGING_CALLS) {
      const call = FS[name];
      FS[name] = function (...args) {
        ++diskWrites;
        return call.apply(this, args);
      };
    }
  }

  // Emscripten's rename over an existing file leaves the file it replaced in
  // the table its lookups go by: once the new file is removed, the old one is
  // found by that name again, read back as if never replaced, or written to
  // without being listed. The replaced file leaves the table with the rename.
  function forgetReplacedFiles(FS) {
    const rename = FS.rename;
    const nodeAt = path => {
      try {
        return FS.lookupPath(path).node;
      } catch (err) {
        return null;  // no file of that name
      }
    };
    FS.rename = function (from, to) {
      const replaced = nodeAt(to);
      const result = rename.call(this, from, to);
      if (replaced && replaced !== nodeAt(to)) FS.hashRemoveNode(replaced);
      return result;
    };
  }

  // Shows the disk as it is now; `byProgram` when the command the program
  // just ran changed it. Gives whether it changed since it was last shown.
  function showDisk(byProgram) {
    if (diskWrites === listedWrites) return false;
    listedWrites = diskWrites;
    const files = diskFiles();
    const signature = JSON.stringify(files);
    if (signature === shownFiles) return false;
    if (byProgram && shownFiles !== '') Module._mosaiko_file_saved();
    shownFiles = signature;
    listFiles(files);
    document.dispatchEvent(new CustomEvent('mosaiko-disk', { detail: files }));
    return true;
  }

  // Another tab changed the disk; `notes` say what this tab's user should know.
  function changedElsewhere(notes) {
    showDisk(false);
    if (notes.length) say(notes.join(' '));
  }

  // What changed on the disk since the page last looked, kept in the
  // browser's storage; `byProgram` when it was the command the program just
  // ran.
  function diskChanged(byProgram) {
    if (!showDisk(byProgram)) return;
    persist().then(kept => {
      if (!kept) say('The browser did not keep the disk: its storage is full. Files last only until the page is closed.');
    });
  }

  // The studio core's words for an upload that was not taken, for a reason
  // only the page knows (the browser could not read the file or keep it).
  const notUploaded = (name, why) =>
    withStrings([name, why], (n, w) => Module.UTF8ToString(Module._mosaiko_not_uploaded(n, w)));

  // Puts `file` on the disk (not yet in the browser's storage): gives the
  // report of it and, when it was put there, how to take it off again. The
  // studio's core decides everything a drop on the window is decided by:
  // the name it is written under, whether it is refused, the question asked
  // before it replaces a file, and the words said for each outcome.
  async function place(file) {
    const FS = Module.FS;
    const arrival = JSON.parse(withStrings([file.name],
      p => Module.UTF8ToString(Module._mosaiko_arrival(p, file.size))));
    // Larger than any picture file: refused before a byte of it is read.
    if (arrival.refusal !== null) return { text: arrival.refusal };
    const replace = arrival.found !== '';
    if (replace && !confirm(arrival.question)) return { text: arrival.declined };
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (err) {
      return { text: notUploaded(file.name, err.message) };
    }
    // The file it replaces, kept to be put back if the browser cannot store
    // the new one (another tab may have taken it off the disk meanwhile).
    const { target } = arrival;
    const old = replace && FS.analyzePath(target).exists ? FS.readFile(target) : null;
    const at = Module._malloc(Math.max(bytes.length, 1));
    let result;
    try {
      Module.HEAPU8.set(bytes, at);
      result = JSON.parse(withStrings([file.name],
        p => Module.UTF8ToString(Module._mosaiko_arrive(p, at, bytes.length, replace ? 1 : 0))));
    } finally {
      Module._free(at);
    }
    if (!result.done) return { text: result.say };
    return {
      text: result.say,
      name: file.name,
      undo() {
        FS.unlink(result.target);
        if (old && result.target === target) FS.writeFile(target, old);
      },
    };
  }

  // Puts files on the disk and keeps them in the browser's storage in one
  // writing; when the storage refuses it, none of them stays.
  async function uploadAll(files) {
    if (!diskPath) return;
    await diskLoaded;
    const reports = [];
    // The studio core says which PNGs are painted in rather than put on the disk.
    if (window.mosaikoShelf) files = await window.mosaikoShelf.paintPictures(files, reports);
    if (window.mosaikoStorage) files = await window.mosaikoStorage.unpack(files);
    const placed = [];
    for (const file of files) placed.push(await place(file));
    const uploaded = placed.filter(p => p.undo);
    if (uploaded.length && !(await persist())) {
      uploaded.reverse().forEach(p => {
        p.undo();
        p.undo = null;
        p.text = notUploaded(p.name, 'the browser\'s storage is full');
      });
    }
    // The studio core says it all as it says a drop on the window.
    Module._mosaiko_upload_begin();
    for (const said of reports) withStrings([said], s => Module._mosaiko_upload_painting(s));
    for (const p of placed) withStrings([p.text], s => Module._mosaiko_upload_disk(s, p.undo ? 1 : 0));
    say(Module.UTF8ToString(Module._mosaiko_upload_said()));
    diskChanged(false);
  }

  // A script of the page's that only some actions need (the zip library, the
  // GIF writer), read in the first time one of them asks for it, so that it
  // does not hold up the first frame. One that could not be read is asked
  // for again the next time.
  const libraries = new Map();
  function library(src) {
    if (!libraries.has(src)) {
      libraries.set(src, new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = src;
        script.onload = resolve;
        script.onerror = () => {
          libraries.delete(src);
          script.remove();
          reject(new Error(`${src} could not be read`));
        };
        document.head.append(script);
      }));
    }
    return libraries.get(src);
  }

  // The help reference, from the host's one help table, handed over as data.
  function showHelp() {
    const box = document.getElementById('help-text');
    if (!box || box.childElementCount) return;
    for (const part of JSON.parse(Module.UTF8ToString(Module._mosaiko_help()))) {
      const h = document.createElement('h3');
      h.textContent = part.title;
      const table = document.createElement('table');
      for (const cells of part.rows) {
        const row = table.insertRow();
        for (const c of cells) row.insertCell().textContent = c;
      }
      box.append(h, table);
    }
  }

  uploadButton.addEventListener('click', () => { uploadInput.click(); giveBackFocus(); });
  uploadInput.addEventListener('change', () => {
    uploadAll([...uploadInput.files]);
    uploadInput.value = '';
  });
  document.addEventListener('dragover', e => {
    e.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', e => {
    e.preventDefault();
    document.body.classList.remove('dropping');
    uploadAll([...e.dataTransfer.files]);
  });

  // --- Screenshots -------------------------------------------------------

  function download(bytes, name, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  screenshotButton.addEventListener('click', () => {
    giveBackFocus();
    const path = Module._mosaiko_screenshot();
    if (!path) return say('The screenshot could not be made.');
    screenshots += 1;
    download(Module.FS.readFile(Module.UTF8ToString(path)), `mosaiko-${String(screenshots).padStart(3, '0')}.png`, 'image/png');
  });

  // --- What the host calls -----------------------------------------------

  const page = {
    // Reads the disk kept in the browser's storage into `path`, which is
    // mounted with emscripten's IndexedDB file system (`idbfs`), and keeps
    // it in step with the page's other tabs from then on.
    // The program starts meanwhile and shows its first screen; it is handed
    // no input until the disk is read in.
    mountDisk(path, idbfs) {
      diskPath = path;
      countChanges(Module.FS);
      forgetReplacedFiles(Module.FS);
      const shared = window.mosaikoSharedDisk.create({
        FS: Module.FS, IDBFS: idbfs, folder: path, temporary: name => TEMPORARY.test(name),
        idle: () => programIdle, changed: changedElsewhere,
      });
      diskLoading = true;
      diskLoaded = shared.load().then(kept => {
        if (kept) sharedDisk = shared;
        else say('The browser keeps no storage for this page: files last only until it is closed.');
        Module._mosaiko_disk_read_in();
        diskLoading = false;
      });
    },
    // The program's fsync: the disk's changes go to the storage now.
    syncDisk: persist,
    show,
    notice: say,
    copied: copyToClipboard,
    // The program waits for the page's sections and for input; until the
    // stored disk is in, the page does not say it waits.
    waitForInput() {
      if (diskLoading) return diskLoaded.then(() => page.waitForInput());
      diskChanged(true);
      document.dispatchEvent(new CustomEvent('mosaiko-waiting'));
      if (keyAt !== null) timings.keyToDrawn.push(performance.now() - keyAt);
      keyAt = null;
      const waits = new Promise(resolve => {
        wakeProgram = resolve;
        setState('waiting');
      });
      programIdle = true;
      if (sharedDisk) sharedDisk.programWaits();
      if (inputWhileLoading) {
        inputWhileLoading = false;
        wake();
      }
      return waits;
    },
    ended(status) {
      say(ENDINGS[status] || `Mosaiko has ended with status ${status}.`);
      endedBox.hidden = false;
      diskChanged(true);
      setState('ended');
      programIdle = true;
      if (sharedDisk) sharedDisk.programWaits();
      return new Promise(resolve => {
        restartButton.onclick = () => {
          programIdle = false;
          endedBox.hidden = true;
          say('Running.');
          giveBackFocus();
          resolve();
        };
      });
    },
  };

  // The page's own calls for its other parts (the touch keys, the zip), and
  // for tests and benchmarks.
  window.mosaiko = {
    timings,
    // A key as the keyboard gives it, and the disk.
    press: (key, code, mods) => Module.calledRun && giveKey(key, code, mods),
    // The desk has an input a section of the page gave it, and a file for the user.
    wake,
    // An exported function called with strings put on the program's stack.
    withStrings,
    download,
    library,
    MODIFIERS: { SHIFT, CTRL, ALT },
    disk: {
      files: () => (diskPath ? diskFiles().map(f => ({ ...f, bytes: Module.FS.readFile(diskPath + '/' + f.name) })) : []),
      upload: uploadAll,
      // The page changed the disk itself: the list and the storage follow.
      // Gives whether the browser kept it.
      changed: () => {
        diskChanged(false);
        return syncing;
      },
      say,
    },
    // A call of the host's that may have handed the desk keys: the program
    // then stops waiting.
    give: call => {
      if (!Module.calledRun || !call()) return false;
      wake();
      return true;
    },
    // Resolves once the program has taken every input and waits for the
    // next (or has ended).
    async settled() {
      await diskLoaded;
      await furnished;
      while (pasting) await pasting;
      const state = document.body.dataset.state;
      if (!(state === 'ended' || (state === 'waiting' && wakeProgram)))
        await new Promise(resolve => settledWaiters.push(resolve));
      await copying;
    },
  };

  return {
    page,
    canvas,
    // The program, compiling since the page began to load (index.html).
    compiling: window.mosaikoCompiling,
    onAbort: what => say(`Mosaiko could not start: ${what}`),
    onRuntimeInitialized() {
      say('Running.');
      giveBackFocus();
    },
    print: text => console.log(text),
    printErr: text => console.error(text),
  };
})();

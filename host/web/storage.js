// The disk's keeping: the page asks the browser to keep its storage (else
// the browser may clear it when space runs short), says how much the disk
// and the page hold, and moves the whole disk as one zip, out and in.
'use strict';

(function () {
  const usageLine = document.getElementById('usage');
  const downloadAllButton = document.getElementById('download-all');
  const uploadZipButton = document.getElementById('upload-zip');
  const uploadZipInput = document.getElementById('upload-zip-input');
  const ZIP_NAME = 'mosaiko-disk.zip';
  const ZIP = /\.zip$/i;
  const ZIP_LIBRARY = 'jszip.js';
  // Folders in a zip, and what a Mac's archiver adds beside the files.
  const NOT_A_FILE = /(^|\/)(__MACOSX\/|\.DS_Store$)|\/$/;

  let kept = null;   // whether the browser promised to keep the storage
  let lastFiles = [];

  function size(bytes) {
    if (bytes < 1024) return `${bytes} bytes`;
    if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
    return `${(bytes / 1024 / 1024).toFixed(1)} MB`;
  }

  async function showUsage() {
    const bytes = lastFiles.reduce((sum, f) => sum + f.size, 0);
    const count = lastFiles.length === 1 ? '1 file' : `${lastFiles.length} files`;
    let text = `The disk: ${count}, ${size(bytes)}.`;
    if (navigator.storage && navigator.storage.estimate) {
      const { usage } = await navigator.storage.estimate();
      text += ` The page keeps ${size(usage)} in this browser, with its own files for use offline.`;
    }
    if (kept === true) text += ' The browser keeps it until you clear it.';
    if (kept === false) text += ' The browser may clear it when its space runs short: download all to keep a copy.';
    usageLine.textContent = text;
  }

  async function keepStorage() {
    if (!navigator.storage || !navigator.storage.persist) return;
    try {
      kept = (await navigator.storage.persisted()) || (await navigator.storage.persist());
    } catch (err) {
      kept = false;
    }
    showUsage();
  }

  document.addEventListener('mosaiko-disk', e => {
    lastFiles = e.detail;
    showUsage();
  });

  // How much of a member's compressed data is inflated at a time: a piece
  // inflates to a thousand times its size at most.
  const INFLATED_PIECE = 4096;
  // How JSZip names a member's compression (the two it reads).
  const STORED = '\x00\x00';

  // A zip member's bytes, inflated at once and only up to `limit`: a member
  // whose directory entry understates its size is cut off there and refused.
  // JSZip keeps each member's compressed bytes and their compression on the
  // member (`_data`, outside its documented interface); its own inflation
  // takes many turns of the event loop for every member, which a zip of a
  // thousand pictures feels.
  function inflate(entry, limit) {
    const tooLarge = () => new Error(`it holds more than its zip says; no picture file is over ${limit / 1048576} MB`);
    const { compressedContent: packed, compression } = entry._data;
    if (compression.magic === STORED) {
      if (packed.length > limit) throw tooLarge();
      return packed.slice();
    }
    const inflater = new ZipInflate({ raw: true });
    const chunks = [];
    inflater.onData = chunk => chunks.push(chunk);
    for (let at = 0; at < packed.length && !inflater.ended; at += INFLATED_PIECE) {
      inflater.push(packed.subarray(at, at + INFLATED_PIECE), at + INFLATED_PIECE >= packed.length);
      if (inflater.strm.total_out > limit) throw tooLarge();
    }
    if (inflater.err || !inflater.ended) throw new Error(`its data in the zip is damaged (${inflater.msg || 'cut short'})`);
    const bytes = new Uint8Array(inflater.strm.total_out);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  }

  // A zip member as the upload takes a file: its name without folders and
  // its size as the zip's directory gives it (JSZip keeps that on `_data`
  // too), so that a member too large is refused before any of it is inflated.
  function member(entry, limit) {
    return {
      name: entry.name.slice(entry.name.lastIndexOf('/') + 1),
      size: entry._data.uncompressedSize,
      lastModified: entry.date.getTime(),
      arrayBuffer: async () => inflate(entry, limit).buffer,
    };
  }

  // JSZip is read in the first time a zip is opened or made: its start
  // would otherwise hold up the page's first frame.
  function zipLibrary() {
    return window.mosaiko.library(ZIP_LIBRARY).catch(() => {
      throw new Error('the zip library could not be read');
    });
  }

  // The files of zips among `files` in their place (to be read when the
  // upload takes them); other files as they are.
  async function unpack(files) {
    const limit = Module._mosaiko_upload_limit();
    const out = [];
    for (const file of files) {
      if (!ZIP.test(file.name)) {
        out.push(file);
        continue;
      }
      let zip;
      try {
        await zipLibrary();
        zip = await JSZip.loadAsync(await file.arrayBuffer());
      } catch (err) {
        out.push(file);  // not a zip after all: a file like any other
        continue;
      }
      for (const entry of Object.values(zip.files)) {
        if (!entry.dir && !NOT_A_FILE.test(entry.name)) out.push(member(entry, limit));
      }
    }
    return out;
  }

  async function downloadAll() {
    const files = window.mosaiko.disk.files();
    if (files.length === 0) return window.mosaiko.disk.say('The disk is empty: there is nothing to download.');
    try {
      await zipLibrary();
    } catch (err) {
      return window.mosaiko.disk.say(`No zip: ${err.message}.`);
    }
    const zip = new JSZip();
    for (const f of files) zip.file(f.name, f.bytes, { date: new Date(f.time), binary: true });
    const blob = await zip.generateAsync({ type: 'blob', compression: 'DEFLATE', mimeType: 'application/zip' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = ZIP_NAME;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  // A button keeps no focus, so the keys go on to the program.
  const giveBackFocus = () => document.getElementById('screen').focus();
  downloadAllButton.addEventListener('click', () => { giveBackFocus(); downloadAll(); });
  uploadZipButton.addEventListener('click', () => { uploadZipInput.click(); giveBackFocus(); });
  uploadZipInput.addEventListener('change', () => {
    window.mosaiko.disk.upload([...uploadZipInput.files]);
    uploadZipInput.value = '';
  });

  window.mosaikoStorage = { unpack, zipLibrary, ZIP_NAME };
  keepStorage();
})();

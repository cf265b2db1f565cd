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
  const ZIP_LIBRARY = 'zip.js';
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

  // How much of a zip is handed to the unzipper at a time: deflated data
  // inflates to about a thousand times its size at most, so a member that
  // holds more than it may is stopped within that of its limit.
  const ZIP_PIECE = 4096;
  // The signatures a zip begins with: a member's header, or the end of the
  // directory of a zip with no members.
  const ZIP_SIGNATURES = [0x04034b50, 0x06054b50];
  // The earliest date a zip's directory can give a file (MS-DOS's epoch).
  const EARLIEST_ZIP_DATE = new Date(1980, 0, 1);

  const tooLarge = limit =>
    new Error(`it holds more than its zip says; no picture file is over ${limit / 1048576} MB`);

  // fflate's inflater for a zip's members, stopped for good once its member
  // is given up (fflate's own terminate stops only the inflaters it runs in
  // workers, and this one would go on inflating the rest of the member).
  class StoppingInflate {
    static get compression() { return fflate.UnzipInflate.compression; }

    constructor() {
      this.stopped = false;
      this.inflater = new fflate.UnzipInflate();
      this.inflater.ondata = (err, data, final) => this.ondata(err, data, final);
    }

    push(data, final) {
      if (!this.stopped) this.inflater.push(data, final);
    }

    terminate() {
      this.stopped = true;
    }
  }

  function isZip(bytes) {
    if (bytes.length < 4) return false;
    const signature = new DataView(bytes.buffer, bytes.byteOffset, 4).getUint32(0, true);
    return ZIP_SIGNATURES.includes(signature);
  }

  // The files in a zip as the upload takes files: each its name without
  // folders and its size as the zip gives it, so that a member too large is
  // refused before any of it is inflated. The others are inflated here, a
  // piece of the zip at a time, and each is stopped as soon as it holds more
  // than its zip says or than any picture file, so that a zip made to
  // inflate to gigabytes is never inflated in full. Throws when the zip is
  // cut short.
  function membersOf(bytes, limit) {
    const members = [];
    const unzip = new fflate.Unzip(file => {
      if (NOT_A_FILE.test(file.name)) return;
      // A zip that gives the sizes after the data gives none here.
      const stated = file.originalSize;
      const member = { name: file.name.slice(file.name.lastIndexOf('/') + 1), stated, chunks: [], got: 0, error: null, whole: false };
      members.push(member);
      if (stated > limit) return;
      const most = stated === undefined ? limit : Math.min(stated, limit);
      file.ondata = (err, chunk, final) => {
        if (member.error) return;
        if (err) {
          member.error = new Error(`its data in the zip is damaged (${err.message})`);
          return;
        }
        member.got += chunk.length;
        if (member.got > most) {
          member.error = tooLarge(limit);
          member.chunks = [];
          file.terminate();
          return;
        }
        member.chunks.push(chunk);
        member.whole = final;
      };
      file.start();
    });
    unzip.register(StoppingInflate);
    for (let at = 0; at < bytes.length; at += ZIP_PIECE) {
      unzip.push(bytes.subarray(at, at + ZIP_PIECE), at + ZIP_PIECE >= bytes.length);
    }
    return members.map(member => ({
      name: member.name,
      size: member.stated === undefined ? Math.min(member.got, limit) : member.stated,
      arrayBuffer: async () => {
        if (member.error) throw member.error;
        if (!member.whole) throw new Error('its data in the zip is damaged (cut short)');
        const whole = new Uint8Array(member.got);
        let at = 0;
        for (const chunk of member.chunks) {
          whole.set(chunk, at);
          at += chunk.length;
        }
        return whole.buffer;
      },
    }));
  }

  // The zip library is read in the first time a zip is opened or made: its
  // start would otherwise hold up the page's first frame.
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
      // Not a zip after all, or one cut short: a file like any other.
      let members = null;
      try {
        await zipLibrary();
        const bytes = new Uint8Array(await file.arrayBuffer());
        if (isZip(bytes)) members = membersOf(bytes, limit);
      } catch (err) {
        members = null;
      }
      if (members) out.push(...members);
      else out.push(file);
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
    const entries = {};
    for (const f of files) {
      const time = new Date(Math.max(f.time, EARLIEST_ZIP_DATE.getTime()));
      entries[f.name] = [f.bytes, { mtime: time }];
    }
    const blob = new Blob([fflate.zipSync(entries)], { type: 'application/zip' });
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

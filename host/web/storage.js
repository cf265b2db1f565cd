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

  // The files of zips among `files` in their place, by their names without
  // folders; other files as they are.
  async function unpack(files) {
    const out = [];
    for (const file of files) {
      if (!ZIP.test(file.name)) {
        out.push(file);
        continue;
      }
      let zip;
      try {
        zip = await JSZip.loadAsync(await file.arrayBuffer());
      } catch (err) {
        out.push(file);  // not a zip after all: a file like any other
        continue;
      }
      for (const entry of Object.values(zip.files)) {
        if (entry.dir || NOT_A_FILE.test(entry.name)) continue;
        const name = entry.name.slice(entry.name.lastIndexOf('/') + 1);
        out.push(new File([await entry.async('uint8array')], name, { lastModified: entry.date.getTime() }));
      }
    }
    return out;
  }

  async function downloadAll() {
    const files = window.mosaiko.disk.files();
    if (files.length === 0) return window.mosaiko.disk.say('The disk is empty: there is nothing to download.');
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

  window.mosaikoStorage = { unpack, ZIP_NAME };
  keepStorage();
})();

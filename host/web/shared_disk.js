// The disk as the page's tabs share it. Every tab has its own copy of the
// disk in memory and one store in the browser's IndexedDB holds the disk for
// all of them. A tab writes to the store only the files it changed and
// removes only the files it removed, under a lock that all the tabs take, so
// two writings never interleave. After each writing it tells the other tabs
// the names it wrote; they read those names back from the store and bring
// their own copy up to date, but only while their program waits for input,
// never in the middle of one of its commands.
//
// When two tabs save the same name, the save made later stands: a tab that
// finds the store holding a later save than its own takes that one, and a
// tab whose own save is replaced by another tab's is told so.
'use strict';

window.mosaikoSharedDisk = (function () {
  // What emscripten's IndexedDB file system keeps (its store, one entry a
  // path: its time as a Date, its mode and its bytes); a disk stored by an
  // earlier version of the page loads as it was.
  const STORE = 'FILE_DATA';
  const LOCK = 'mosaiko-disk';
  const CHANNEL = 'mosaiko-disk';

  // Runs `work` (which gives a promise) while this tab holds the disk's lock.
  // A browser without locks (a page not served securely) has no other tab to
  // keep out: the tab's own writings then only wait for each other.
  let ownTurn = Promise.resolve();
  function locked(name, work) {
    if (navigator.locks) return navigator.locks.request(name, work);
    const turn = ownTurn.then(work);
    ownTurn = turn.catch(() => {});
    return turn;
  }

  // One request's result as a promise.
  const answer = request => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });

  // Resolves true once `transaction` has committed, false when it failed.
  const committed = transaction => new Promise(resolve => {
    transaction.oncomplete = () => resolve(true);
    transaction.onabort = () => resolve(false);
  });

  // `options`: FS and IDBFS (emscripten's), the disk's folder, `temporary`
  // (a name the program writes while it replaces a file: kept in the store
  // for a full storage to show, but no other tab's business), `idle` (the
  // program waits for input: the copy may change) and `changed` (the copy
  // changed because of other tabs, with what the user should be told).
  // `store`, when given, names the IndexedDB database, its lock and its
  // channel instead of the folder: each <mosaiko-editor> disk has its own.
  function create({ FS, IDBFS, folder, temporary, idle, changed, store = folder }) {
    const lockName = `${LOCK}:${store}`;
    // Per name, the file as this tab and the store last agreed on it.
    const known = new Map();
    // Names this tab wrote to the store itself and nobody has replaced since.
    const ownSaves = new Set();
    // Names other tabs changed, to be read back when the program next waits.
    const toRead = new Set();
    let db = null;
    let channel = null;
    let reading = false;

    const pathOf = name => `${folder}/${name}`;

    // The file under `name` in this tab's copy: its time, size and node (a
    // file written anew under the same name is another node), or null.
    function local(name, dir = FS.lookupPath(folder).node) {
      let node;
      try {
        node = FS.lookupNode(dir, name);
      } catch (e) {
        return null;
      }
      if (!FS.isFile(node.mode)) return null;
      const attr = node.node_ops.getattr(node);
      return { time: attr.mtime.getTime(), size: attr.size, node };
    }

    const same = (a, b) => a !== null && b !== undefined && a.time === b.time && a.size === b.size && a.node === b.node;

    // The names this tab changed or removed since the store last had them.
    function changes() {
      const written = [], here = new Set(), dir = FS.lookupPath(folder).node;
      for (const name of FS.readdir(folder)) {
        const mine = name === '.' || name === '..' ? null : local(name, dir);
        if (mine === null) continue;
        here.add(name);
        if (!same(mine, known.get(name))) written.push(name);
      }
      return { written, removed: [...known.keys()].filter(name => !here.has(name)) };
    }

    // Puts the stored `entry` (or its absence) into this tab's copy.
    function take(name, entry) {
      if (entry) {
        const time = entry.timestamp.getTime();
        FS.writeFile(pathOf(name), entry.contents, { canOwn: true });
        FS.utime(pathOf(name), time, time);
        known.set(name, local(name));
      } else {
        if (local(name)) FS.unlink(pathOf(name));
        known.delete(name);
      }
      ownSaves.delete(name);
    }

    // What this tab's user is told when another tab's change replaces one
    // of this tab's own saves.
    function replacedNote(name, entry) {
      if (!ownSaves.has(name)) return null;
      return entry ? `${name} was saved again in another tab, after this one: that save stands.`
        : `${name} was deleted in another tab.`;
    }

    // The store's word on `name` (`entry`, or none) against this tab's copy;
    // gives what to tell the user, or null.
    function reconcile(name, entry) {
      const mine = local(name), was = known.get(name);
      const storedTime = entry ? entry.timestamp.getTime() : null;
      if (same(mine, was) || (mine === null && was === undefined)) {
        // Nothing unsaved here: the store is right.
        if (entry && was && storedTime === was.time && entry.contents.length === was.size) return null;
        if (!entry && mine === null) return null;
        const note = replacedNote(name, entry);
        take(name, entry);
        return note;
      }
      // This tab changed the file too and has not stored it yet: the later
      // of the two stands. A file one tab changed and another deleted stays.
      if (!entry) return null;
      if (mine === null) {
        if (was && storedTime <= was.time) return null;  // this tab's deletion is the later
        take(name, entry);
        return `${name} was saved in another tab after this one deleted it: it is back.`;
      }
      if (storedTime <= mine.time) return null;
      take(name, entry);
      return `${name} was saved in another tab after this one saved it: that save stands.`;
    }

    // Reads the files other tabs changed back from the store, while the
    // program waits for input; tells the page what changed.
    async function readBack() {
      if (reading || !db) return;
      reading = true;
      try {
        while (toRead.size && idle()) {
          const names = [...toRead];
          toRead.clear();
          const notes = await locked(lockName, async () => {
            const store = db.transaction(STORE, 'readonly').objectStore(STORE);
            const entries = await Promise.all(names.map(name => answer(store.get(pathOf(name)))));
            if (!idle()) {
              names.forEach(name => toRead.add(name));
              return null;
            }
            return names.map((name, i) => reconcile(name, entries[i]));
          });
          if (notes) changed(notes.filter(Boolean));
        }
      } catch (err) {
        changed([`The disk could not be read back from the browser's storage (${err.message}).`]);
      } finally {
        reading = false;
      }
    }

    // Writes this tab's changes to the store under the lock and tells the
    // other tabs; gives whether the store took them all.
    async function sync() {
      const first = changes();
      if (first.written.length === 0 && first.removed.length === 0) return true;
      let result;
      try {
        result = await locked(lockName, write);
      } catch (err) {
        return false;  // the storage went away (the browser closed it)
      }
      if (!result.ok) return false;
      // A later save of another tab's, not yet read here: it stands.
      for (const [name] of result.later) toRead.add(name);
      readBack();
      return true;
    }

    // The writing itself, while this tab holds the lock.
    async function write() {
      const { written, removed } = changes();
      const names = [...written, ...removed];
      const transaction = db.transaction(STORE, 'readwrite');
      const done = committed(transaction);
      const store = transaction.objectStore(STORE);
      let stored;
      try {
        stored = await Promise.all(names.map(name => answer(store.get(pathOf(name)))));
      } catch (err) {
        return { ok: false };
      }
      const kept = [], gone = [], later = [];
      try {
        const dir = FS.lookupPath(folder).node;
        written.forEach((name, i) => {
          const entry = stored[i], mine = local(name, dir);
          if (!mine) return;  // removed meanwhile: the next writing sees to it
          const storedTime = entry ? entry.timestamp.getTime() : null;
          const was = known.get(name);
          if (entry && !temporary(name) && storedTime > mine.time && !(was && storedTime === was.time)) {
            later.push([name, entry]);
            return;
          }
          const contents = FS.readFile(pathOf(name));
          store.put({ timestamp: new Date(mine.time), mode: mine.node.mode, contents }, pathOf(name));
          kept.push([name, mine]);
        });
        removed.forEach((name, i) => {
          const entry = stored[written.length + i], was = known.get(name);
          if (entry && !temporary(name) && entry.timestamp.getTime() > was.time) {
            later.push([name, entry]);
            return;
          }
          if (entry) store.delete(pathOf(name));
          gone.push(name);
        });
      } catch (err) {
        transaction.abort();  // a file the storage cannot take: nothing of this writing is kept
      }
      if (!(await done)) return { ok: false };
      for (const [name, mine] of kept) {
        known.set(name, mine);
        if (!temporary(name)) ownSaves.add(name);
      }
      for (const name of gone) {
        known.delete(name);
        ownSaves.delete(name);
      }
      const told = [...kept.map(([name]) => name), ...gone].filter(name => !temporary(name));
      if (told.length && channel) channel.postMessage({ names: told });
      return { ok: true, later };
    }

    // Reads the stored disk into the folder (the temporary files of saves
    // cut short are left out, and taken out of the store); false when the
    // browser gives the page no storage.
    async function load() {
      try {
        db = await new Promise((resolve, reject) => IDBFS.getDB(store, (err, opened) => (err ? reject(err) : resolve(opened))));
      } catch (err) {
        return false;
      }
      // Listening first: a change made while the disk loads is read again.
      if (window.BroadcastChannel) {
        channel = new BroadcastChannel(`${CHANNEL}:${store}`);
        channel.onmessage = e => {
          for (const name of e.data.names) toRead.add(name);
          readBack();
        };
      }
      const prefix = `${folder}/`;
      try {
        await locked(lockName, async () => {
          const store = db.transaction(STORE, 'readonly').objectStore(STORE);
          const [keys, entries] = await Promise.all([answer(store.getAllKeys()), answer(store.getAll())]);
          const leftovers = [];
          keys.forEach((key, i) => {
            const name = String(key).slice(prefix.length);
            if (!String(key).startsWith(prefix) || name.includes('/') || !FS.isFile(entries[i].mode)) return;
            if (temporary(name)) leftovers.push(key);
            else take(name, entries[i]);
          });
          if (leftovers.length === 0) return;
          const cleaning = db.transaction(STORE, 'readwrite');
          leftovers.forEach(key => cleaning.objectStore(STORE).delete(key));
          await committed(cleaning);  // left for the next tab to try again when refused
        });
      } catch (err) {
        db = null;
        channel?.close();
        return false;
      }
      return true;
    }

    return {
      load,
      sync,
      // The program waits for input again: what other tabs changed meanwhile comes in.
      programWaits: readBack,
    };
  }

  return { create };
})();

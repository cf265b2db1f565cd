// fsync on the page's disk (an emscripten JS library): the page writes the
// disk's changes to the browser's storage (shared_disk.js) and the storage
// answers it. emscripten's own fd_sync waits for the storage too, but writes
// the whole disk and reports success whatever the answer; here a refused
// write (a full storage) is EIO, as a full disk fails the program's write.
mergeInto(LibraryManager.library, {
  fd_sync__sig: 'ii',
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync: function (fd) {
    var stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      return e.errno;
    }
    // The page's own calls into the host (a file operation of its shelf)
    // run outside the program and cannot sleep: the page writes the disk to
    // the storage itself once the call returns, and says when it could not.
    if (Module.pageCalling) return 0;
    return Asyncify.handleSleep(function (wakeUp) {
      if (!stream.node.mount.type.syncfs) return wakeUp(0);
      Module.page.syncDisk().then(function (kept) {
        wakeUp(kept ? 0 : {{{ cDefine('EIO') }}});
      });
    });
  },
});

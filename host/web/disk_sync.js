// fsync on the page's disk (an emscripten JS library): the browser's storage
// answers it. emscripten's own fd_sync waits for the storage too, but reports
// success whatever the answer; here a refused write (a full storage) is EIO,
// as a full disk fails the program's write.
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
      var mount = stream.node.mount;
      if (!mount.type.syncfs) return wakeUp(0);
      mount.type.syncfs(mount, false, function (err) {
        wakeUp(err ? {{{ cDefine('EIO') }}} : 0);
      });
    });
  },
});

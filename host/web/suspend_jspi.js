// How the page's program sleeps in a browser with JavaScript promise
// integration (suspend.js): a sleeping call suspends the program's stack
// until its promise settles, and main, the program's start, gives a promise
// of its own. `missing` is why the program cannot start, if it cannot.
var suspending = {
  missing: typeof WebAssembly.Suspending === 'function' ? '' :
    'this browser cannot suspend a WebAssembly program while it waits (JavaScript promise integration)',
  sleeper: function (call) { return new WebAssembly.Suspending(call); },
  entry: function (main) { return WebAssembly.promising(main); },
};

// How the page's program sleeps in a browser without JavaScript promise
// integration (suspend.js): the program is built with ASYNCIFY, which lets
// it unwind its own stack into memory. A sleeping call unwinds it, and once
// the call's promise settles the stack is wound back up and the call returns
// what the promise gave. Every browser can run this build.
var suspending = {
  missing: '',
  sleeper: function (call) {
    return function () {
      var args = arguments;
      return Asyncify.handleAsync(function () { return call.apply(null, args); });
    };
  },
  entry: function (main) { return main; },
};

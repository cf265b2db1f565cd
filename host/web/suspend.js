// How the page's program waits for the page (emscripten's --pre-js). The
// program waits for a key, or for the browser's storage, deep inside its own
// calls. It sleeps there: each host call that gives a promise (the calls in
// sleeping_calls.js) puts the program's stack aside until the promise
// settles, and the page runs meanwhile. How the stack is put aside is the
// build's (suspend_jspi.js, suspend_asyncify.js, before this file). Any other
// call the page makes into the program runs at once, beside the sleeping
// one: programAwake tells the two apart.
Module['programAwake'] = false;
// The program is asleep from the call on, the page's handlers that the call
// runs included, until its promise settles.
function asleepIn(call) {
  return function () {
    Module['programAwake'] = false;
    return Promise.resolve(call.apply(null, arguments)).finally(function () {
      Module['programAwake'] = true;
    });
  };
}

// A page that instantiates the program itself (the element) keeps doing so:
// it is handed the imports and a receiver that this file wraps.
var instantiateOwn = Module['instantiateWasm'];
Module['instantiateWasm'] = function (imports, receive) {
  if (suspending.missing) {
    abort(suspending.missing);
    return {};
  }
  new Set(Object.values(imports)).forEach(function (module) {
    SLEEPING_CALLS.forEach(function (name) {
      if (name in module) module[name] = suspending.sleeper(asleepIn(module[name]));
    });
  });
  function receiveSleeping(instance, module) {
    var exports = Object.assign({}, instance.exports);
    var main = suspending.entry(instance.exports['main']);
    exports['main'] = function () {
      Module['programAwake'] = true;
      return main.apply(null, arguments);
    };
    receive({ exports: exports }, module);
  }
  if (instantiateOwn) return instantiateOwn(imports, receiveSleeping);
  // The page may have started compiling the program as it began to load.
  var compiling = Module['compiling'] ||
    WebAssembly.compileStreaming(fetch(wasmBinaryFile, { credentials: 'same-origin' }));
  compiling
    .then(function (compiled) {
      return WebAssembly.instantiate(compiled, imports).then(function (instance) { receiveSleeping(instance, compiled); });
    }, function (reason) {
      abort('the program could not be loaded: ' + reason);
    });
  return {};
};

// The keyboard's modifiers and the pointer on the display's canvas as the
// host's desk takes them (page_exports.cpp), for both faces of the browser:
// the page (page.js) and the <mosaiko-editor> element, which imports this
// script for what it defines. Each face says where an event goes and
// whether its canvas takes a press at all.
'use strict';

window.mosaikoPointer = (function () {
  // Bits of the modifier mask and the pointer's events, as the host reads them.
  const SHIFT = 1, CTRL = 2, ALT = 4;
  const POINTER = { press: 0, move: 1, release: 2, pressOther: 3, hover: 4 };
  const MAIN_BUTTON = 0, OTHER_BUTTON = 2;

  const modifiers = e => (e.shiftKey ? SHIFT : 0) | (e.ctrlKey ? CTRL : 0) | (e.altKey ? ALT : 0);

  // The pixel of the display under the pointer.
  function pixelAt(canvas, e) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - box.left) * canvas.width / box.width),
      Math.floor((e.clientY - box.top) * canvas.height / box.height)];
  }

  // Each pointer event on `canvas` as send(event, x, y, modifiers): a press
  // of the main button or the other, the moves with the main button down or
  // none, the main button's release. A press is taken only when `pressing()`
  // says so, and the canvas then keeps the pointer until its release; the
  // browser's own menu never opens over the display.
  function listen(canvas, send, pressing = () => true) {
    const point = (event, e) => send(event, ...pixelAt(canvas, e), modifiers(e));
    canvas.addEventListener('pointerdown', e => {
      if (!pressing()) return;
      canvas.setPointerCapture(e.pointerId);
      if (e.button === MAIN_BUTTON) point(POINTER.press, e);
      if (e.button === OTHER_BUTTON) point(POINTER.pressOther, e);
    });
    canvas.addEventListener('pointermove', e => point(e.buttons & 1 ? POINTER.move : POINTER.hover, e));
    canvas.addEventListener('pointerup', e => {
      if (e.button === MAIN_BUTTON) point(POINTER.release, e);
    });
    canvas.addEventListener('contextmenu', e => e.preventDefault());
  }

  return { SHIFT, CTRL, ALT, modifiers, listen };
})();

// The brush on the page: its colour beside a bar of the 16 colours (a click
// on the bar picks the brush as a click on the program's swatch does), the
// mark round the brush's swatch, drawn over the display on a canvas of its
// own and never into the display, and strokes on the tiled preview, which
// paint the grid cells it shows. What they show and do is the host's
// (brush_bridge.cpp).
'use strict';

(function () {
  const $ = id => document.getElementById(id);
  const screen = $('screen');
  const overlay = $('brush-mark');
  const bar = $('brush-bar');
  const brushBox = $('brush');
  const tiled = $('tiled');
  // What the pointer did on the tiled preview, as the host reads it.
  const TILE = { press: 0, move: 1, release: 2 };
  const MAIN_BUTTON = 0;

  const M = () => window.Module;
  let shown = null;        // the host's account of the brush last drawn
  let shownVersion = -1;   // the host's number for it then
  let buttons = [];

  function makeBar(colours, keys) {
    buttons = colours.map((_, k) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'colour';
      button.dataset.colour = k;
      button.title = `Colour ${k}: the brush becomes it (key ${keys[k]})`;
      button.setAttribute('aria-label', `Brush colour ${k}`);
      button.addEventListener('click', () => {
        screen.focus();
        window.mosaiko.give(() => M()._mosaiko_swatch(k));
      });
      return button;
    });
    bar.append(...buttons);
  }

  const placeOverlay = () => window.mosaikoOverlay.follow(overlay);

  function drawMark({ x, y, w, h }) {
    const context = overlay.getContext('2d');
    context.clearRect(0, 0, overlay.width, overlay.height);
    const pixels = new Uint8ClampedArray(M().HEAPU8.buffer, M()._mosaiko_brush_mark(), w * h * 4).slice();
    context.putImageData(new ImageData(pixels, w, h), x, y);
    placeOverlay();
  }

  // Brought up to date whenever the program waits for input: read only when
  // the host's number for it moved, and only what changed is drawn again.
  function refresh() {
    if (!M() || !M().calledRun) return;
    const version = M()._mosaiko_brush_version();
    if (version === shownVersion) return;
    shownVersion = version;
    const now = JSON.parse(M().UTF8ToString(M()._mosaiko_brush()));
    const { brush, keys, bar: colours, label, marked, mark } = now;
    if (!buttons.length) makeBar(colours, keys);
    const barChanged = !shown || colours.some((colour, k) => colour !== shown.bar[k]);
    if (barChanged) colours.forEach((colour, k) => { buttons[k].style.background = colour; });
    if (!shown || brush !== shown.brush) {
      if (shown) buttons[shown.brush].setAttribute('aria-pressed', 'false');
      else buttons.forEach(button => button.setAttribute('aria-pressed', 'false'));
      buttons[brush].setAttribute('aria-pressed', 'true');
      brushBox.textContent = keys[brush];
      brushBox.dataset.colour = brush;
      brushBox.title = `The brush: colour ${brush}, what a click paints`;
    }
    if (barChanged || !shown || brush !== shown.brush) {
      brushBox.style.background = colours[brush];
      brushBox.style.color = label;
    }
    overlay.hidden = !marked;
    if (marked && (barChanged || !shown.marked || brush !== shown.brush)) drawMark(mark);
    shown = now;
  }
  document.addEventListener('mosaiko-waiting', refresh);
  window.mosaikoBrush = { refresh };

  // --- Painting on the tiled preview --------------------------------------

  // The preview's pixel under the pointer, one pixel a cell; (-1, -1) off it.
  function tilePixel(e) {
    const box = tiled.getBoundingClientRect();
    const x = Math.floor((e.clientX - box.left) * tiled.width / box.width);
    const y = Math.floor((e.clientY - box.top) * tiled.height / box.height);
    return x >= 0 && y >= 0 && x < tiled.width && y < tiled.height ? [x, y] : [-1, -1];
  }

  function tile(event, e) {
    if (!M().calledRun) return;
    if (M()._mosaiko_tile_pointer(event, ...tilePixel(e))) window.mosaiko.wake();
  }

  tiled.style.touchAction = 'none';
  tiled.style.cursor = 'crosshair';
  tiled.addEventListener('pointerdown', e => {
    if (e.button !== MAIN_BUTTON) return;
    tiled.setPointerCapture(e.pointerId);
    tile(TILE.press, e);
  });
  tiled.addEventListener('pointermove', e => {
    if (e.buttons & 1) tile(TILE.move, e);
  });
  tiled.addEventListener('pointerup', e => {
    if (e.button === MAIN_BUTTON) tile(TILE.release, e);
  });
})();

// The page's sprite palette and game colours view. Which palette files of
// the disk can be chosen, the choice itself (remembered by the disk), and
// the layer of the game's colours over the grid all come from the host's
// studio core (page_sprite_palette.cpp); the layer is drawn on a canvas of
// its own over the display, under the onion skin, never into the display.
'use strict';

(function () {
  const $ = id => document.getElementById(id);
  const overlay = $('game-overlay');
  const choice = $('sprite-palette');
  const gameBox = $('game-colours');
  const swatches = $('sprite-colours');
  const note = $('sprite-palette-note');

  const NONE = '';
  const VIEW_KEY = 'mosaiko.gameColours';  // the toggle, remembered by the browser
  const WIDTH = 320, HEIGHT = 200;         // the graphics display the layer lies on

  const M = () => window.Module;
  const text = pointer => M().UTF8ToString(pointer);
  const state = () => JSON.parse(text(M()._mosaiko_sprite_palette()));
  const waiting = () => document.body.dataset.state === 'waiting';

  let files = null;   // the disk's palette files, read when the disk changed
  let listed = null;  // what the list and the swatches were made of
  let listedFiles = null;  // the files' list they were made of

  try {
    gameBox.checked = localStorage.getItem(VIEW_KEY) === '1';
  } catch (err) {
    gameBox.checked = false;
  }

  function option(value, label) {
    const o = document.createElement('option');
    o.value = value;
    o.textContent = label;
    return o;
  }

  // The list of the disk's palette files, the choice and its 16 colours,
  // read while the program waits for input (`now`: it is about to).
  function show(now = waiting()) {
    if (!M().calledRun || !now) return;
    if (files === null) files = JSON.parse(text(M()._mosaiko_sprite_palette_files()));
    const palette = state();
    // The list is made again when the choice or the files changed; the
    // files are compared as the list read, not name by name at every key.
    const key = JSON.stringify([palette.name, palette.colours]);
    if (key !== listed || files !== listedFiles) {
      listed = key;
      listedFiles = files;
      const names = palette.name && !files.includes(palette.name) ? [palette.name, ...files] : files;
      choice.replaceChildren(option(NONE, 'none (the PC\u2019s colours)'), ...names.map(name => option(name, name)));
      choice.value = palette.name;
      swatches.replaceChildren(...palette.colours.map((colour, k) => {
        const item = document.createElement('li');
        item.title = `colour ${k} is ${colour} in the game`;
        const swatch = document.createElement('span');
        swatch.className = 'swatch';
        swatch.style.background = colour;
        item.append(swatch, `${k}`);
        return item;
      }));
      gameBox.disabled = !palette.name;
    }
    drawLayer(true);
  }

  function drawLayer(now = waiting()) {
    if (!M().calledRun || !now) return;
    M()._mosaiko_game_colours_view(gameBox.checked ? 1 : 0);
    const pointer = gameBox.checked ? M()._mosaiko_game_colours_layer() : 0;
    overlay.hidden = !pointer;
    if (!pointer) return;
    const pixels = new Uint8ClampedArray(M().HEAPU8.buffer, pointer, WIDTH * HEIGHT * 4).slice();
    overlay.getContext('2d').putImageData(new ImageData(pixels, WIDTH, HEIGHT), 0, 0);
    placeOverlay();
  }

  const placeOverlay = () => window.mosaikoOverlay.follow(overlay);

  // A choice is the disk's: the host writes it into the disk folder, which
  // the browser then keeps; the shelf and the previews show its colours.
  async function choose(name) {
    if (!M().calledRun) return;
    const changed = window.mosaiko.withStrings([name], p => M()._mosaiko_sprite_palette_choose(p));
    const said = state().said;
    note.textContent = said;
    window.mosaiko.disk.say(said);
    if (changed) {
      await window.mosaiko.disk.changed();
      if (window.mosaikoShelf) window.mosaikoShelf.refresh();
      if (window.mosaikoViews) window.mosaikoViews.refresh();
      if (window.mosaikoBrush) window.mosaikoBrush.refresh();
    }
    files = null;
    listed = null;
    show(true);
  }

  choice.addEventListener('change', () => choose(choice.value));
  gameBox.addEventListener('change', () => {
    try {
      localStorage.setItem(VIEW_KEY, gameBox.checked ? '1' : '0');
    } catch (err) {
      // Without storage the toggle lasts until the page is closed.
    }
    drawLayer();
    if (window.mosaikoViews) window.mosaikoViews.refresh();
  });
  document.addEventListener('mosaiko-waiting', () => show(true));
  document.addEventListener('mosaiko-disk', () => {
    files = null;
    show();
  });

  window.mosaikoSpritePalette = {
    // The choice of a file by its name, as the list makes it.
    choose,
    // The chosen palette's 16 colours as 'rrggbb', or null for none.
    colours: () => {
      const { colours } = state();
      return colours.length ? colours.map(c => c.replace('#', '')) : null;
    },
  };
})();

// The page's previews, sequence exports, palette and history sections. What
// they show comes from the host's studio core (views_bridge.cpp); clicks go
// back to it, and it hands the program keys or undos as the desk's own. The
// onion skin is drawn on a canvas of its own over the display.
'use strict';

(function () {
  const $ = id => document.getElementById(id);
  const screen = $('screen');
  const overlay = $('onion-overlay');
  const tiledCanvas = $('tiled');
  const animationCanvas = $('animation');
  const frameText = $('animation-frame');
  const animateBox = $('animate');
  const fpsInput = $('fps');
  const tileScaleInput = $('tile-scale');
  const sequenceSelect = $('sequence');
  const tickList = $('tick-list');
  const onionBox = $('onion');
  const exportScale = $('export-scale');
  const exportTransparent = $('export-transparent');
  const registerList = $('registers');
  const paletteInput = $('palette-input');
  const paletteName = $('palette-name');
  const paletteNote = $('palette-note');
  const historyStrip = $('history');
  const historyText = $('history-text');
  const section = $('views');

  const GIF_LIBRARY = 'gif.js';
  const OWN_RUN = '[]';        // the sequence the picture being edited belongs to
  const TICKED = '\u0001ticked';
  const SIDE = 16;             // a picture's side, in pixels
  const HISTORY_THUMB = 2;     // screen pixels a picture pixel in the history strip
  const HISTORY_SHOWN = 24;    // steps in the strip at once, around the current one

  let shownVersions = {};     // the host's numbers for the parts the sections last drew
  let started = performance.now();
  // The animation's clock, in seconds since it started; tests set their own.
  let clock = () => (performance.now() - started) / 1000;
  let frameRequest = null;
  let ticked = [];             // in the order ticked
  let tiles = 3;
  let listed = null;           // the runs and pictures the lists were made of

  const M = () => window.Module;
  const text = pointer => M().UTF8ToString(pointer);
  const json = pointer => JSON.parse(text(pointer));

  const withString = (s, call) => window.mosaiko.withStrings([s], call);

  // `width` x `height` RGBA pixels of the program's memory onto a canvas,
  // unless it shows them already.
  const painted = new WeakMap();
  function paint(canvas, pointer, width, height) {
    const now = new Uint8ClampedArray(M().HEAPU8.buffer, pointer, width * height * 4);
    const shown = painted.get(canvas);
    const sized = canvas.width === width && canvas.height === height;
    if (sized && shown && shown.every((b, k) => b === now[k])) return;
    if (!sized) {
      canvas.width = width;
      canvas.height = height;
    }
    const pixels = now.slice();
    painted.set(canvas, pixels);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
  }

  function say(message) {
    if (window.mosaiko) window.mosaiko.disk.say(message);
  }

  // --- Settings the host defines ----------------------------------------

  function applySettings() {
    const settings = JSON.parse(text(M()._mosaiko_views_settings()));
    tiles = settings.tiles;
    const limit = (input, { min, max, start }) => {
      input.min = min;
      input.max = max;
      input.value = start;
    };
    limit(tileScaleInput, settings.tile_scale);
    limit(fpsInput, settings.fps);
    limit(exportScale, settings.export_scale);
    paletteName.value = settings.palette_name;
  }

  // --- Previews ---------------------------------------------------------

  function drawTiled() {
    const side = SIDE * tiles;
    paint(tiledCanvas, M()._mosaiko_views_tiled(), side, side);
    const scale = Number(tileScaleInput.value);
    tiledCanvas.style.width = tiledCanvas.style.height = `${side * scale}px`;
  }

  function fps() {
    const value = Number(fpsInput.value);
    return Math.min(Number(fpsInput.max), Math.max(Number(fpsInput.min), value || Number(fpsInput.min)));
  }

  // The frame the animation shows now by its clock (frame 0 when stopped).
  function drawAnimation() {
    const count = M()._mosaiko_views_frame_count();
    const k = animateBox.checked ? M()._mosaiko_views_frame_at(clock(), fps()) : 0;
    paint(animationCanvas, M()._mosaiko_views_frame_pixels(k), SIDE, SIDE);
    animationCanvas.dataset.frame = k;
    const names = json(M()._mosaiko_views_sequence());
    frameText.textContent = `frame ${k + 1} of ${count}` + (names[k] ? ` (${names[k]})` : '');
  }

  function animate() {
    frameRequest = null;
    if (!animateBox.checked || !M().calledRun) return;
    drawAnimation();
    frameRequest = requestAnimationFrame(animate);
  }

  function startAnimation() {
    started = performance.now();
    if (frameRequest !== null) cancelAnimationFrame(frameRequest);
    frameRequest = null;
    if (animateBox.checked) animate();
    else drawAnimation();
  }

  // The overlay lies exactly over the display's box and shows the frames
  // before and after the picture faintly; the display itself never has them.
  function drawOnion() {
    const pointer = onionBox.checked ? M()._mosaiko_views_onion() : 0;
    overlay.hidden = !pointer;
    if (!pointer) return;
    paint(overlay, pointer, 320, 200);
    placeOverlay();
  }

  const placeOverlay = () => window.mosaikoOverlay.follow(overlay);

  // The runs of numbered files on the disk to choose from, and the files to tick.
  function listSequences() {
    const runsText = text(M()._mosaiko_views_runs()), picturesText = text(M()._mosaiko_views_pictures());
    if (listed === runsText + '\0' + picturesText) return;
    listed = runsText + '\0' + picturesText;
    const chosen = sequenceSelect.value;
    const runs = JSON.parse(runsText);
    const option = (value, label) => {
      const o = document.createElement('option');
      o.value = value;
      o.textContent = label;
      return o;
    };
    sequenceSelect.replaceChildren(option(OWN_RUN, 'the picture\u2019s own run'),
      ...runs.map(names => option(JSON.stringify(names),
        `${names[0]} \u2026 ${names[names.length - 1]} (${names.length})`)),
      option(TICKED, 'the files ticked below'));
    sequenceSelect.value = [...sequenceSelect.options].some(o => o.value === chosen) ? chosen : OWN_RUN;
    const pictures = JSON.parse(picturesText);
    ticked = ticked.filter(name => pictures.includes(name));
    tickList.replaceChildren(...pictures.map(name => {
      const item = document.createElement('li');
      const label = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.value = name;
      box.checked = ticked.includes(name);
      box.addEventListener('change', () => {
        ticked = box.checked ? [...ticked, name] : ticked.filter(n => n !== name);
        sequenceSelect.value = TICKED;
        useSequence();
      });
      label.append(box, ` ${name}`);
      item.append(label);
      return item;
    }));
  }

  function useSequence() {
    const value = sequenceSelect.value;
    const names = value === TICKED ? JSON.stringify(ticked) : value;
    M()._mosaiko_views_use_clear();
    for (const name of JSON.parse(names)) withString(name, p => M()._mosaiko_views_use(p));
    refresh();
  }

  // --- Exports ----------------------------------------------------------

  function exportSettings() {
    return [Number(exportScale.value), Number(exportTransparent.value), fps()];
  }

  function exportSheet() {
    const name = M()._mosaiko_views_export_sheet(...exportSettings());
    const said = text(M()._mosaiko_views_said());
    if (!name) return say(said);
    const { sheet: sheetPath, map: mapPath } = json(M()._mosaiko_views_export_paths());
    const sheet = text(name);
    window.mosaiko.download(M().FS.readFile(sheetPath), sheet, 'image/png');
    window.mosaiko.download(M().FS.readFile(mapPath), sheet.replace(/\.png$/, '.json'), 'application/json');
    say(said);
  }

  // The GIF writer is read in when a GIF is first exported.
  async function exportGif() {
    try {
      await window.mosaiko.library(GIF_LIBRARY);
    } catch (err) {
      return say(`No GIF: ${err.message}.`);
    }
    const name = M()._mosaiko_views_export_gif(...exportSettings());
    const said = text(M()._mosaiko_views_said());
    if (!name) return say(said);
    const gifPath = json(M()._mosaiko_views_export_paths()).gif;
    window.mosaiko.download(M().FS.readFile(gifPath), text(name), 'image/gif');
    say(said);
  }

  // --- Palette ----------------------------------------------------------

  // Only the registers whose value changed are written again.
  function drawRegisters() {
    const registers = json(M()._mosaiko_views_registers());
    if (registerList.children.length !== registers.length) {
      registerList.replaceChildren(...registers.map(() => {
        const item = document.createElement('li');
        const swatch = document.createElement('span');
        swatch.className = 'swatch';
        item.append(swatch, '');
        return item;
      }));
    }
    registers.forEach(({ number, value, colour }, k) => {
      const item = registerList.children[k];
      if (item.dataset.value === String(value) && item.dataset.colour === colour) return;
      item.dataset.value = value;
      item.dataset.colour = colour;
      item.title = `colour ${number} shows value ${value} (${colour})`;
      item.firstChild.style.background = colour;
      item.lastChild.textContent = `${number}: ${value}`;
    });
  }

  async function loadPalette(file) {
    if (!M().calledRun) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const at = M()._malloc(Math.max(1, bytes.length));
    M().HEAPU8.set(bytes, at);
    const typed = withString(file.name, p => M()._mosaiko_views_load_palette(p, at, bytes.length));
    M()._free(at);
    paletteNote.textContent = text(M()._mosaiko_views_said());
    if (typed) window.mosaiko.wake();
  }

  function savePalette() {
    const path = withString(paletteName.value, p => M()._mosaiko_views_save_palette(p));
    paletteNote.textContent = text(M()._mosaiko_views_said());
    if (path) window.mosaiko.download(M().FS.readFile(text(path)), paletteName.value, 'text/plain');
  }

  const isPalette = file => withString(file.name, p => M()._mosaiko_views_is_palette(p)) === 1;

  // A palette file dropped on the section is loaded; anything else goes on
  // to the disk as any drop does.
  section.addEventListener('dragover', e => e.preventDefault());
  section.addEventListener('drop', e => {
    if (!M().calledRun) return;
    const files = [...e.dataTransfer.files];
    const palette = files.find(isPalette);
    if (!palette || files.length !== 1) return;
    e.preventDefault();
    e.stopPropagation();
    document.body.classList.remove('dropping');
    loadPalette(palette);
  });

  // --- History ----------------------------------------------------------

  // Newest first, the step the history stands at marked; of a long
  // history the steps around the current one. Each step keeps its button
  // while it is shown, and its thumbnail is painted only when it changed.
  function historyButton(n) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.step = n;
    const thumb = document.createElement('canvas');
    thumb.style.width = thumb.style.height = `${SIDE * HISTORY_THUMB}px`;
    button.append(thumb);
    button.addEventListener('click', () => {
      screen.focus();
      if (M()._mosaiko_views_history_go(n)) window.mosaiko.wake();
    });
    item.append(button);
    return item;
  }

  function drawHistory() {
    const steps = M()._mosaiko_views_history_steps();
    const current = M()._mosaiko_views_history_current();
    historyText.textContent = `${current} undo, ${steps - 1 - current} redo`;
    const newest = Math.min(steps - 1, Math.max(HISTORY_SHOWN - 1, current + HISTORY_SHOWN / 2));
    const kept = new Map([...historyStrip.children].map(item => [Number(item.firstChild.dataset.step), item]));
    const items = [];
    for (let n = newest; n >= 0 && n > newest - HISTORY_SHOWN; --n) {
      const item = kept.get(n) || historyButton(n);
      const button = item.firstChild;
      button.title = `step ${n}` + (n === current ? ' (now)' : '');
      button.setAttribute('aria-label', `Go to undo step ${n}` + (n === current ? ' (the current one)' : ''));
      if (n === current) button.setAttribute('aria-current', 'step');
      else button.removeAttribute('aria-current');
      paint(button.firstChild, M()._mosaiko_views_history_step(n), SIDE, SIDE);
      items.push(item);
    }
    if (items.length !== historyStrip.children.length || items.some((item, k) => item !== historyStrip.children[k]))
      historyStrip.replaceChildren(...items);
  }

  // --- Keeping up with the program ---------------------------------------

  // The shelf is read, and the machine with it, only while the program
  // waits for input (`waiting`: it is about to). Each section is drawn again
  // only when a part it shows changed.
  function refresh(waiting = document.body.dataset.state === 'waiting') {
    if (!M().calledRun || !waiting) return;
    const versions = json(M()._mosaiko_views_versions());
    const changed = (...parts) => parts.some(part => versions[part] !== shownVersions[part]);
    if (changed('frames')) listSequences();
    if (changed('picture', 'registers')) drawTiled();
    if (changed('picture', 'registers', 'frames')) drawAnimation();
    if (changed('registers', 'frames', 'grid')) drawOnion();
    if (changed('registers')) drawRegisters();
    if (changed('history', 'registers')) drawHistory();
    shownVersions = versions;
  }

  let settingsApplied = false;
  document.addEventListener('mosaiko-waiting', () => {
    if (!settingsApplied) {
      applySettings();
      settingsApplied = true;
    }
    refresh(true);
  });
  document.addEventListener('mosaiko-disk', () => {
    if (!M().calledRun) return;
    M()._mosaiko_views_disk_changed();
    refresh();
  });

  tileScaleInput.addEventListener('input', drawTiled);
  fpsInput.addEventListener('change', startAnimation);
  animateBox.addEventListener('change', startAnimation);
  onionBox.addEventListener('change', drawOnion);
  sequenceSelect.addEventListener('change', useSequence);
  $('export-sheet').addEventListener('click', exportSheet);
  $('export-gif').addEventListener('click', exportGif);
  $('palette-load').addEventListener('click', () => paletteInput.click());
  paletteInput.addEventListener('change', () => {
    if (paletteInput.files.length) loadPalette(paletteInput.files[0]);
    paletteInput.value = '';
  });
  $('palette-save').addEventListener('click', savePalette);

  // These files, ticked in this order, played at `speed` frames a second
  // (as near as the preview goes; 0 keeps its speed).
  function playFrames(names, speed) {
    M()._mosaiko_views_versions();  // the shelf reads the disk as it is now, the new files on it
    ticked = [...names];
    listed = null;
    listSequences();
    sequenceSelect.value = TICKED;
    if (speed) fpsInput.value = Math.min(Number(fpsInput.max), Math.max(Number(fpsInput.min), speed));
    animateBox.checked = true;
    useSequence();
    startAnimation();
  }

  // A link's sections (links.js): playing a link's frames, and the speed
  // the preview plays at. For tests: the animation's clock, and drawing
  // its frame by it now.
  window.mosaikoViews = {
    playFrames,
    fps,
    setClock(seconds) {
      clock = seconds;
      drawAnimation();
    },
    drawAnimation,
    // Everything the sections show drawn anew (the sprite palette changed).
    refresh: () => refresh(),
  };
})();

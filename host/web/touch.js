// The editor's keys on the screen, for a touch screen without a keyboard:
// the cursor keys, the colour keys, Enter, Esc and Backspace, the Alt
// commands by the names the editor's command panel gives them, the function
// keys, undo and redo, and a text field for file names. Each button gives
// the program the key the keyboard would. page.css shows the strip only on a
// touch screen or a narrow one.
'use strict';

(function () {
  const strip = document.getElementById('keys');
  const typingForm = document.getElementById('typing');
  const typed = document.getElementById('typed');
  const { SHIFT, CTRL, ALT } = window.mosaiko.MODIFIERS;
  // A key pressed leaves no focus on the strip, so a keyboard's keys go on
  // to the program (and a phone's own keyboard closes).
  const giveBackFocus = () => document.getElementById('screen').focus();

  // [what the button shows, its name for a screen reader or null, key, code, modifiers]
  const arrow = (shows, name) => [shows, name, 'Arrow' + name, 'Arrow' + name, 0];
  const colour = c => [c, `Colour ${parseInt(c, 16)}`, c, /\d/.test(c) ? 'Digit' + c : 'Key' + c, 0];
  // The command panel's names of the Alt commands, in its order.
  const PANEL = [['LoadGfx', 'L'], ['LoadGra', 'G'], ['SaveGfx', 'S'], ['SaveGra', 'R'], ['Sample', 'P'],
    ['ArrayOut', 'A'], ['ArrayIn', 'M'], ['ConstFile', 'C'], ['1 Color', 'D'], ['Blank', 'B'], ['Reset', 'T'],
    ['Exit', 'Q']];
  const command = ([name, letter]) => [name, `${name} (Alt-${letter})`, letter.toLowerCase(), 'Key' + letter, ALT];
  const fKey = n => [`F${n}`, null, `F${n}`, `F${n}`, 0];
  const shiftFKey = n => [`⇧F${n}`, `Shift-F${n}`, `F${n}`, `F${n}`, SHIFT];
  const range = (from, to) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

  const GROUPS = [
    ['Cursor', [arrow('←', 'Left'), arrow('↑', 'Up'), arrow('↓', 'Down'), arrow('→', 'Right')]],
    ['Colours', [...'0123456789ABCDEF'].map(colour)],
    ['Answers', [['Enter', null, 'Enter', 'Enter', 0], ['Esc', null, 'Escape', 'Escape', 0],
      ['⌫', 'Backspace', 'Backspace', 'Backspace', 0], ['Undo', 'Undo (Ctrl+Z)', 'z', 'KeyZ', CTRL],
      ['Redo', 'Redo (Ctrl+Y)', 'y', 'KeyY', CTRL]]],
    ['Commands', PANEL.map(command)],
    ['Palette', [...range(1, 10).map(fKey), ...range(1, 5).map(shiftFKey)]],
  ];

  function keyButton([shows, name, key, code, mods]) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = shows;
    if (name) button.setAttribute('aria-label', name);
    button.dataset.key = name || shows;
    button.addEventListener('click', () => {
      giveBackFocus();
      window.mosaiko.press(key, code, mods);
    });
    return button;
  }

  for (const [name, keys] of GROUPS) {
    const group = document.createElement('div');
    group.className = 'key-group';
    group.setAttribute('role', 'group');
    group.setAttribute('aria-label', name);
    group.append(...keys.map(keyButton));
    strip.insertBefore(group, typingForm);
  }

  // A pinch does not zoom the page: a finger pair on a touch screen, a
  // trackpad's pinch (which browsers send as a wheel with Ctrl), and
  // Safari's own gestures. The display and its keys stay where they are.
  const noZoom = e => e.preventDefault();
  document.addEventListener('touchmove', e => { if (e.touches.length > 1) e.preventDefault(); }, { passive: false });
  document.addEventListener('wheel', e => { if (e.ctrlKey) e.preventDefault(); }, { passive: false });
  for (const gesture of ['gesturestart', 'gesturechange']) document.addEventListener(gesture, noZoom);

  // The field's characters go to the program one by one, as typed keys;
  // Enter on the strip then ends the name.
  typingForm.addEventListener('submit', e => {
    e.preventDefault();
    for (const c of typed.value) {
      const code = /[a-z]/i.test(c) ? 'Key' + c.toUpperCase() : /\d/.test(c) ? 'Digit' + c : '';
      window.mosaiko.press(c, code, 0);
    }
    typed.value = '';
    giveBackFocus();
  });
})();

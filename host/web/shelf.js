// The page's shelf: the picture's name and whether it changed, New, Save and
// Save as, every picture file of the disk as a thumbnail that loads it, the
// files' own actions, pictures painted in, and the picture as a PNG download.
// The host's studio core plans each action as the program's own keys; this
// file shows its answers, asks the user its questions and passes clicks on.
'use strict';

(function () {
  // What the host's shelf calls take by number.
  const PLAN = { load: 'load', new: 'new', save: 'save', saveAs: 'saveAs' };
  const SIDE = 16;  // a picture's pixels each way

  const el = id => document.getElementById(id);
  const label = el('picture-label');
  const waitNote = el('picture-waits');
  const shelfList = el('shelf');
  const saveAsForm = el('save-as');
  const saveAsName = el('save-as-name');
  const saveAsFormat = el('save-as-format');
  const saveAsUsed = el('save-as-used');
  const exportScale = el('export-scale');
  const exportTransparent = el('export-transparent');
  const questionBox = el('shelf-question');
  const questionText = el('shelf-question-text');
  const questionName = el('shelf-question-name');
  const questionYes = el('shelf-question-yes');

  let shownPalette = null;  // the palette the thumbnails are drawn in
  let shownItems = new Map();  // each item shown, by name: its entry from the host and its element
  let currentName = null;      // the name of the item marked as the picture's file
  let namedAfter = -1;    // the loads and saves the Save-as field last named the picture after
  let working = Promise.resolve();  // the last action, with its question

  // An action runs to its end before the next starts.
  let running = 0;
  function track(action) {
    return (...args) => {
      ++running;
      working = working.then(() => action(...args)).finally(() => { --running; });
      return working;
    };
  }

  const say = text => window.mosaiko.disk.say(text);
  const text = pointer => Module.UTF8ToString(pointer);
  const giveBackFocus = () => el('screen').focus();
  const waiting = () => document.body.dataset.state === 'waiting';

  const withStrings = (strings, call) => window.mosaiko.withStrings(strings, call);
  // The studio's own words for a click that comes while it may not act.
  const busy = () => text(Module._mosaiko_studio_busy());

  // --- Questions ---------------------------------------------------------

  // The page's own question: resolves true (or the name typed, when `name`
  // is given) for yes, null for no.
  function ask(question, name) {
    const wantsName = name !== undefined;
    questionText.textContent = question;
    questionName.hidden = !wantsName;
    questionName.value = wantsName ? name : '';
    questionBox.returnValue = '';
    return new Promise(resolve => {
      questionBox.addEventListener('close', () => {
        giveBackFocus();
        if (questionBox.returnValue !== 'yes') return resolve(null);
        resolve(wantsName ? questionName.value : true);
      }, { once: true });
      questionBox.showModal();
      (wantsName ? questionName : questionYes).focus();
    });
  }

  // --- The picture's actions ---------------------------------------------

  // Plans an action in the host; asks its question; types its keys.
  // Resolves true once the keys are typed.
  const act = track(async (kind, name = '', format = 0) => {
    giveBackFocus();
    if (!Module.calledRun || !waiting()) return say(busy());
    const { question, refusal } =
      JSON.parse(withStrings([kind, name], (k, n) => text(Module._mosaiko_shelf_plan(k, n, format))));
    if (refusal !== null) return say(refusal);
    if (question && !(await ask(question))) return say('Nothing was done.');
    const typed = window.mosaiko.give(() => Module._mosaiko_shelf_go());
    const news = text(Module._mosaiko_shelf_news());
    if (news) say(news);
    return typed;
  });

  el('picture-new').addEventListener('click', () => act(PLAN.new));
  el('picture-save').addEventListener('click', () => act(PLAN.save));
  saveAsForm.addEventListener('submit', e => {
    e.preventDefault();
    act(PLAN.saveAs, saveAsName.value, saveAsFormat.selectedIndex);
  });

  // The name the program will really use, or what is wrong with it.
  function showSaveName() {
    if (!Module.calledRun || saveAsName.value === '') {
      saveAsUsed.textContent = '';
      return;
    }
    const { used, problem } = JSON.parse(withStrings([saveAsName.value],
      n => text(Module._mosaiko_save_name(n, saveAsFormat.selectedIndex))));
    saveAsUsed.textContent = problem || `Saved as ${used}`;
    saveAsUsed.classList.toggle('problem', problem !== '');
  }
  saveAsName.addEventListener('input', showSaveName);
  // A click into the field selects the name, so that typing replaces it
  // (the click's own release would otherwise put the caret there instead).
  let selectedOnFocus = false;
  saveAsName.addEventListener('focus', () => {
    saveAsName.select();
    selectedOnFocus = true;
  });
  saveAsName.addEventListener('mouseup', e => {
    if (selectedOnFocus) e.preventDefault();
    selectedOnFocus = false;
  });
  saveAsFormat.addEventListener('change', showSaveName);

  // --- The files' own actions ---------------------------------------------

  // The host's studio core plans the action and says what it did; the page
  // asks for the new name here, where the window has a field for it.
  const hostFile = (call, op, name, to) =>
    JSON.parse(withStrings([op, name, to], (o, n, t) => text(call(o, n, t))));
  const fileOp = track(async (op, name) => {
    let to = '';
    if (op !== 'delete') {
      to = await ask(op === 'rename' ? `Rename ${name} to:` : `Duplicate ${name} as:`, name);
      if (to === null) return say('Nothing was done.');
    }
    const plan = hostFile(Module._mosaiko_file_plan, op, name, to);
    if (plan.refusal !== null) return say(plan.refusal);
    // The core's question and its words for a no, as the window has them:
    // asked once the name is given.
    if (plan.question && !(await ask(plan.question))) return say(plan.declined);
    // Its writes are not the program's: the storage is brought in step after it.
    const result = hostFile(Module._mosaiko_file_op, op, name, to);
    say(result.say);
    if (result.done) await window.mosaiko.disk.changed();
  });

  // --- The shelf ------------------------------------------------------------

  function thumbnail(index) {
    const canvas = document.createElement('canvas');
    canvas.width = SIDE;
    canvas.height = SIDE;
    const at = Module._mosaiko_shelf_pixels(index);
    const rgba = new Uint8ClampedArray(Module.HEAPU8.slice(at, at + SIDE * SIDE * 4));
    canvas.getContext('2d').putImageData(new ImageData(rgba, SIDE, SIDE), 0, 0);
    return canvas;
  }

  function actionButton(title, op, name) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = title;
    button.dataset.op = title.toLowerCase();
    button.addEventListener('click', () => { giveBackFocus(); fileOp(op, name); });
    return button;
  }

  function item({ name, readable, why }, index) {
    const li = document.createElement('li');
    li.className = 'shelf-item';
    li.dataset.name = name;
    const load = document.createElement('button');
    load.type = 'button';
    load.className = 'shelf-load';
    if (readable) {
      load.append(thumbnail(index));
      load.title = why ? `${name}: ${why}` : `Load ${name}`;
    } else {
      li.classList.add('unreadable');
      load.textContent = '?';
      load.title = `${name}: ${why}`;
    }
    load.addEventListener('click', () => act(PLAN.load, name));
    const caption = document.createElement('span');
    caption.className = 'shelf-name';
    caption.textContent = name;
    const actions = document.createElement('span');
    actions.className = 'shelf-actions';
    actions.append(actionButton('Duplicate', 'duplicate', name), actionButton('Rename', 'rename', name),
      actionButton('Delete', 'delete', name));
    li.append(load, caption, actions);
    return li;
  }

  // The picture's label always; the items when the disk changed, or the
  // colours the thumbnails show. Only an item whose entry changed is made
  // again.
  function refresh(diskChanged) {
    if (!Module.calledRun) return;
    const state = JSON.parse(text(Module._mosaiko_shelf_state()));
    const picture = state.label;
    // Written only when changed: a text written anew has the browser lay out
    // the shelf again, which on a disk of many pictures costs a key dearly.
    if (label.textContent !== picture) label.textContent = picture;
    if (waitNote.hidden !== state.ready) waitNote.hidden = state.ready;
    // After every load, save and New the field names the picture again, not what was typed before.
    if (state.save_as.names_given !== namedAfter) {
      namedAfter = state.save_as.names_given;
      saveAsName.value = state.save_as.name;
      saveAsFormat.selectedIndex = state.save_as.format;
      showSaveName();
    }
    const palette = JSON.stringify([state.palette, state.sprite_palette]);
    const remade = (diskChanged || palette !== shownPalette) && showItems(palette);
    // The picture's name is its file's name as the disk spells it: a name
    // differing only in case is another file.
    const current = picture.replace(/ \*$/, '');
    if (remade || current !== currentName) markCurrent(current);
  }

  // The item of the picture's file marked, and no other.
  function markCurrent(name) {
    currentName = name;
    for (const li of shelfList.querySelectorAll('.current')) li.classList.remove('current');
    const shown = shownItems.get(name);
    if (shown) shown.li.classList.add('current');
  }

  function showItems(palette) {
    const items = JSON.parse(text(Module._mosaiko_shelf()));
    const colours = palette !== shownPalette;
    shownPalette = palette;
    const shown = new Map();
    const elements = items.map((entry, index) => {
      const key = JSON.stringify(entry);
      const old = shownItems.get(entry.name);
      const li = old && old.key === key && !colours ? old.li : item(entry, index);
      shown.set(entry.name, { key, li });
      return li;
    });
    const same = elements.length === shelfList.children.length && elements.every((li, k) => li === shelfList.children[k]);
    shownItems = shown;
    if (same) return false;
    shelfList.replaceChildren(...elements);
    if (items.length === 0) shelfList.innerHTML = '<li class="hint">No picture files on the disk yet.</li>';
    showSaveName();
    return true;
  }
  document.addEventListener('mosaiko-waiting', () => refresh(false));
  document.addEventListener('mosaiko-disk', () => refresh(true));

  // --- Pictures dropped or chosen ------------------------------------------

  // A PNG painted into the picture as keys, one undo step.
  async function paint(file, reports) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const at = Module._malloc(Math.max(bytes.length, 1));
    Module.HEAPU8.set(bytes, at);
    if (!waiting()) {
      reports.push(withStrings([file.name], n => text(Module._mosaiko_paint_busy(n))));
    } else {
      window.mosaiko.give(() => withStrings([file.name], n => Module._mosaiko_paint_png(at, bytes.length, n)));
      reports.push(text(Module._mosaiko_shelf_news()));
    }
    Module._free(at);
  }

  // The files of one upload or drop, each painted in, refused or given back
  // for the disk by the studio core's rule, the rule a drop on the window
  // follows (the first PNG is painted in, no later one).
  async function paintPictures(files, reports) {
    const forDisk = [];
    let painted = false;
    for (const file of files) {
      const landing = JSON.parse(withStrings([file.name],
        n => text(Module._mosaiko_landing(n, file.size, painted ? 1 : 0))));
      if (landing.refusal !== null) {
        reports.push(landing.refusal);
      } else if (landing.paint) {
        painted = true;
        await paint(file, reports);
      } else {
        forDisk.push(file);
      }
    }
    return forDisk;
  }

  // --- Export ---------------------------------------------------------------

  el('export-png').addEventListener('click', () => {
    giveBackFocus();
    if (!Module.calledRun) return;
    const transparent = Number(exportTransparent.value);
    const png = JSON.parse(text(Module._mosaiko_export_png(Number(exportScale.value), transparent)));
    if (png.size) {
      const at = Module._mosaiko_export_bytes();
      window.mosaiko.download(Module.HEAPU8.slice(at, at + png.size), png.name, 'image/png');
    }
    say(png.say);
  });

  // Resolves once every action asked for has ended, its question answered.
  const settled = () => working;

  // A file loaded as a click on its thumbnail loads it (a link's first picture).
  const load = name => act(PLAN.load, name);

  window.mosaikoShelf = { paintPictures, refresh: () => refresh(true), settled, idle: () => running === 0, load };
})();

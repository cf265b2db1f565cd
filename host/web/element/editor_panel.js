// The studio's sections an element shows beside its display, as its
// `panel` attribute asks: "none" (the display alone), "all", or a list of
// the section names below. Each reads the same host calls as the page's own
// sections, and acts by the program's keys through the studio's plans.

// The sections, in the order "all" shows them.
const SECTIONS = ['picture', 'tools', 'palette', 'sprite', 'help'];
const SPRITE_SCALE = 8;
const SIDE = 16;

// The sections a `panel` attribute names, in its order, and the names it
// gives that are no section's.
export function panelSections(value) {
  const words = (value || 'none').trim().toLowerCase().split(/[\s,]+/).filter(Boolean);
  if (words.length === 1 && words[0] === 'none') return { sections: [], unknown: [] };
  if (words.length === 1 && words[0] === 'all') return { sections: [...SECTIONS], unknown: [] };
  const sections = [...new Set(words.filter(w => SECTIONS.includes(w)))];
  return { sections, unknown: words.filter(w => !SECTIONS.includes(w)) };
}

function element(tag, props = {}, children = []) {
  const el = document.createElement(tag);
  Object.assign(el, props);
  el.append(...children);
  return el;
}

function button(label, title, click) {
  const b = element('button', { type: 'button', textContent: label, title });
  b.addEventListener('click', click);
  return b;
}

// A plan of the studio's (new, save), asked and then typed.
function runPlan(editor, action) {
  const m = editor.machine;
  if (!m || !m.waiting) return;
  const plan = JSON.parse(m.withStrings([action, ''], (a, n) => m.text(m.call('mosaiko_shelf_plan', a, n, 0))));
  if (plan.refusal) return editor.say(plan.refusal);
  if (plan.question && !window.confirm(plan.question)) return;
  if (m.call('mosaiko_shelf_go')) m.wake();
  const news = m.callText('mosaiko_shelf_news');
  if (news) editor.say(news);
  editor.focusDisplay();
}

const BUILDERS = {
  picture(editor) {
    const label = element('span', { className: 'label' });
    const row = element('p', { className: 'buttons' }, [
      button('New', 'A new blank picture (Alt-B)', () => runPlan(editor, 'new')),
      button('Save', "Save under the picture's name", () => runPlan(editor, 'save')),
    ]);
    return {
      body: [element('p', {}, [label]), row],
      refresh(m) { label.textContent = m.callText('mosaiko_views_label'); },
      buttons: row,
    };
  },
  tools(editor) {
    const row = element('p', { className: 'buttons' });
    let made = false;
    return {
      body: [row],
      refresh(m) {
        if (made) return;
        made = true;
        const rows = m.callText('mosaiko_tool_buttons').split('\n').filter(Boolean);
        row.replaceChildren(...rows.map((line, index) => {
          const [label, keys, does] = line.split('\t');
          return button(label, `${does} (${keys})`, () => {
            editor.focusDisplay();
            if (editor.machine?.call('mosaiko_tool_button', index)) editor.machine.wake();
          });
        }));
      },
      buttons: row,
    };
  },
  palette(editor) {
    const list = element('ol', { className: 'swatches', start: 0 });
    return {
      body: [list],
      refresh(m) {
        const registers = JSON.parse(m.callText('mosaiko_views_registers'));
        list.replaceChildren(...registers.map(r => element('li', {
          title: `colour ${r.number}: register ${r.value}, ${r.colour}`,
          style: `background: ${r.colour}`,
        })));
      },
    };
  },
  sprite(editor) {
    const canvas = element('canvas', { width: SIDE * SPRITE_SCALE, height: SIDE * SPRITE_SCALE });
    canvas.setAttribute('aria-label', "The picture in the sprite palette");
    const note = element('p', { className: 'hint' });
    return {
      body: [canvas, note],
      refresh(m) {
        const chosen = m.spritePalette() !== null;
        note.textContent = chosen ? 'In the sprite palette.' : "In the machine's colours (no sprite palette).";
        if (!editor.pictureNow) return;
        const image = new ImageData(new Uint8ClampedArray(m.spritePixels()), SIDE, SIDE);
        const small = new OffscreenCanvas(SIDE, SIDE);
        small.getContext('2d').putImageData(image, 0, 0);
        const context = canvas.getContext('2d');
        context.imageSmoothingEnabled = false;
        context.drawImage(small, 0, 0, canvas.width, canvas.height);
      },
    };
  },
  help(editor) {
    const box = element('div');
    return {
      body: [element('details', {}, [element('summary', { textContent: 'Every key and mouse action' }), box])],
      refresh(m) {
        if (box.childElementCount) return;
        for (const part of JSON.parse(m.callText('mosaiko_help'))) {
          const table = element('table');
          for (const cells of part.rows) {
            const row = table.insertRow();
            for (const c of cells) row.insertCell().textContent = c;
          }
          box.append(element('h4', { textContent: part.title }), table);
        }
      },
    };
  },
};

const TITLES = { picture: 'Picture', tools: 'Tools', palette: 'Palette', sprite: 'Sprite', help: 'Help' };

// Builds the sections into `box`; gives a function that brings them up to
// date while the program waits.
export function buildPanel(editor, box, names) {
  const parts = names.map(name => ({ name, ...BUILDERS[name](editor) }));
  box.replaceChildren(...parts.map(p => element('section', { className: p.name }, [
    element('h3', { textContent: TITLES[p.name] }), ...p.body])));
  box.hidden = parts.length === 0;
  return machine => {
    for (const p of parts) {
      p.refresh(machine);
      p.buttons?.querySelectorAll('button').forEach(b => { b.disabled = editor.readOnly; });
    }
  };
}

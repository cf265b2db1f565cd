// <mosaiko-editor>: the editor on any page. Each element runs its own
// machine (editor_machine.js) and shows its display in its shadow root;
// it takes keys only while its display has the focus, so several editors
// and the host page's own fields never disturb each other.
//
//   src      a .GRA, .GFX or .ASC file (a URL, or a data: URL, whose name
//            may come as a `name=PIC.GFX` parameter): put on the element's
//            disk and loaded by the program's own load command
//   palette  a sprite palette: 16 hex colours, or a .gpl/.pal/.hex/.png URL;
//            the studio's sections show the sprites in it, the display keeps
//            the PC's colours
//   disk     elements with the same name share one disk, kept in the
//            browser; without it the disk lasts while the page is open
//   readonly shows and plays its keys, takes none from the user
//   keys     a key script (as `mosaiko --keys`), typed `pace` ms apart
//   panel    "none" (the default), "all", or a list of studio sections
//
// Events: `change` (the picture changed) and `save` (the program saved a
// picture file), their detail holding the bytes.
import { startMachine } from './editor_machine.js';
import '../pointer.js';
import { scriptPieces, typeAtPace } from './key_pace.js';
import { buildPanel, panelSections } from './editor_panel.js';
import { spritePaletteFile } from './sprite_palette.js';

// When the element's script was evaluated, for the first frame's measure.
const scriptLoadedAt = performance.now();
const DEFAULT_PACE_MS = 100;
const DEFAULT_SOURCE_NAME = 'PICTURE.GRA';

const STYLE = `
:host { display: inline-block; width: 640px; max-width: 100%; font: 14px/1.4 system-ui, sans-serif; vertical-align: top; }
:host([hidden]) { display: none; }
.display { background: #000; }
canvas.screen { display: block; width: 100%; aspect-ratio: 4 / 3; image-rendering: pixelated; image-rendering: crisp-edges; outline: none; }
canvas.screen:focus-visible { outline: 3px solid #4a90d9; outline-offset: -3px; }
.status { margin: 0.25em 0; min-height: 1.4em; }
.panel section { margin: 0.5em 0; }
.panel h3 { font-size: 1em; margin: 0.25em 0; }
.panel .buttons button { margin: 0 0.25em 0.25em 0; }
.panel .swatches { display: flex; gap: 2px; list-style: none; padding: 0; margin: 0; }
.panel .swatches li { width: 1.2em; height: 1.2em; border: 1px solid #888; }
.panel canvas { image-rendering: pixelated; border: 1px solid #888; }
.panel table { border-collapse: collapse; font-size: 0.9em; }
.panel td { padding: 0 0.5em 0 0; vertical-align: top; }
`;

const { modifiers } = window.mosaikoPointer;

// The name a src file goes onto the disk under: its URL's last part, or a
// data: URL's `name` parameter.
function sourceName(url) {
  if (url.protocol === 'data:') {
    const head = url.pathname.slice(0, url.pathname.indexOf(','));
    const param = head.split(';').find(p => p.trim().toLowerCase().startsWith('name='));
    return param ? decodeURIComponent(param.trim().slice(5)) : DEFAULT_SOURCE_NAME;
  }
  return decodeURIComponent(url.pathname.split('/').pop()) || DEFAULT_SOURCE_NAME;
}

function paceOf(value) {
  if (value === null) return DEFAULT_PACE_MS;
  const n = Number(value);
  return Number.isFinite(n) && n >= 0 ? n : DEFAULT_PACE_MS;
}

let wasmSource = null;

export class MosaikoEditor extends HTMLElement {
  static get observedAttributes() { return ['src', 'palette', 'readonly', 'keys', 'panel']; }

  constructor() {
    super();
    const root = this.attachShadow({ mode: 'open', delegatesFocus: true });
    root.innerHTML = `<style>${STYLE}</style><div class="display"><canvas class="screen" part="display" width="320"` +
      ` height="200" aria-label="The editor's display"></canvas></div><p class="status" part="status" role="status">` +
      `Starting…</p><p class="ended" hidden><button type="button">Start again</button></p>` +
      `<div class="panel" part="panel" hidden></div>`;
    this.canvas = root.querySelector('canvas');
    this.context = this.canvas.getContext('2d');
    this.statusLine = root.querySelector('.status');
    this.endedBox = root.querySelector('.ended');
    this.panelBox = root.querySelector('.panel');
    this.machine = null;
    this.timings = { scriptLoaded: scriptLoadedAt, connected: null, firstFrame: null };
    this.steps = [];          // what the element does at the program's next command loops
    this.stepRunning = false;
    this.quietWaiters = [];
    this.pictureNow = null;   // the picture's colour numbers at the last command loop
    this.diskSeen = null;     // the disk's picture files as last looked at
    this.refreshPanel = null;
    this.listen();
  }

  get readOnly() { return this.hasAttribute('readonly'); }
  // The sprite palette as 16 '#rrggbb', or null.
  get spritePalette() { return this.machine?.running ? this.machine.spritePalette() : null; }

  connectedCallback() {
    if (this.machine) return;
    this.timings.connected = performance.now();
    this.timings.firstFrame = null;
    this.updateFocusable();
    this.start();
    this.showPanel();
  }

  // A machine left in the page keeps its memory: an element taken out of
  // the page stops its machine, and starts anew if it comes back. One only
  // moved within the page (out and in again at once) keeps it.
  disconnectedCallback() {
    queueMicrotask(() => {
      if (this.isConnected) return;
      this.machine?.stop();
      this.machine = null;
    });
  }

  attributeChangedCallback(name, old, value) {
    if (!this.machine || old === value) return;
    if (name === 'readonly') this.updateFocusable();
    if (name === 'panel') this.showPanel();
    if (name === 'palette') this.queue(() => this.takePalette());
    if (name === 'src' && value) this.queue(() => this.loadSource(value));
    if (name === 'keys' && value) this.queue(() => this.typeKeys(value));
  }

  say(text) {
    this.statusLine.textContent = text;
    this.saidSinceStart = true;
  }

  focusDisplay() { if (!this.readOnly) this.canvas.focus(); }

  // Resolves once the program waits with every input taken and everything
  // the attributes asked for (the src loaded, the keys typed) is done.
  async settled() {
    for (;;) {
      if (!this.machine) return;
      await this.machine.settled();
      if (!this.stepRunning && this.steps.length === 0) return;
      await new Promise(resolve => this.quietWaiters.push(resolve));
    }
  }

  // The files on the element's disk, each with its bytes.
  files() { return this.machine ? this.machine.files() : []; }

  // Types a key script into the program, as the `keys` attribute does.
  type(script) { this.queue(() => this.typeKeys(script)); }

  // --- The machine ------------------------------------------------------

  start() {
    this.say('Starting…');
    const machine = startMachine({
      wasm: wasmSource,
      disk: this.getAttribute('disk') || null,
      show: (pixels, width, height) => this.show(pixels, width, height),
      say: text => this.say(text),
      waiting: () => this.programWaits(),
      ended: () => this.programEnded(),
      diskChanged: () => { this.diskSeen = null; },
    });
    this.machine = machine;
    this.steps = [];
    this.pictureNow = null;
    this.diskSeen = null;
    if (this.hasAttribute('palette')) this.queue(() => this.takePalette());
    if (this.getAttribute('src')) this.queue(() => this.loadSource(this.getAttribute('src')));
    if (this.getAttribute('keys')) this.queue(() => this.typeKeys(this.getAttribute('keys')));
    // Said unless something more was said meanwhile.
    this.saidSinceStart = false;
    machine.started.then(() => {
      if (this.machine === machine && !this.saidSinceStart) this.say('Running.');
    });
  }

  show(pixels, width, height) {
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    const view = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length);
    this.context.putImageData(new ImageData(view, width, height), 0, 0);
    if (this.timings.firstFrame === null) this.timings.firstFrame = performance.now();
  }

  // The program waits for input: the element looks at what changed, brings
  // its sections up to date and goes on with what its attributes ask.
  programWaits() {
    const machine = this.machine;
    this.lookAtDisk(machine);
    const picture = machine.picture();
    if (picture) this.lookAtPicture(machine, picture);
    if (this.refreshPanel && picture) this.refreshPanel(machine);
    if (picture && !this.stepRunning && this.steps.length) this.runStep(machine);
  }

  programEnded() {
    this.endedBox.hidden = false;
    return new Promise(resolve => {
      this.endedBox.querySelector('button').onclick = () => {
        this.endedBox.hidden = true;
        this.say('Running.');
        // A new run reads the disk's own sprite palette again: the attribute's comes back.
        if (this.hasAttribute('palette')) this.queue(() => this.takePalette());
        this.focusDisplay();
        resolve();
      };
    });
  }

  // A save is a picture file the program wrote since the last look.
  lookAtDisk(machine) {
    const files = machine.pictureFiles();
    const seen = this.diskSeen;
    this.diskSeen = files;
    if (!seen) return;
    for (const [name, signature] of files) {
      if (seen.get(name) === signature) continue;
      this.dispatchEvent(new CustomEvent('save', { detail: { name, bytes: machine.readFile(name) } }));
    }
  }

  lookAtPicture(machine, picture) {
    const before = this.pictureNow;
    this.pictureNow = picture;
    if (!before || before.every((v, i) => v === picture[i])) return;
    this.dispatchEvent(new CustomEvent('change', { detail: { bytes: machine.pictureGra(), pixels: picture } }));
  }

  // What the attributes ask is done in turn, each when the program waits
  // at its command loop with nothing queued.
  queue(step) {
    this.steps.push(step);
    const machine = this.machine;
    if (machine?.waiting && !this.stepRunning && machine.picture()) this.runStep(machine);
  }

  async runStep(machine) {
    const step = this.steps.shift();
    this.stepRunning = true;
    try {
      await step();
    } catch (err) {
      this.say(err.message);
    } finally {
      this.stepRunning = false;
      const waiters = this.quietWaiters;
      this.quietWaiters = [];
      waiters.forEach(resolve => resolve());
      if (this.machine === machine && machine.waiting && this.steps.length && machine.picture()) this.runStep(machine);
    }
  }

  // Puts the src file on the disk (a file the disk already has under that
  // name stays as it is: it may be the user's own work) and loads it by
  // the program's load command, as the page's shelf does.
  async loadSource(src) {
    const machine = this.machine;
    const url = new URL(src, document.baseURI);
    const answer = await fetch(url);
    if (!answer.ok) throw new Error(`The picture ${src} could not be fetched (${answer.status}).`);
    const bytes = new Uint8Array(await answer.arrayBuffer());
    if (this.machine !== machine) return;
    // The upload rule decides the name; a file the disk has under it (in any
    // case) is the one loaded.
    const arrival = JSON.parse(machine.withStrings([sourceName(url)],
      n => machine.text(machine.call('mosaiko_arrival', n, bytes.length))));
    if (arrival.refusal) throw new Error(arrival.refusal);
    const name = arrival.found || arrival.target;
    if (!arrival.found) {
      if (!(await machine.writeFile(name, bytes))) this.say("The browser did not keep the disk: its storage is full.");
      this.diskSeen = machine.pictureFiles();
    }
    const plan = JSON.parse(machine.withStrings(['load', name], (a, n) => machine.text(machine.call('mosaiko_shelf_plan', a, n, 0))));
    if (plan.refusal) throw new Error(`${name} could not be loaded: ${plan.refusal}.`);
    if (machine.call('mosaiko_shelf_go')) machine.wake();
  }

  // Checks the whole script first: a script with a fault types nothing.
  async typeKeys(script) {
    const machine = this.machine;
    const fault = machine.script(script, false);
    if (fault) throw new Error(`The keys were not typed: ${fault}.`);
    await typeAtPace(scriptPieces(script), paceOf(this.getAttribute('pace')), piece => {
      machine.script(piece, true);
      machine.wake();
    }, () => this.machine !== machine);
  }

  // The attribute's palette as the machine's sprite palette; a bad one
  // changes nothing.
  async takePalette() {
    const machine = this.machine;
    const value = (this.getAttribute('palette') || '').trim();
    const file = value ? await spritePaletteFile(value) : { name: '', bytes: new Uint8Array() };
    if (this.machine !== machine) return;
    const refused = machine.setSpritePalette(file.name, file.bytes);
    if (refused) throw new Error(`The sprite palette was refused: ${refused}.`);
    if (this.refreshPanel && machine.picture()) this.refreshPanel(machine);
  }

  // --- The user ---------------------------------------------------------

  updateFocusable() {
    if (this.readOnly) this.canvas.removeAttribute('tabindex');
    else this.canvas.tabIndex = 0;
  }

  showPanel() {
    const { sections, unknown } = panelSections(this.getAttribute('panel'));
    if (unknown.length) this.say(`No such section: ${unknown.join(', ')}.`);
    this.refreshPanel = sections.length ? buildPanel(this, this.panelBox, sections) : null;
    if (!sections.length) this.panelBox.replaceChildren();
    this.panelBox.hidden = !sections.length;
    if (this.refreshPanel && this.machine?.waiting && this.machine.picture()) this.refreshPanel(this.machine);
  }

  // Keys reach the program only from the focused display; the keys it takes
  // go no further, so the host page never sees them. Shift+Tab leaves it.
  listen() {
    const canvas = this.canvas;
    const taking = () => !this.readOnly && this.machine?.running;
    canvas.addEventListener('keydown', e => {
      if (!taking() || e.metaKey) return;
      if (e.key === 'Tab' && e.shiftKey && !e.ctrlKey && !e.altKey) return;
      const taken = this.machine.key(e.key, e.code, modifiers(e));
      if (taken || e.key === 'Alt') e.preventDefault();
      if (taken) e.stopPropagation();
    });
    // Firefox opens its menu bar when Alt is let go.
    canvas.addEventListener('keyup', e => {
      if (e.key === 'Alt') e.preventDefault();
    });
    // A press takes the keys to the display too.
    window.mosaikoPointer.listen(canvas, (event, x, y, mods) => {
      if (taking()) this.machine.pointer(event, x, y, mods);
    }, () => {
      if (!taking()) return false;
      canvas.focus();
      return true;
    });
  }
}

// Defines the element, its machines made from the program's WebAssembly:
// a URL of the .wasm file, or its bytes.
export function defineMosaikoEditor(wasm) {
  if (customElements.get('mosaiko-editor')) return;
  wasmSource = wasm;
  customElements.define('mosaiko-editor', MosaikoEditor);
}

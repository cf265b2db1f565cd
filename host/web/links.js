// A sprite in a link, on the page: the address's fragment (#s=...) opened as
// the program's own load would open its files, and Copy link, which writes
// the address of the picture or of the animation preview's frames to the
// clipboard. The fragment stays in the browser: it is read here and handed
// to the host's bridge (link_bridge.cpp), and no request ever carries it.
'use strict';

(function () {
  // The parts a link's fragment has; a fragment with none of them is the
  // page's own use of '#' (a file's download link) and is left alone.
  const LINK_PART = /^(s|fps|p)=/;
  const HEX_PER_COLOUR = 6;
  const PICTURE = 0, SEQUENCE = 1;  // what mosaiko_link_fragment makes a link of

  let opening = Promise.resolve();  // links open one after another

  const M = () => window.Module;
  const text = pointer => M().UTF8ToString(pointer);
  const say = message => window.mosaiko.disk.say(message);
  const withStrings = (strings, call) => window.mosaiko.withStrings(strings, call);
  const sentence = words => words.charAt(0).toUpperCase() + words.slice(1) + '.';
  const named = names => names.join(', ');

  const isLink = fragment => fragment.split('&').some(part => LINK_PART.test(part));

  // Resolves once the program waits at its command loop for the first time
  // (at once when it already has).
  function programWaits() {
    if (M().calledRun && document.body.dataset.state === 'waiting') return Promise.resolve();
    return new Promise(resolve => document.addEventListener('mosaiko-waiting', resolve, { once: true }));
  }

  // Resolves once the studio may act: the program waits at its command loop
  // with nothing queued, not at a prompt or a question (at once when it
  // does). The shelf's state says so from the program's last wait on.
  const studioMayAct = () => document.body.dataset.state === 'waiting' &&
    JSON.parse(text(M()._mosaiko_shelf_state())).ready;
  function commandLoop() {
    if (studioMayAct()) return Promise.resolve();
    return new Promise(resolve => {
      const waits = () => {
        // The event comes as the program is about to wait: it waits once the event is handled.
        if (!JSON.parse(text(M()._mosaiko_shelf_state())).ready) return;
        document.removeEventListener('mosaiko-waiting', waits);
        setTimeout(resolve);
      };
      document.addEventListener('mosaiko-waiting', waits);
    });
  }

  // --- The link's palette --------------------------------------------------

  // The sprite palette a link brings, 16 colours each 'rrggbb', put on the
  // disk as a GIMP palette under a free name (LINK01.GPL…), which is then
  // chosen as the disk's sprite palette once the disk is stored. Gives what
  // to say and the file written (null when none was).
  function applyLinkPalette(colours) {
    const answer = JSON.parse(withStrings([colours.join('')], hex => text(M()._mosaiko_link_palette_file(hex))));
    if (answer.error) return { said: sentence(answer.error), file: null };
    return { said: `The link's sprite palette is on the disk as ${answer.file}.`, file: answer.file };
  }

  // The sprite palette chosen now, 16 'rrggbb', or null for none: what Copy
  // link passes on.
  const spritePalette = () => window.mosaikoSpritePalette?.colours() ?? null;

  const coloursOf = hex => Array.from({ length: hex.length / HEX_PER_COLOUR },
    (_, n) => hex.slice(n * HEX_PER_COLOUR, (n + 1) * HEX_PER_COLOUR));

  // --- Opening a link ------------------------------------------------------

  // The link's files onto the disk and into the browser's storage (all or
  // none), the first loaded by the program's own load keys, the frames
  // played when there are several. A link that comes while the program is
  // at a prompt or a question leaves it alone: the files are put on the
  // disk at once, and the first is loaded once the user has answered and
  // the program waits for a command again.
  async function open(fragment) {
    await programWaits();
    await window.mosaikoShelf.settled();
    const answer = JSON.parse(withStrings([fragment], f => text(M()._mosaiko_open_link(f))));
    if (answer.error) return say(sentence(answer.error));
    const written = [...answer.files];
    const palette = answer.palette ? applyLinkPalette(coloursOf(answer.palette)) : null;
    if (palette?.file) written.push(palette.file);
    if (!(await window.mosaiko.disk.changed())) {
      written.forEach(name => M().FS.unlink(name));
      await window.mosaiko.disk.changed();
      return say('The link was not opened: the browser\'s storage is full.');
    }
    if (palette?.file) await window.mosaikoSpritePalette.choose(palette.file);
    const [first] = answer.files;
    const files = `The link's pictures are on the disk as ${named(answer.files)}`;
    const saying = news => say([files + news, palette?.said].filter(Boolean).join(' '));
    if (!studioMayAct()) {
      saying(`; ${first} is loaded once the editor waits for a command.`);
      await commandLoop();
    }
    const loaded = await window.mosaikoShelf.load(first);
    await window.mosaiko.settled();
    if (answer.files.length > 1) window.mosaikoViews.playFrames(answer.files, answer.fps);
    saying(loaded ? `; ${first} is loaded.` : `; ${first} was not loaded: ${text(M()._mosaiko_shelf_news())}.`);
  }

  // The address's fragment, when it is a link, is read once: the address
  // keeps no fragment after that, so a reload does not open it again.
  function openFromAddress() {
    const fragment = location.hash.slice(1);
    if (!isLink(fragment)) return;
    history.replaceState(history.state, '', location.pathname + location.search);
    opening = opening.then(() => open(fragment));
  }

  // --- Copy link -------------------------------------------------------------

  // The preview plays at any half frame a second; a link gives whole ones.
  const linkFps = () => Math.max(1, Math.round(window.mosaikoViews.fps()));

  function copyLink(what) {
    document.getElementById('screen').focus();
    if (!M().calledRun) return;
    const fps = what === SEQUENCE ? linkFps() : 0;
    const hex = spritePalette()?.join('') ?? '';
    const answer = JSON.parse(withStrings([hex], h => text(M()._mosaiko_link_fragment(what, fps, h))));
    if (answer.error) return say(sentence(answer.error));
    const address = `${location.href.split('#')[0]}#${answer.fragment}`;
    const of = what === SEQUENCE ? `the animation's ${answer.frames} frames at ${fps} a second` : 'the picture';
    const rounded = what === SEQUENCE && fps !== window.mosaikoViews.fps() ? ' (a link gives whole frames a second)' : '';
    const writing = navigator.clipboard ? navigator.clipboard.writeText(address) : Promise.reject(new Error('none'));
    writing.then(
      () => say(`Copied the link to ${of}${rounded}.`),
      () => say(`The browser keeps its clipboard from the page; the link to ${of} is ${address}`));
  }

  document.getElementById('picture-link').addEventListener('click', () => copyLink(PICTURE));
  document.getElementById('animation-link').addEventListener('click', () => copyLink(SEQUENCE));
  window.addEventListener('hashchange', openFromAddress);
  openFromAddress();

  window.mosaikoLinks = {
    applyLinkPalette,
    // The sprite palette Copy link passes on (16 'rrggbb'), or null.
    palette: spritePalette,
    // Resolves once every link asked for is open.
    settled: () => opening,
  };
})();

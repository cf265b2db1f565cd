// The element's `palette` attribute: a sprite palette, as 16 hexadecimal
// colours (RRGGBB, each with or without '#', apart or run together), or the
// URL of a palette file (.gpl, .pal or .hex), read by the converter's own
// palette reader.
const COLOURS = 16;
// Hexadecimal colours alone, of any count; a URL is anything else.
const HEX_COLOURS = /^(?:#?[0-9a-f]{6}[\s,;]*)+$/i;

// Gives the 16 colours as [r, g, b]; throws with the reason.
export async function readSpritePalette(value, machine) {
  const text = value.trim();
  let name, bytes;
  if (HEX_COLOURS.test(text)) {
    const colours = text.match(/[0-9a-f]{6}/gi);
    if (colours.length !== COLOURS) throw new Error(`The sprite palette has ${colours.length} colours, not ${COLOURS}.`);
    // Written as the .hex file it is: one colour a line.
    name = 'palette.hex';
    bytes = new TextEncoder().encode(colours.join('\n') + '\n');
  } else {
    const url = new URL(text, document.baseURI);
    const answer = await fetch(url);
    if (!answer.ok) throw new Error(`the palette ${text} could not be fetched (${answer.status})`);
    name = decodeURIComponent(url.pathname.split('/').pop() || text);
    bytes = new Uint8Array(await answer.arrayBuffer());
  }
  const rgb = machine.readPalette(name, bytes);
  return Array.from({ length: COLOURS }, (_, k) => [rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]]);
}

export const colourText = ([r, g, b]) => '#' + [r, g, b].map(v => v.toString(16).padStart(2, '0')).join('');

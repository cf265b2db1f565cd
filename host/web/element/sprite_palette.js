// The element's `palette` attribute: a sprite palette, as 16 hexadecimal
// colours (RRGGBB, each with or without '#', apart or run together), or the
// URL of a palette file (.gpl, .pal, .hex or .png). Either comes to the
// machine as a palette file's bytes, which the page's own reader reads.
// Hexadecimal colours alone, of any count; a URL is anything else.
const HEX_COLOURS = /^(?:#?[0-9a-f]{6}[\s,;]*)+$/i;

// The palette file the attribute gives, as { name, bytes }; throws with the
// reason when it cannot be fetched.
export async function spritePaletteFile(value) {
  const text = value.trim();
  if (HEX_COLOURS.test(text)) {
    // Written as the .hex file it is: one colour a line.
    const colours = text.match(/[0-9a-f]{6}/gi);
    return { name: 'palette.hex', bytes: new TextEncoder().encode(colours.join('\n') + '\n') };
  }
  const url = new URL(text, document.baseURI);
  const answer = await fetch(url);
  if (!answer.ok) throw new Error(`The palette ${text} could not be fetched (${answer.status}).`);
  const name = decodeURIComponent(url.pathname.split('/').pop() || text);
  return { name, bytes: new Uint8Array(await answer.arrayBuffer()) };
}

// What the engine tests share: sprites of their own, the editor's files made
// of them, a sheet of them made by the converter, and the RGB each pixel
// shows through the converter's palette.
import { execFile } from 'node:child_process';
import { readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { DESKTOP } from './harness.js';

const run = promisify(execFile);

export const SIDE = 16;

// A sprite of colour numbers, row by row, from a small generator of its own.
export function sprite(seed) {
  let state = seed * 7919 + 1;
  return Array.from({ length: SIDE * SIDE }, () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return (state >> 16) & 15;
  });
}

// The editor's packed picture: a header of 64 bits by 16 rows, 8 bytes a
// row with the left pixel in the high nibble, and an 8-byte tail.
export function graFile(pixels) {
  const bytes = new Uint8Array(140);
  bytes.set([64, 0, 16, 0]);
  for (let i = 0; i < SIDE * SIDE; i += 2) bytes[4 + i / 2] = pixels[i] << 4 | pixels[i + 1];
  return bytes;
}

// Sprite k of `names` as NAME.GRA in `dir`; the file names, in order.
export async function writeSprites(dir, names) {
  const inputs = [];
  for (const [k, name] of names.entries()) {
    await writeFile(join(dir, `${name}.GRA`), graFile(sprite(k)));
    inputs.push(`${name}.GRA`);
  }
  return inputs;
}

export async function convert(dir, args) {
  return run(DESKTOP, ['convert', ...args], { cwd: dir });
}

// The converter's palette as RGB triples, colour number by colour number.
export async function readPalette(dir) {
  await convert(dir, ['--palette-out', 'palette.hex']);
  return (await readFile(join(dir, 'palette.hex'), 'utf8')).trim().split('\n')
    .map(line => [0, 2, 4].map(i => parseInt(line.replace('#', '').slice(i, i + 2), 16)));
}

// The RGB sprite k shows at a scale, row by row.
export function expectedRgb(palette, k, scale = 1) {
  const pixels = sprite(k), out = [];
  for (let y = 0; y < SIDE * scale; ++y)
    for (let x = 0; x < SIDE * scale; ++x) out.push(palette[pixels[Math.floor(y / scale) * SIDE + Math.floor(x / scale)]]);
  return out;
}

// Which of the first n sprites an RGB block shows, or -1 for none.
export function whichSprite(palette, rgb, n, scale = 1) {
  for (let k = 0; k < n; ++k) if (JSON.stringify(expectedRgb(palette, k, scale)) === JSON.stringify(rgb)) return k;
  return -1;
}

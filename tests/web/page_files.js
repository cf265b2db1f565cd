// The page's own files in the folder `make web` fills: everything there but
// the <mosaiko-editor> element's module, its wasm and its npm package, which
// `make web` builds beside the page and the page never loads.
import { readdir } from 'node:fs/promises';

export const ELEMENT_FILES = ['mosaiko-editor.js', 'mosaiko-editor.wasm', 'package'];

export async function pageFiles(dir) {
  return (await readdir(dir)).filter(f => !ELEMENT_FILES.includes(f));
}

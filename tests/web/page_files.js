// The page's own files in the folder `make web` fills: everything there but
// the <mosaiko-editor> element's module, its wasm and its npm package, which
// `make web` builds beside the page and the page never loads.
import { readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';

export const ELEMENT_FILES = ['mosaiko-editor.js', 'mosaiko-editor.wasm', 'package'];

export async function pageFiles(dir) {
  return (await readdir(dir)).filter(f => !ELEMENT_FILES.includes(f));
}

// What the page's service worker keeps, as its lists name them: `files`, and
// `fallbacks`, the program's files each with the file of its build for
// browsers without JavaScript promise integration that stands in for it.
export async function workerLists(dir) {
  const worker = await readFile(join(dir, 'sw.js'), 'utf8');
  const files = /const FILES = \[(.*)\];/.exec(worker)[1].replace(/'/g, '').split(', ');
  const fallbacks = JSON.parse(/const FALLBACKS = (\{.*\});/.exec(worker)[1].replace(/'/g, '"'));
  return { files, fallbacks };
}

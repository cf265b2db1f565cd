// The <mosaiko-editor> element for bundlers: the program's WebAssembly comes
// inside the module, so a bundle of a host page needs no file beside it.
import wasm from 'mosaiko-machine-wasm';
import { defineMosaikoEditor } from './editor_element.js';

export { MosaikoEditor } from './editor_element.js';
defineMosaikoEditor(wasm);

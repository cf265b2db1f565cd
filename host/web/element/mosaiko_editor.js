// The <mosaiko-editor> element as its own ES module: it defines the element
// and finds the program's WebAssembly beside itself.
import { defineMosaikoEditor } from './editor_element.js';

export { MosaikoEditor } from './editor_element.js';
defineMosaikoEditor(new URL('mosaiko-editor.wasm', import.meta.url));

// <mosaiko-editor>: the Mosaiko editor as a custom element.

/** What a `change` event carries: the picture after it changed. */
export interface MosaikoChangeDetail {
  /** The picture as the editor saves a .GRA file (140 bytes). */
  bytes: Uint8Array;
  /** Its 256 colour numbers (0 to 15), rows from the top. */
  pixels: Uint8Array;
}

/** What a `save` event carries: the file the program saved. */
export interface MosaikoSaveDetail {
  /** The file's name on the element's disk. */
  name: string;
  /** The file's bytes as saved (.GRA, .GFX or .ASC). */
  bytes: Uint8Array;
}

export interface MosaikoEditorEventMap extends HTMLElementEventMap {
  change: CustomEvent<MosaikoChangeDetail>;
  save: CustomEvent<MosaikoSaveDetail>;
}

export declare class MosaikoEditor extends HTMLElement {
  /** Whether the element has the `readonly` attribute: it shows and plays, and takes no keys. */
  readonly readOnly: boolean;
  /** The sprite palette the studio sections show the sprites in (from the `palette` attribute) as 16 "#rrggbb", or null for none. */
  readonly spritePalette: string[] | null;
  /** When the element's script was evaluated, it was connected and it drew its first frame (performance.now()). */
  readonly timings: { scriptLoaded: number; connected: number | null; firstFrame: number | null };
  /** Resolves once the program waits with every input taken, the `src` loaded and the `keys` typed. */
  settled(): Promise<void>;
  /** Types a key script (the syntax of `mosaiko --keys`) at the element's pace. */
  type(script: string): void;
  /** The files on the element's disk, each with its bytes. */
  files(): { name: string; bytes: Uint8Array }[];
  addEventListener<K extends keyof MosaikoEditorEventMap>(type: K,
    listener: (this: MosaikoEditor, ev: MosaikoEditorEventMap[K]) => unknown, options?: boolean | AddEventListenerOptions): void;
  addEventListener(type: string, listener: EventListenerOrEventListenerObject, options?: boolean | AddEventListenerOptions): void;
  removeEventListener<K extends keyof MosaikoEditorEventMap>(type: K,
    listener: (this: MosaikoEditor, ev: MosaikoEditorEventMap[K]) => unknown, options?: boolean | EventListenerOptions): void;
  removeEventListener(type: string, listener: EventListenerOrEventListenerObject, options?: boolean | EventListenerOptions): void;
}

declare global {
  interface HTMLElementTagNameMap {
    'mosaiko-editor': MosaikoEditor;
  }
}

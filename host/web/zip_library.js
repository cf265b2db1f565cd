// The page's zip library, bundled into one script: npm's fflate, its zip
// writer and its streaming unzipper, and nothing else of it (an ES module,
// so that esbuild leaves the rest out).
import { zipSync, Unzip, UnzipInflate } from 'fflate';

globalThis.fflate = { zipSync, Unzip, UnzipInflate };

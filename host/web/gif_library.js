// The page's GIF writer, bundled into one script: omggif's GifWriter, which
// compresses each frame with LZW as every GIF writer does, so the page's
// animated GIFs are as small as the desktop's.
globalThis.GifWriter = require('omggif').GifWriter;

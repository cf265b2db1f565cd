// The page's zip library, bundled into one script: JSZip, and the inflater
// of pako, which JSZip inflates with, for the members of a zip the page
// inflates itself (each at once, and only as far as a picture file goes).
globalThis.JSZip = require('jszip');
globalThis.ZipInflate = require('pako').Inflate;

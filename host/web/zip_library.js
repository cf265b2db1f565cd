// The page's zip library, bundled into one script: JSZip, and the inflater
// JSZip inflates with (fflate's, in pako's clothes: pako_on_fflate.js), for
// the members of a zip the page inflates itself (each at once, and only as
// far as a picture file goes).
globalThis.JSZip = require('jszip');
globalThis.ZipInflate = require('pako').Inflate;

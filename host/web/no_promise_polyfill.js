// Stands in for the Promise polyfill JSZip brings along when it is bundled
// for the page: it takes it only where a browser has no Promise of its own,
// and the page's browsers all have one.
module.exports = Promise;

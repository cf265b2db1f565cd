// Stands in for Node.js's streams when JSZip is bundled for the page: JSZip
// then finds none and keeps to blobs and arrays.
module.exports = {};

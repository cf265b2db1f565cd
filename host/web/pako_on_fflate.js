// Stands in for pako when JSZip is bundled for the page: the raw deflate and
// inflate streams of npm's fflate, a fifth of pako's size, behind the part of
// pako's interface that JSZip and the page's own inflating (storage.js) use.
// As pako's do, the streams keep their errors on `err` and `msg` instead of
// throwing them; the inflater is `ended` once its last piece is in and its
// data whole, and counts what it gave out on `strm.total_out`.
// An ES module, so that only these two streams of fflate are bundled.
import * as fflate from 'fflate';

// pako's default level, which JSZip asks for as -1.
const DEFAULT_LEVEL = 6;
// zlib's code for damaged data, which pako reports.
const DATA_ERROR = -3;
// What fflate's streams are given for JSZip's closing empty push ([]).
const asBytes = data => (data instanceof Uint8Array ? data : new Uint8Array(data));

class Stream {
  constructor(makeStream) {
    this.err = 0;
    this.msg = '';
    this.ended = false;
    this.strm = { total_out: 0 };
    this.onData = () => {};
    this.stream = makeStream((chunk, final) => {
      this.strm.total_out += chunk.length;
      if (chunk.length > 0) this.onData(chunk);
      if (final) this.ended = true;
    });
  }

  push(data, final) {
    if (this.err) return false;
    try {
      this.stream.push(asBytes(data), final === true);
      return true;
    } catch (err) {
      this.err = DATA_ERROR;
      this.msg = err.message;
      return false;
    }
  }
}

class Inflate extends Stream {
  constructor() {
    super(ondata => new fflate.Inflate(ondata));
  }
}

class Deflate extends Stream {
  constructor(options = {}) {
    const level = options.level === undefined || options.level < 0 ? DEFAULT_LEVEL : options.level;
    super(ondata => new fflate.Deflate({ level }, ondata));
  }
}

export { Inflate, Deflate };

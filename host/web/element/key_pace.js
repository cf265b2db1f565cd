// A key script typed at a pace: the script's keys and host actions one at a
// time, `pace` milliseconds apart, as a person would show a sequence of
// commands. The host reads each piece as `mosaiko --keys` reads the script.

// The pieces of a script: every character, and every name from `<` to its
// `>`, in order. The host has checked the script whole before it is split.
export function scriptPieces(script) {
  const pieces = [];
  for (let i = 0; i < script.length; ++i) {
    if (script[i] !== '<') {
      pieces.push(script[i]);
      continue;
    }
    const end = script.indexOf('>', i);
    const last = end < 0 ? script.length - 1 : end;
    pieces.push(script.slice(i, last + 1));
    i = last;
  }
  return pieces;
}

// Types `pieces` by `give` (which hands one to the host), the first at once
// and each next one `pace` ms later; with no pace, all at once. Resolves
// once the last is given; `stopped()` ends it early.
export async function typeAtPace(pieces, pace, give, stopped) {
  if (!(pace > 0)) {
    if (pieces.length) give(pieces.join(''));
    return;
  }
  for (let i = 0; i < pieces.length && !stopped(); ++i) {
    if (i > 0) await new Promise(resolve => setTimeout(resolve, pace));
    if (!stopped()) give(pieces[i]);
  }
}

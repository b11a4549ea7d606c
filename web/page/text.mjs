// Text as the page takes it in and gives it out: typed text as keys, its
// line ends as Enter, and the closing notice's words that lead to About.

// The keys that type `text`, each with the offset just past the characters
// it stands for: every line end (LF, CR, or CR LF as one) is an Enter.
export function* keysOfText(text) {
  let at = 0;
  for (const c of text) {
    at += c.length;
    if (c === '\r' && text[at] === '\n') continue;  // the LF is the line's end
    yield [c === '\n' || c === '\r' ? 'Enter' : c, at];
  }
}

// Whether a line end comes in `text` at or after offset `from`.
export function lineEndFrom(text, from) {
  return text.indexOf('\n', from) >= 0 || text.indexOf('\r', from) >= 0;
}

// The closing notice's word on where comments go, for a visitor of the page
// "the site that serves it", leads to the About panel, which says more.
export const SITE_WORDS = 'the site that serves it in your browser';

// `text` as the text before those words and the text after them, or null
// when it does not hold them.
export function aroundSiteWords(text) {
  const at = text.indexOf(SITE_WORDS);
  if (at < 0) return null;
  return [text.slice(0, at), text.slice(at + SITE_WORDS.length)];
}

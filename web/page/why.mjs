// The Why? view: the reasons of an answer in words, told from the record of
// the trace that the program hands over as each turn ends (the same record
// `ponder --trace` writes; its members are listed in ponder(1)). The records
// are kept as they come and read only when the view is opened, so that
// closed it costs a string a turn; it speaks only when opened, as a dialog.

// What each family answers about, in the words the view uses.
const FAMILY_WORDS = {
  GEH: 'general', GEC: 'general', GEE: 'general', GEO: 'last-resort', RES: 'no-tag',
  BRI: 'brief-reply', LON: 'long-reply', EXC: 'exclamation', QUE: 'question', PAS: 'past',
  FUT: 'future', UNC: 'uncertainty', NEG: 'negation', EGO: 'first-person', FEE: 'good-feeling',
  FE2: 'good-feelings', FEB: 'bad-feeling', PEJ: 'pejorative', FEA: 'feeling-request',
  FEF: 'feeling-follow-up',
};
// The wait that keeps each family back, by its name in the record; none for
// GEO, FEA and FEF.
const FAMILY_WAIT = {
  GEH: 'GEH', GEC: 'GEC', GEE: 'GEE', RES: 'RES', BRI: 'BRI', LON: 'LON', EXC: 'EXC', QUE: 'QUE',
  PAS: 'PAS', FUT: 'FUT', UNC: 'UNC', NEG: 'NEG', EGO: 'EGO', FEE: 'feeling', FE2: 'feeling',
  FEB: 'FEB', PEJ: 'PEJ',
};
const ORDINALS = ['first', 'second', 'third', 'fourth', 'fifth', 'sixth', 'seventh', 'eighth',
  'ninth', 'tenth', 'eleventh', 'twelfth', 'thirteenth', 'fourteenth', 'fifteenth', 'sixteenth',
  'seventeenth', 'eighteenth', 'nineteenth', 'twentieth', 'twenty-first', 'twenty-second'];

// The records of this conversation, as JSON texts. `onAnswerTold(index)`,
// when given, runs once the line that ends record `index`'s answer has been
// told (the record comes as its turn ends, before its lines are told).
export class Reasons {
  #records = [];
  #onAnswerTold;
  #awaited = null;  // the answer whose last line is awaited: { index, response }

  constructor(onAnswerTold = null) {
    this.#onAnswerTold = onAnswerTold;
  }

  add(text) {
    this.#records.push(text);
    if (!this.#onAnswerTold) return;
    const { response } = JSON.parse(text);
    this.#awaited = response ? { index: this.#records.length - 1, response } : null;
  }

  // A line of the conversation has been told.
  told(line) {
    const awaited = this.#awaited;
    const shown = line.trim();
    if (!awaited || !shown || !awaited.response.endsWith(shown)) return;
    this.#awaited = null;
    this.#onAnswerTold(awaited.index);
  }

  clear() {
    this.#records = [];
    this.#awaited = null;
  }

  get count() {
    return this.#records.length;
  }

  record(index) {
    return JSON.parse(this.#records[index]);
  }
}

// The reply's characters in pieces, each marked where a word that decided
// the answer stands: [{ text, marked }].
export function markedReply(record) {
  const reply = Array.from(record.reply);
  const marked = reply.map(() => false);
  for (const reason of record.tagReasons) {
    for (const word of reason.words) {
      for (let at = word.at; at < word.at + word.length && at <= reply.length; ++at)
        if (at >= 1) marked[at - 1] = true;
    }
  }
  const pieces = [];
  for (let i = 0; i < reply.length; ++i) {
    const last = pieces[pieces.length - 1];
    if (last && last.marked === marked[i]) last.text += reply[i];
    else pieces.push({ text: reply[i], marked: marked[i] });
  }
  return pieces;
}

// The words of the reply that `reason` names, quoted.
function quoted(record, reason) {
  const reply = Array.from(record.reply);
  const seen = new Set();
  for (const word of reason.words) {
    if (word.at >= 1) seen.add(`'${reply.slice(word.at - 1, word.at - 1 + word.length).join('')}'`);
  }
  return [...seen].join(', ');
}

function turns(count) {
  return count === 1 ? '1 turn' : `${count} turns`;
}

// The reasons of `record` in sentences.
export function explanation(record) {
  const sentences = [];
  const took = record.cascade.findIndex((step) => step.took);
  const step = took >= 0 ? record.cascade[took] : null;
  switch (record.kind) {
    case 'command':
      sentences.push(`"${record.reply}" is the command ${record.command}: ponder does what it ` +
        'says and gives no answer.');
      return sentences;
    case 'farewell':
      sentences.push(`"${record.reply}" is a farewell: the conversation ends.`);
      return sentences;
    case 'ended at the continue prompt':
      sentences.push(`The answer "${record.continuePrompt}" to "Would you like to continue?" has ` +
        'an n in it: the conversation ends.');
      return sentences;
    case 'opening':
      sentences.push('The first reply is answered by a rule of its own, without tags' +
        (step ? `: the ${ORDINALS[took]} test took the turn (${step.test}).` : '.'));
      return sentences;
    case 'screen':
      sentences.push(`It was answered at once, before any tagging: ${record.screen.reason}.`);
      break;
    default:
      for (const reason of record.tagReasons) {
        const words = quoted(record, reason);
        const tag = reason.tag.replace(/-$/, '');
        if (reason.tagged) {
          sentences.push(`${words ? words + ': ' : ''}${reason.reason} (${tag}).`);
        } else {
          sentences.push(`${words}: ${reason.reason}, so there is no ${tag} tag.`);
        }
      }
      if (!record.tagReasons.some((reason) => reason.tagged)) sentences.push('No tag was found.');
      if (step) sentences.push(`The ${ORDINALS[took] ?? took + 1 + 'th'} check took the turn: ${step.test}.`);
  }
  const family = record.family;
  const question = record.question;
  let answered = family ? `The ${family} family (${FAMILY_WORDS[family]}) answered` : 'It answered';
  if (question) answered += ` with response ${question.number} of ${question.of}`;
  if (record.swaps.length) {
    answered += ' with your own words turned round (' +
      record.swaps.map((swap) => `${swap.from.trim()} to ${swap.to.trim()}`).join(', ') + ')';
  } else if (record.answeredBy === 'negation echo') {
    answered += ' with your own words from the negation on';
  }
  const wait = FAMILY_WAIT[family];
  if (wait !== undefined) {
    const count = record.waits.after[wait];
    answered += count > 0 ? `; it now waits ${turns(count)}` : '; it may answer again at once';
  }
  sentences.push(answered + '.');
  if (record.context.before !== record.context.after) {
    sentences.push(`The context code goes from ${record.context.before || 'none'} to ` +
      `${record.context.after || 'none'}.`);
  }
  return sentences;
}

// The dialog that shows the reasons: for the last answer when opened, and for
// any earlier reply chosen in its list.
export class WhyPanel {
  #dialog;
  #choice;
  #reply;
  #reasons;
  #records;

  // `dialog` is the <dialog>, `parts` its choice (a <select>), reply and
  // reasons elements; `records` a Reasons.
  constructor(dialog, { choice, reply, reasons }, records) {
    this.#dialog = dialog;
    this.#choice = choice;
    this.#reply = reply;
    this.#reasons = reasons;
    this.#records = records;
    choice.addEventListener('change', () => {
      this.#leaveNoCaret();
      this.#show(Number(choice.value));
    });
  }

  // A reader's caret left in the reasons (Orca's, from reading them) would
  // be moved by their change, and Orca would follow it away from the list,
  // saying nothing of the reply chosen: the text replaced keeps no selection.
  #leaveNoCaret() {
    const selection = this.#dialog.ownerDocument.getSelection();
    if (!selection || !selection.rangeCount) return;
    const at = selection.anchorNode;
    if (this.#reply.contains(at) || this.#reasons.contains(at)) selection.removeAllRanges();
  }

  get isOpen() {
    return this.#dialog.open;
  }

  // Opens the panel on the last reply answered, its title taking the focus.
  // The list is never without an option before it is first shown (the page
  // gives it one): one first filled while hidden has Chromium tell of its
  // selection changing as the panel is shown, and Orca then takes the list
  // for the focus, in focus mode, reading nothing more of the panel.
  open() {
    const choice = this.#choice;
    choice.textContent = '';
    let last = -1;
    for (let index = 0; index < this.#records.count; ++index) {
      const record = this.#records.record(index);
      const option = document.createElement('option');
      option.value = String(index);
      option.textContent = `${record.record}. ${record.reply || '(an empty reply)'}`;
      choice.append(option);
      if (record.response !== null) last = index;
    }
    if (last < 0) last = this.#records.count - 1;
    choice.hidden = this.#records.count === 0;
    if (last >= 0) choice.value = String(last);
    this.#show(last);
    if (typeof this.#dialog.showModal === 'function') this.#dialog.showModal();
    else this.#dialog.setAttribute('open', '');
    this.#dialog.focus({ preventScroll: true });
  }

  #show(index) {
    this.#reply.textContent = '';
    this.#reasons.textContent = '';
    if (index < 0) {
      this.#reasons.textContent = 'No reply has been answered yet.';
      return;
    }
    const record = this.#records.record(index);
    showReasons(record, this.#reply, this.#reasons, true);
  }
}

// Fills `reply` with the reply, its deciding words marked, and `reasons`
// with a paragraph a sentence (after the answer itself, when `withAnswer`).
function showReasons(record, reply, reasons, withAnswer) {
  const document = reply.ownerDocument;
  for (const piece of markedReply(record)) {
    if (piece.marked) {
      const mark = document.createElement('mark');
      mark.textContent = piece.text;
      reply.append(mark);
    } else {
      reply.append(piece.text);
    }
  }
  const sentences = explanation(record);
  if (withAnswer && record.response !== null) sentences.unshift(`ponder: ${record.response}`);
  for (const sentence of sentences) {
    const line = document.createElement('p');
    line.textContent = sentence;
    reasons.append(line);
  }
}

// The reasons of record `index` under its answer in the transcript: a
// disclosure, its words made only when it is first opened.
export function reasonsUnderAnswer(document, records, index) {
  const details = document.createElement('details');
  details.className = 'why-here';
  const summary = document.createElement('summary');
  summary.textContent = 'Why?';
  details.append(summary);
  details.addEventListener('toggle', () => {
    if (!details.open || details.childElementCount > 1) return;
    const reply = document.createElement('p');
    reply.className = 'why-reply';
    const reasons = document.createElement('div');
    details.append(reply, reasons);
    showReasons(records.record(index), reply, reasons, false);
  });
  return details;
}

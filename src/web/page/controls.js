// The controls of the table (form/FormLayout.h) as elements: single-line boxes, memos, labels,
// buttons and the status bar, each passing on what the user does to the form.
import { call } from './actions.js';
import { $, accessLetter, showCaption } from './captions.js';
import { fromHeap, toHeap } from './heap.js';

const kinds = ['GroupBox', 'LineBox', 'Memo', 'Label', 'Button', 'StatusBar'];
const flag = { readOnly: 1, menuColour: 2, centred: 4, blue: 8, flat: 16, scrollBar: 32, noTabStop: 64 };
const windowId = 32;  // ControlId::Window, the client area as a parent
const elements = new Map();  // control id -> element
const boxes = new Map();     // control id -> single-line box state
const memos = new Map();     // control id -> Memo
// The access letters of the buttons, for Alt and a letter.
export const buttonLetters = new Set();

function lineAt(text, position) {
  let line = 0;
  for (let i = text.indexOf('\n'); i >= 0 && i < position; i = text.indexOf('\n', i + 1)) ++line;
  return line;
}

class Memo {
  constructor(id, element) {
    this.id = id;
    this.el = element;
    this.last = element.value;  // the text as the form last saw it
    this.cachedText = null;
    this.cachedLines = [];
  }
  lines() {
    const text = this.el.value;
    if (text !== this.cachedText) { this.cachedText = text; this.cachedLines = text.split('\n'); }
    return this.cachedLines;
  }
  heldLines() { return this.lines().length; }
  heldLine(index) { return this.lines()[index] ?? ''; }
  caretLine() { return lineAt(this.el.value, this.el.selectionEnd); }
  offset(line, column) {
    const lines = this.lines();
    let offset = 0;
    for (let i = 0; i < line && i < lines.length; ++i) offset += lines[i].length + 1;
    return offset + column;
  }
  // The selection moves with the text around it, as in any text box edited from code.
  replace(fromLine, fromColumn, toLine, toColumn, text) {
    const el = this.el;
    const from = this.offset(fromLine, fromColumn);
    const to = this.offset(toLine, toColumn);
    const [start, end, top] = [el.selectionStart, el.selectionEnd, el.scrollTop];
    const value = el.value;
    el.value = value.slice(0, from) + text + value.slice(to);
    const moved = (p) => (p <= from ? p : p >= to ? p + text.length - (to - from) : from + text.length);
    el.setSelectionRange(moved(start), moved(end));
    el.scrollTop = top;
    this.last = el.value;
  }
  clear() { this.el.value = ''; this.last = ''; }
  // The user's edit: the lines it touched, found by comparing with the text before it.
  userEdited() {
    const now = this.el.value;
    const before = this.last;
    if (now === before) return;
    const shorter = Math.min(now.length, before.length);
    let head = 0;
    while (head < shorter && now.charCodeAt(head) === before.charCodeAt(head)) ++head;
    let tail = 0;
    while (tail < shorter - head && now.charCodeAt(now.length - 1 - tail) === before.charCodeAt(before.length - 1 - tail)) ++tail;
    this.last = now;
    call('talvo_userEditedMemo', this.id, lineAt(now, head), lineAt(now, now.length - tail));
  }
}

// A single-line box: the user's edit passes the form's byte rule before it is taken.
function lineBoxInput(id) {
  const el = boxes.get(id).el;
  lineBoxEdit(id, el.value, el.selectionEnd);
}
// A paste keeps its line breaks on the way to the rule, which takes the text up to the first
// (the browser's own paste into a one-line box would join the lines).
function lineBoxPaste(id, e) {
  const box = boxes.get(id);
  const el = box.el;
  if (el.readOnly || !e.clipboardData) return;
  e.preventDefault();
  const pasted = e.clipboardData.getData('text/plain');
  const [start, end] = [el.selectionStart, el.selectionEnd];
  [box.selectionStart, box.selectionEnd] = [start, end];
  lineBoxEdit(id, box.accepted.slice(0, start) + pasted + box.accepted.slice(end), start + pasted.length);
}
function lineBoxEdit(id, proposed, proposedCaret) {
  const box = boxes.get(id);
  const el = box.el;
  if (proposed === box.accepted) return;
  const caretOut = _malloc(4);
  const block = Module._talvo_acceptInput(toHeap(box.accepted), toHeap(proposed), proposedCaret, box.maxBytes, caretOut);
  const caret = HEAP32[caretOut >> 2];
  _free(caretOut);
  if (!block) {
    el.value = box.accepted;
    el.setSelectionRange(box.selectionStart, box.selectionEnd);
    return;
  }
  const text = fromHeap(block + 4, HEAP32[block >> 2]);
  _free(block);
  if (text !== el.value) { el.value = text; el.setSelectionRange(caret, caret); }
  if (text === box.accepted) return;
  box.accepted = text;
  call('talvo_userTyped', id);
}

// Only a click counts: the button pressed and released over the same control.
function reportClicks(id, el) {
  let pressed = -1;
  el.addEventListener('mousedown', (e) => { pressed = e.button; });
  el.addEventListener('mouseup', (e) => {
    if (pressed === e.button && e.button <= 2) call('talvo_clicked', id, e.button);
    pressed = -1;
  });
  el.addEventListener('mouseleave', () => { pressed = -1; });
}

export function addControl(id, name, kind, parent, left, top, width, height, caption, fontPixels, flags, tabIndex) {
  const kindName = kinds[kind];
  let el;
  switch (kindName) {
  case 'GroupBox':
    el = document.createElement('fieldset');
    el.append(Object.assign(document.createElement('span'), { className: 'title', textContent: caption }));
    break;
  case 'LineBox':
    el = document.createElement('input');
    el.type = 'text';
    el.value = caption;
    el.readOnly = (flags & flag.readOnly) !== 0;
    el.spellcheck = false;
    el.autocomplete = 'off';
    boxes.set(id, { el, accepted: caption, selectionStart: 0, selectionEnd: 0, maxBytes: 0 });
    break;
  case 'Memo':
    el = document.createElement('textarea');
    el.readOnly = (flags & flag.readOnly) !== 0;
    el.spellcheck = false;
    el.wrap = 'off';
    memos.set(id, new Memo(id, el));
    break;
  case 'Label':
    el = document.createElement('div');
    el.textContent = caption;
    break;
  case 'Button':
    el = document.createElement('button');
    el.type = 'button';
    showCaption(el, caption);
    if (accessLetter(caption)) buttonLetters.add(accessLetter(caption));
    break;
  case 'StatusBar':
    el = document.createElement('div');
    break;
  }
  el.id = name;
  el.classList.add('ctl', kindName);
  if (flags & flag.centred) el.classList.add('centred');
  if (flags & flag.blue) el.classList.add('blue');
  if (flags & flag.menuColour) el.classList.add('menuColour');
  if (flags & flag.flat) el.classList.add('flat');
  Object.assign(el.style, { left: left + 'px', top: top + 'px', width: width + 'px', height: height + 'px' });
  el.style.fontSize = (fontPixels || 11) + 'px';
  if (tabIndex !== 0 && kindName !== 'GroupBox' && kindName !== 'Label') el.tabIndex = tabIndex;
  (parent === windowId ? $('ClientArea') : elements.get(parent)).append(el);
  elements.set(id, el);
  if (kindName === 'Button') el.addEventListener('click', () => call('talvo_clicked', id, 0));
  if (kindName === 'LineBox') {
    const box = boxes.get(id);
    el.addEventListener('beforeinput', () => { box.selectionStart = el.selectionStart; box.selectionEnd = el.selectionEnd; });
    el.addEventListener('input', (e) => { if (!e.isComposing) lineBoxInput(id); });
    el.addEventListener('compositionend', () => lineBoxInput(id));
    el.addEventListener('paste', (e) => lineBoxPaste(id, e));
    reportClicks(id, el);
  }
  if (kindName === 'Memo') {
    const memo = memos.get(id);
    el.addEventListener('input', (e) => { if (!e.isComposing) memo.userEdited(); });
    el.addEventListener('compositionend', () => memo.userEdited());
    el.addEventListener('keyup', () => call('talvo_keyReleased', id));
    reportClicks(id, el);
  }
}

export function addStatusPanel(text, width, last) {
  const panel = document.createElement('span');
  panel.textContent = text;
  if (last) panel.classList.add('last'); else panel.style.width = width + 'px';
  $('StatusBar1').append(panel);
}

// The byte limits of the boxes the user types into (FormLayout.h), as the module reads them.
export function readLimits() {
  for (const [id, box] of boxes) box.maxBytes = Module._talvo_maxBytes(id) || 0x7fffffff;
}

export const setEnabled = (id, enabled) => { elements.get(id).disabled = !enabled; };
export const text = (id) => elements.get(id).value;
export function setText(id, text) {
  const box = boxes.get(id);
  if (box) { box.el.value = text; box.accepted = text; } else elements.get(id).textContent = text;
}
export const selectAll = (id) => elements.get(id).select();
export const memo = (id) => memos.get(id);

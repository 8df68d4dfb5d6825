// The page's side of the window (src/web/WebForm.cpp): makes the elements the C++ side asks for,
// shows what it is told and passes on what the user does, one action at a time. It decides
// nothing about the plug-in: every rule runs in the WebAssembly module.
//
// For tests and tools: document.body.dataset.ready is "1" once the page takes input (also
// Talvo.whenReady); Talvo.dropHandle(handle) and Talvo.dropFile(file) choose a file as a drop
// does; Talvo.idle() resolves when every action passed on has ended, Talvo.settled() also when
// a box waits for its answer; Talvo.boxLog
// lists every box shown ({kind, text}); ?mode=download forces the download mode.
'use strict';

var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
};

const Talvo = (() => {
  const $ = (id) => document.getElementById(id);
  const kinds = ['GroupBox', 'LineBox', 'Memo', 'Label', 'Button', 'StatusBar'];
  const flag = { readOnly: 1, menuColour: 2, centred: 4, blue: 8, flat: 16, scrollBar: 32, noTabStop: 64 };
  const windowId = 32;  // ControlId::Window, the client area as a parent
  const elements = new Map();  // control id -> element
  const boxes = new Map();     // control id -> single-line box state
  const memos = new Map();     // control id -> Memo

  // ---- Mode: write the chosen file in place, or edit a copy and download it ----
  const params = new URLSearchParams(location.search);
  const canWriteInPlace = typeof window.showOpenFilePicker === 'function' &&
    typeof window.showSaveFilePicker === 'function' && window.isSecureContext;
  const downloadMode = params.get('mode') === 'download' || !canWriteInPlace;

  // ---- Texts to and from the module's memory (see WebText.h) ----
  function fromHeap(ptr, length) {
    const units = HEAPU16.subarray(ptr >> 1, (ptr >> 1) + length);
    let text = '';
    for (let i = 0; i < units.length; i += 8192) text += String.fromCharCode.apply(null, units.subarray(i, i + 8192));
    return text;
  }
  function toHeap(text) {
    const block = _malloc(4 + text.length * 2);
    HEAP32[block >> 2] = text.length;
    const start = (block + 4) >> 1;
    for (let i = 0; i < text.length; ++i) HEAPU16[start + i] = text.charCodeAt(i);
    return block;
  }

  // ---- One action at a time, as the desktop window's single thread runs them ----
  let chain = Promise.resolve();
  let pending = 0;
  let idleWaiters = [];
  function run(step) {
    ++pending;
    document.body.dataset.busy = String(pending);
    chain = chain.then(step).catch((e) => console.error(e)).finally(() => {
      if (--pending === 0) {
        delete document.body.dataset.busy;
        idleWaiters.forEach((resolve) => resolve());
        idleWaiters = [];
      }
    });
    return chain;
  }
  function call(name, ...args) {
    return run(() => Module.ccall(name, null, args.map(() => 'number'), args, { async: true }));
  }
  function idle() {
    return pending === 0 ? Promise.resolve() : new Promise((resolve) => idleWaiters.push(resolve));
  }
  // Idle, or waiting for the user to answer a box: what a test waits for after each step.
  let boxWaiters = [];
  function settled() {
    if (document.getElementById('msgbox').open) return Promise.resolve();
    return Promise.race([idle(), new Promise((resolve) => boxWaiters.push(resolve))]);
  }

  // ---- Captions: "写入此项(&U)" shows U underlined ----
  function showCaption(element, caption) {
    element.textContent = '';
    const at = caption.indexOf('&');
    if (at < 0 || at + 1 >= caption.length) { element.textContent = caption; return; }
    const key = document.createElement('u');
    key.textContent = caption[at + 1];
    element.append(caption.slice(0, at), key, caption.slice(at + 2));
  }
  const accessLetter = (caption) => { const m = /&(.)/.exec(caption); return m ? m[1].toUpperCase() : null; };
  const buttonLetters = new Set();

  // ---- Controls of the table ----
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

  function addControl(id, name, kind, parent, left, top, width, height, caption, fontPixels, flags, tabIndex) {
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
  function addStatusPanel(text, width, last) {
    const panel = document.createElement('span');
    panel.textContent = text;
    if (last) panel.classList.add('last'); else panel.style.width = width + 'px';
    $('StatusBar1').append(panel);
  }

  // ---- The menu bar ----
  const menuActions = { exportItem: 0, importItem: 1, exitItem: 2, aboutItem: 3 };
  let fileList = null;
  function closeMenu() {
    if (!fileList || fileList.hidden) return;
    fileList.hidden = true;
    $('fileMenu').setAttribute('aria-expanded', 'false');
  }
  function openMenu() {
    fileList.hidden = false;
    $('fileMenu').setAttribute('aria-expanded', 'true');
    const first = [...fileList.querySelectorAll('button')].find((b) => !b.disabled);
    if (first) first.focus();
  }
  function addMenu(id, caption, onBar) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = id;
    showCaption(button, caption);
    if (onBar) {
      const holder = document.createElement('div');
      holder.className = 'menu';
      button.className = 'bar';
      holder.append(button);
      $('MainMenu1').append(holder);
      if (id === 'fileMenu') {
        button.setAttribute('aria-haspopup', 'menu');
        button.setAttribute('aria-expanded', 'false');
        fileList = document.createElement('div');
        fileList.className = 'list';
        fileList.setAttribute('role', 'menu');
        fileList.hidden = true;
        holder.append(fileList);
        button.addEventListener('click', () => (fileList.hidden ? openMenu() : closeMenu()));
      }
    } else {
      button.setAttribute('role', 'menuitem');
      button.dataset.key = accessLetter(caption) || '';
      fileList.append(button);
    }
    if (id in menuActions) {
      button.addEventListener('click', () => { closeMenu(); call('talvo_menu', menuActions[id]); });
    } else if (id === 'plainItem') {
      button.addEventListener('click', closeMenu);  // does nothing
    }
  }
  function setMenuEnabled(id, enabled) {
    $(id).disabled = !enabled;
    if (id === 'exportItem') $('downloadPlugin').disabled = !enabled;
  }

  // ---- Boxes: modal, captioned "Talvo ConfigTool"; the handler waits for the answer ----
  const boxLog = [];
  function messageBox(kind, text) {
    const kindName = ['information', 'error', 'question'][kind];
    boxLog.push({ kind: kindName, text });
    const box = $('msgbox');
    box.dataset.kind = kindName;
    $('msgbox-text').textContent = text.replace(/\r\n|\r/g, '\n');
    const focused = document.activeElement;
    return new Promise((resolve) => {
      const answer = (value) => {
        box.removeEventListener('cancel', onCancel);
        box.removeEventListener('keydown', onKey);
        for (const b of box.querySelectorAll('button')) b.onclick = null;
        box.close();
        if (focused && focused !== document.body) focused.focus();
        resolve(value);
      };
      const onCancel = (e) => { e.preventDefault(); answer(0); };  // Esc: OK, or No
      const onKey = (e) => {
        if (kindName !== 'question' || e.ctrlKey || e.metaKey) return;
        if (e.code === 'KeyY') { e.preventDefault(); answer(1); }
        if (e.code === 'KeyN') { e.preventDefault(); answer(0); }
      };
      $('msgbox-ok').onclick = () => answer(0);
      $('msgbox-yes').onclick = () => answer(1);
      $('msgbox-no').onclick = () => answer(0);
      box.addEventListener('cancel', onCancel);
      box.addEventListener('keydown', onKey);
      box.showModal();
      $(kindName === 'question' ? 'msgbox-yes' : 'msgbox-ok').focus();
      boxWaiters.forEach((wake) => wake());
      boxWaiters = [];
    });
  }

  // ---- Files the user chose: paths the module opens them by ----
  const errnoIndex = { ENOENT: 0, EACCES: 1, ENOSPC: 2, EIO: 3, EEXIST: 4, EINVAL: 5, EBADF: 6, EMFILE: 7 };
  // Read once at start: a file call ends while the module waits for it.
  const errnoCodes = {};
  const errno = (name) => errnoCodes[name];
  // The browser's errors as the causes the desktop names.
  function errnoOf(error) {
    switch (error && error.name) {
    case 'NotFoundError': return errno('ENOENT');
    case 'NotAllowedError': case 'SecurityError': case 'NoModificationAllowedError':
    case 'InvalidModificationError': return errno('EACCES');
    case 'QuotaExceededError': return errno('ENOSPC');
    case 'TypeError': return errno('EINVAL');
    default: return errno('EIO');
    }
  }
  const baseName = (path) => path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);

  function download(bytes, name) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = Object.assign(document.createElement('a'), { href: url, download: name });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  async function mayWrite(handle) {
    if (typeof handle.queryPermission !== 'function') return;
    let state = await handle.queryPermission({ mode: 'readwrite' });
    if (state !== 'granted') state = await handle.requestPermission({ mode: 'readwrite' });
    if (state !== 'granted') throw new DOMException('writing was not allowed', 'NotAllowedError');
  }

  const files = {
    entries: new Map(),  // path -> { name, handle } | { name, bytes } | { name, download } | { temp }
    opened: new Map(),   // handle number -> { entry, data, writes }
    nextHandle: 3,
    nextPath: 1,
    // A chosen or dropped file under its path; the same file chosen again keeps its path, so
    // that the module sees that it is the same. Answers "path\nname".
    async register(entry) {
      if (entry.handle) {
        for (const [path, known] of this.entries) {
          if (known.handle && (await known.handle.isSameEntry(entry.handle).catch(() => false)))
            return path + '\n' + entry.name;
        }
      }
      const path = (this.nextPath++) + '/' + entry.name;
      this.entries.set(path, entry);
      return path + '\n' + (entry.download ? '下载：' + entry.name : entry.name);
    },
    async open(path, forWriting, handleOut) {
      const entry = this.entries.get(path);
      if (!entry || entry.download) return errno('ENOENT');
      try {
        let data;
        if (entry.handle) data = new Uint8Array(await (await entry.handle.getFile()).arrayBuffer());
        else data = entry.bytes.slice();
        const h = this.nextHandle++;
        this.opened.set(h, { entry, data, writes: [] });
        HEAP32[handleOut >> 2] = h;
        return 0;
      } catch (e) {
        return errnoOf(e);
      }
    },
    create(path, handleOut) {
      if (this.entries.has(path)) return errno('EEXIST');
      const entry = { temp: true, name: baseName(path), bytes: new Uint8Array(0) };
      this.entries.set(path, entry);
      const h = this.nextHandle++;
      this.opened.set(h, { entry, data: new Uint8Array(0), writes: [] });
      HEAP32[handleOut >> 2] = h;
      return 0;
    },
    size(h) { const o = this.opened.get(h); return o ? o.data.length : -1; },
    read(h, position, buffer, n) {
      const o = this.opened.get(h);
      if (!o) return -errno('EBADF');
      const start = Math.min(position, o.data.length);
      const end = Math.min(start + n, o.data.length);
      HEAPU8.set(o.data.subarray(start, end), buffer);
      return end - start;
    },
    write(h, position, buffer, n) {
      const o = this.opened.get(h);
      if (!o) return -errno('EBADF');
      const bytes = HEAPU8.slice(buffer, buffer + n);
      if (position + n > o.data.length) {
        const grown = new Uint8Array(position + n);
        grown.set(o.data);
        o.data = grown;
      }
      o.data.set(bytes, position);
      o.writes.push({ type: 'write', position, data: bytes });
      return n;
    },
    // The writes so far go to the file through one writable stream; its close() puts them on
    // the file, all together or (on a failure) none.
    async flush(h) {
      const o = this.opened.get(h);
      if (!o) return errno('EBADF');
      if (o.writes.length === 0) return 0;
      const entry = o.entry;
      try {
        if (entry.handle) {
          await mayWrite(entry.handle);
          const stream = await entry.handle.createWritable({ keepExistingData: true });
          try {
            for (const w of o.writes) await stream.write(w);
          } catch (e) {
            await stream.abort().catch(() => {});
            throw e;
          }
          await stream.close();
        } else {
          entry.bytes = o.data.slice();
          entry.changed = true;
        }
        o.writes = [];
        return 0;
      } catch (e) {
        return errnoOf(e);
      }
    },
    // Writes never flushed are dropped: the file stays as it was.
    async close(h) {
      const o = this.opened.get(h);
      if (!o) return errno('EBADF');
      this.opened.delete(h);
      if (o.entry.temp) o.entry.bytes = o.data;
      return 0;
    },
    // A finished settings file to where the user chose to save it.
    async replace(from, to) {
      const source = this.entries.get(from);
      const target = this.entries.get(to);
      if (!source || !target) return errno('ENOENT');
      try {
        if (target.handle) {
          await mayWrite(target.handle);
          const stream = await target.handle.createWritable();
          await stream.write(source.bytes);
          await stream.close();
        } else if (target.download) {
          download(source.bytes, target.name);
        } else {
          target.bytes = source.bytes.slice();
        }
        this.entries.delete(from);
        return 0;
      } catch (e) {
        return errnoOf(e);
      }
    },
    remove(path) {
      const entry = this.entries.get(path);
      if (!entry) return errno('ENOENT');
      if (entry.temp) this.entries.delete(path);
      return 0;
    },
  };

  // The file pickers, or in the download mode a file input and a download.
  async function chooseFile(filterText, save, proposed) {
    const filters = filterText.split('\n').filter(Boolean).map((line) => {
      const [caption, patterns] = line.split('\t');
      return { caption, extensions: patterns.split(';').filter((p) => p !== '*.*').map((p) => p.replace(/^\*/, '')) };
    });
    const name = baseName(proposed);
    if (downloadMode) {
      if (save) return files.register({ name, download: true });
      const file = await pickWithInput(filters[0].extensions);
      if (!file) return '';
      return files.register({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    }
    const types = filters.filter((f) => f.extensions.length)
      .map((f) => ({ description: f.caption, accept: { 'application/octet-stream': f.extensions } }));
    let handle;
    try {
      if (save) handle = await window.showSaveFilePicker({ suggestedName: name, types });
      else [handle] = await window.showOpenFilePicker({ types, multiple: false });
    } catch (e) {
      if (e.name !== 'AbortError') console.error(e);
      return '';
    }
    return files.register({ name: handle.name, handle });
  }
  function pickWithInput(extensions) {
    const input = $('fileInput');
    input.accept = extensions.join(',');
    input.value = '';
    return new Promise((resolve) => {
      input.onchange = () => resolve(input.files[0] || null);
      input.oncancel = () => resolve(null);
      input.click();
    });
  }

  // A single file dropped anywhere on the page is chosen as if picked.
  function onDrop(e) {
    const items = [...(e.dataTransfer ? e.dataTransfer.items : [])].filter((i) => i.kind === 'file');
    if (items.length === 0) return;
    e.preventDefault();
    e.stopPropagation();
    if (items.length !== 1 || document.body.dataset.ready !== '1') return;
    const item = items[0];
    let answer;
    if (!downloadMode && typeof item.getAsFileSystemHandle === 'function') {
      answer = item.getAsFileSystemHandle().then((h) => (h && h.kind === 'file' ? files.register({ name: h.name, handle: h }) : ''));
    } else {
      const file = item.getAsFile();
      answer = file ? file.arrayBuffer().then((b) => files.register({ name: file.name, bytes: new Uint8Array(b) })) : Promise.resolve('');
    }
    dropped(answer);
  }
  function dropped(answer) {
    return run(async () => {
      const text = await Promise.resolve(answer).catch(() => '');
      if (text) await Module.ccall('talvo_fileDropped', null, ['number'], [toHeap(text)], { async: true });
    });
  }
  // For tests: a file handle (such as an origin-private file's) or, in the download mode, a File,
  // chosen as if dropped on the page.
  const dropHandle = (handle) => dropped(files.register({ name: handle.name, handle }));
  const dropFile = (file) => dropped(file.arrayBuffer().then((b) => files.register({ name: file.name, bytes: new Uint8Array(b) })));

  // The edited copy, as a download under the plug-in's own name.
  function downloadPlugin() {
    run(() => {
      const p = Module._talvo_pluginPath();
      const path = UTF8ToString(p);
      _free(p);
      const entry = files.entries.get(path);
      if (entry && entry.bytes) download(entry.bytes, entry.name);
    });
  }

  // ---- Keys: Alt and a letter; the menu's letters while its list is open ----
  function onKey(e) {
    if ($('msgbox').open) return;
    const letter = e.code && e.code.startsWith('Key') ? e.code.slice(3) : null;
    if (fileList && !fileList.hidden) {
      if (e.key === 'Escape') { closeMenu(); $('fileMenu').focus(); e.preventDefault(); return; }
      const entry = letter && [...fileList.querySelectorAll('button')].find((b) => b.dataset.key === letter && !b.disabled);
      if (entry && !e.ctrlKey && !e.metaKey) { e.preventDefault(); entry.click(); }
      return;
    }
    if (!e.altKey || e.ctrlKey || e.metaKey || !letter) return;
    if (letter === 'F') { e.preventDefault(); openMenu(); return; }
    if (letter === 'A') { e.preventDefault(); call('talvo_menu', menuActions.aboutItem); return; }
    if (buttonLetters.has(letter)) { e.preventDefault(); call('talvo_accessKey', letter.charCodeAt(0)); }
  }

  let markReady;
  const whenReady = new Promise((resolve) => { markReady = resolve; });
  function ready() {
    // The byte limits of the boxes the user types into (FormLayout.h), as the module reads them.
    for (const [id, box] of boxes) box.maxBytes = Module._talvo_maxBytes(id) || 0x7fffffff;
    for (const name in errnoIndex) errnoCodes[name] = Module._talvo_errno(errnoIndex[name]);
    const top = $('top');
    top.dataset.mode = downloadMode ? 'download' : 'write';
    document.body.dataset.mode = top.dataset.mode;
    $('mode').textContent = downloadMode
      ? '下载模式：此浏览器不能直接改写所选的文件。写入的修改保存在本页面的副本中，请用“下载修改后的插件”保存，再复制到存储卡上。文件只在本机处理，不会上传。'
      : '直接写入模式：写入按钮直接修改所选的插件文件（第一次写入时浏览器会询问是否允许保存修改）。文件只在本机处理，不会上传。';
    const button = $('downloadPlugin');
    button.hidden = !downloadMode;
    button.disabled = true;
    button.addEventListener('click', downloadPlugin);
    document.addEventListener('keydown', onKey);
    document.addEventListener('dragover', (e) => {
      if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) { e.preventDefault(); e.dataTransfer.dropEffect = 'copy'; }
    }, true);
    document.addEventListener('drop', onDrop, true);
    document.addEventListener('mousedown', (e) => { if (fileList && !e.target.closest('.menu')) closeMenu(); });
    $('filebut').focus();  // at start the focus is on [..]
    document.body.dataset.ready = '1';
    Talvo.readyAt = performance.now();  // since the page's navigation began
    markReady();
  }

  function closeWindow() {
    window.close();  // only a window a script opened closes; otherwise the page ends here
    $('Form1').hidden = true;
    $('mode').textContent = 'Talvo ConfigTool 已退出，可以关闭此页面。';
    document.removeEventListener('keydown', onKey);
  }

  return {
    fromHeap, toHeap, addControl, addStatusPanel, addMenu, setMenuEnabled, ready, whenReady, idle, settled, closeWindow,
    messageBox, chooseFile, files, boxLog, downloadMode, dropHandle, dropFile,
    setEnabled: (id, enabled) => { elements.get(id).disabled = !enabled; },
    text: (id) => elements.get(id).value,
    setText: (id, text) => {
      const box = boxes.get(id);
      if (box) { box.el.value = text; box.accepted = text; } else elements.get(id).textContent = text;
    },
    selectAll: (id) => elements.get(id).select(),
    memo: (id) => memos.get(id),
  };
})();
window.Talvo = Talvo;

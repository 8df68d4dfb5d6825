// The menu bar: 文件(&F) with its list, and 关于(&A) on the bar itself, as a menu bar for a
// screen reader (menubar, menu and menuitem). It is not a Tab stop, as in the desktop window:
// Alt and a letter, or F10, go to it; the arrow keys, Home and End move in it; Esc, Tab and every
// command chosen give the focus back to the control that had it before.
import { call } from './actions.js';
import { $, accessLetter, showCaption } from './captions.js';

// The entries that run a command of the form, by the number talvo_menu takes.
export const menuActions = { exportItem: 0, importItem: 1, exitItem: 2, aboutItem: 3 };
let fileList = null;
let returnTo = null;  // the control that had the focus before the menu took it

export const menuIsOpen = () => fileList !== null && !fileList.hidden;
export const menuEntries = () => (fileList ? [...fileList.querySelectorAll('button')] : []);

export function closeMenu() {
  if (!fileList || fileList.hidden) return;
  fileList.hidden = true;
  $('fileMenu').setAttribute('aria-expanded', 'false');
}

const inMenu = (el) => el instanceof Element && el.closest('#MainMenu1') !== null;
function noteReturn() {
  if (!inMenu(document.activeElement)) returnTo = document.activeElement;
}

export function openMenu() {
  noteReturn();
  fileList.hidden = false;
  $('fileMenu').setAttribute('aria-expanded', 'true');
  const first = menuEntries().find((b) => !b.disabled);
  if (first) first.focus();
}

// Closes the list and gives the focus back.
export function leaveMenu() {
  closeMenu();
  if (returnTo && returnTo.isConnected && returnTo !== document.body) returnTo.focus();
  else if (inMenu(document.activeElement)) document.activeElement.blur();
  returnTo = null;
}

// F10: the menu bar's first entry.
export function focusMenuBar() {
  noteReturn();
  $('fileMenu').focus();
}

const barEntries = () => [...$('MainMenu1').querySelectorAll('button.bar')];
// The next enabled entry of `entries` from `at` in direction `by`, round the end.
function nextOf(entries, at, by) {
  const usable = entries.filter((b) => !b.disabled);
  if (usable.length === 0) return null;
  const i = usable.indexOf(at);
  if (i < 0) return by > 0 ? usable[0] : usable[usable.length - 1];
  return usable[(i + by + usable.length) % usable.length];
}

function onMenuKey(e) {
  if (e.altKey || e.ctrlKey || e.metaKey) return;
  const at = document.activeElement;
  const inList = fileList && fileList.contains(at);
  const onBar = barEntries().includes(at);
  if (!inList && !onBar) return;
  const move = (el) => { e.preventDefault(); if (el) el.focus(); };
  switch (e.key) {
  case 'Escape':
  case 'Tab':
    e.preventDefault();
    leaveMenu();
    return;
  case 'ArrowDown':
  case 'ArrowUp': {
    const by = e.key === 'ArrowDown' ? 1 : -1;
    if (inList) return move(nextOf(menuEntries(), at, by));
    if (at.id === 'fileMenu') { e.preventDefault(); openMenu(); if (by < 0) move(nextOf(menuEntries(), null, -1)); }
    return;
  }
  case 'Home':
  case 'End':
    if (inList) move(nextOf(menuEntries(), null, e.key === 'Home' ? 1 : -1));
    return;
  case 'ArrowLeft':
  case 'ArrowRight': {
    // To the next entry of the bar, opening its list if it has one.
    const from = inList ? $('fileMenu') : at;
    const to = nextOf(barEntries(), from, e.key === 'ArrowRight' ? 1 : -1);
    e.preventDefault();
    closeMenu();
    if (to && to.id === 'fileMenu') openMenu(); else if (to) to.focus();
    return;
  }
  }
}

export function addMenu(id, caption, onBar) {
  const button = document.createElement('button');
  button.type = 'button';
  button.id = id;
  showCaption(button, caption);
  if (onBar) {
    const holder = document.createElement('div');
    holder.className = 'menu';
    holder.setAttribute('role', 'none');
    button.className = 'bar';
    button.setAttribute('role', 'menuitem');
    button.tabIndex = -1;
    // A press on the bar leaves the focus where it is, so that it can go back there.
    button.addEventListener('mousedown', (e) => e.preventDefault());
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
      fileList.setAttribute('aria-labelledby', id);
      button.addEventListener('click', () => (fileList.hidden ? openMenu() : leaveMenu()));
    }
  } else {
    button.setAttribute('role', 'menuitem');
    button.tabIndex = -1;
    button.dataset.key = accessLetter(caption) || '';
    fileList.append(button);
  }
  if (id in menuActions) {
    button.addEventListener('click', () => { noteReturn(); leaveMenu(); call('talvo_menu', menuActions[id]); });
  } else if (id === 'plainItem') {
    button.addEventListener('click', leaveMenu);  // does nothing
  }
}

export function setMenuEnabled(id, enabled) {
  $(id).disabled = !enabled;
  if (id === 'exportItem') $('downloadPlugin').disabled = !enabled;
}

// A press anywhere but on the menu closes its list.
export function startMenu() {
  document.addEventListener('mousedown', (e) => { if (fileList && !e.target.closest('.menu')) closeMenu(); });
  $('MainMenu1').addEventListener('keydown', onMenuKey);
}

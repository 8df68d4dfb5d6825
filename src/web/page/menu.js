// The menu bar: 文件(&F) with its list, and 关于(&A) on the bar itself.
import { call } from './actions.js';
import { $, accessLetter, showCaption } from './captions.js';

// The entries that run a command of the form, by the number talvo_menu takes.
export const menuActions = { exportItem: 0, importItem: 1, exitItem: 2, aboutItem: 3 };
let fileList = null;

export const menuIsOpen = () => fileList !== null && !fileList.hidden;
export const menuEntries = () => (fileList ? [...fileList.querySelectorAll('button')] : []);

export function closeMenu() {
  if (!fileList || fileList.hidden) return;
  fileList.hidden = true;
  $('fileMenu').setAttribute('aria-expanded', 'false');
}

export function openMenu() {
  fileList.hidden = false;
  $('fileMenu').setAttribute('aria-expanded', 'true');
  const first = [...fileList.querySelectorAll('button')].find((b) => !b.disabled);
  if (first) first.focus();
}

export function addMenu(id, caption, onBar) {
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

export function setMenuEnabled(id, enabled) {
  $(id).disabled = !enabled;
  if (id === 'exportItem') $('downloadPlugin').disabled = !enabled;
}

// A press anywhere but on the menu closes its list.
export function startMenu() {
  document.addEventListener('mousedown', (e) => { if (fileList && !e.target.closest('.menu')) closeMenu(); });
}

// Keys: Alt and a letter; F10 for the menu bar; the menu's letters while its list is open (the
// arrow keys in the menu are menu.js's).
import { call } from './actions.js';
import { $ } from './captions.js';
import { buttonLetters } from './controls.js';
import { focusMenuBar, leaveMenu, menuActions, menuEntries, menuIsOpen, openMenu } from './menu.js';

function onKey(e) {
  if ($('msgbox').open || e.defaultPrevented) return;
  const letter = e.code && e.code.startsWith('Key') ? e.code.slice(3) : null;
  if (menuIsOpen()) {
    if (e.key === 'Escape') { leaveMenu(); e.preventDefault(); return; }
    const entry = letter && menuEntries().find((b) => b.dataset.key === letter && !b.disabled);
    if (entry && !e.ctrlKey && !e.metaKey) { e.preventDefault(); entry.click(); }
    return;
  }
  if (e.key === 'F10' && !e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey) { e.preventDefault(); focusMenuBar(); return; }
  if (!e.altKey || e.ctrlKey || e.metaKey || !letter) return;
  if (letter === 'F') { e.preventDefault(); openMenu(); return; }
  if (letter === 'A') { e.preventDefault(); call('talvo_menu', menuActions.aboutItem); return; }
  if (buttonLetters.has(letter)) { e.preventDefault(); call('talvo_accessKey', letter.charCodeAt(0)); }
}

export const startKeys = () => document.addEventListener('keydown', onKey);
export const stopKeys = () => document.removeEventListener('keydown', onKey);

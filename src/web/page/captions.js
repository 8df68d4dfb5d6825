// Elements by id, and captions with an access key: "写入此项(&U)" shows U underlined.

export const $ = (id) => document.getElementById(id);

export function showCaption(element, caption) {
  element.textContent = '';
  const at = caption.indexOf('&');
  if (at < 0 || at + 1 >= caption.length) { element.textContent = caption; return; }
  const key = document.createElement('u');
  key.textContent = caption[at + 1];
  element.append(caption.slice(0, at), key, caption.slice(at + 2));
}

export const accessLetter = (caption) => { const m = /&(.)/.exec(caption); return m ? m[1].toUpperCase() : null; };

// Fit like the desktop window: the window is laid out at the largest scale at which it and the
// page around it fit the browser's viewport (the form's own rule, form/Fit.h, not below its
// smallest scale), anew whenever the viewport changes size, zoom included.
import { $ } from './captions.js';

let shownDpi = 96;  // the table's own scale, as the controls are made

export function fit() {
  const area = $('ClientArea');
  const form = $('Form1');
  const style = getComputedStyle(form);
  const margins = (a, b) => parseFloat(style[a]) + parseFloat(style[b]);
  // What the page takes around the client area, at its present scale.
  const frameWidth = form.offsetWidth - area.offsetWidth + 2 * parseFloat(style.marginTop);
  const frameHeight = $('top').offsetHeight + form.offsetHeight - area.offsetHeight + margins('marginTop', 'marginBottom');
  const view = document.documentElement;
  const dpi = Module._talvo_fittingDpi(frameWidth, frameHeight, view.clientWidth, view.clientHeight);
  if (dpi === shownDpi) return;
  shownDpi = dpi;
  Module._talvo_layOut(dpi);
  document.body.dataset.dpi = String(dpi);
}

export function startFit() {
  document.body.dataset.dpi = String(shownDpi);
  // The fit measures only the page around the client area, whose size is set. At start the
  // controls in it are left out of the layout this measure makes: laid out at the table's scale,
  // they would be placed anew at once. (A browser without content-visibility lays them out.)
  const area = $('ClientArea');
  area.style.contentVisibility = 'hidden';
  fit();
  area.style.contentVisibility = '';
  window.addEventListener('resize', fit);
}

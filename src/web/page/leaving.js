// Work that leaving the page would lose: text in a box that the plug-in does not hold (the form's
// rule, asked for once the page is quiet after the user's actions), or an edited copy not
// downloaded since its last write. The browser asks before the page is left while there is some.
import { beforeEachCall, run } from './actions.js';
import { files } from './files.js';

const unwritten = {
  holds: false,  // the form's last answer
  stale: false,  // an action since, which may have changed it
  timer: 0,
  check() {
    clearTimeout(this.timer);
    return run(async () => {
      this.holds = (await Module.ccall('talvo_holdsUnwrittenText', 'number', [], [], { async: true })) !== 0;
      this.stale = false;
    });
  },
};

// An answer still due counts as text unwritten: the user may just have typed.
const wouldLoseWork = () => unwritten.holds || unwritten.stale || files.unsavedCopy();

// What leaving now would lose, once any answer still due is in (for tests).
export async function unsaved() {
  if (unwritten.stale) await unwritten.check();
  return { text: unwritten.holds, copy: files.unsavedCopy() };
}

export function startLeaving() {
  beforeEachCall((name) => {
    unwritten.stale = true;
    clearTimeout(unwritten.timer);
    // Once the user has paused: the check reads the plug-in, which would slow a next action.
    unwritten.timer = setTimeout(() => unwritten.check(), 1000);
  });
  window.addEventListener('beforeunload', (e) => {
    if (!wouldLoseWork()) return;
    e.preventDefault();
    e.returnValue = '';
  });
}

// One action at a time, as the desktop window's single thread runs them: every call into the
// module waits for the one before it to end.

let chain = Promise.resolve();
let pending = 0;
let idleWaiters = [];
// What other modules do after every action, before every call into the module, and before an
// action waits for the user (a box or a picker).
const actionEndListeners = [];
const callListeners = [];
const userWaitListeners = [];
export const afterEachAction = (listener) => actionEndListeners.push(listener);
export const beforeEachCall = (listener) => callListeners.push(listener);
export const beforeUserWaits = (listener) => userWaitListeners.push(listener);
export const userWaits = () => userWaitListeners.forEach((listener) => listener());
// What follows an action: also the end of the start, which is no action but changes the window.
export const actionEnded = () => actionEndListeners.forEach((listener) => listener());

export function run(step) {
  ++pending;
  document.body.dataset.busy = String(pending);
  chain = chain.then(step).catch((e) => console.error(e)).finally(() => {
    actionEnded();
    if (--pending === 0) {
      delete document.body.dataset.busy;
      idleWaiters.forEach((resolve) => resolve());
      idleWaiters = [];
    }
  });
  return chain;
}

export function call(name, ...args) {
  callListeners.forEach((listener) => listener(name));
  return run(() => Module.ccall(name, null, args.map(() => 'number'), args, { async: true }));
}

export function idle() {
  return pending === 0 ? Promise.resolve() : new Promise((resolve) => idleWaiters.push(resolve));
}

// Idle, or waiting for the user to answer a box: what a test waits for after each step.
let boxWaiters = [];
export function settled() {
  if (document.getElementById('msgbox').open) return Promise.resolve();
  return Promise.race([idle(), new Promise((resolve) => boxWaiters.push(resolve))]);
}
// A box has come up: whoever waits for the page to settle goes on.
export function boxShownToWaiters() {
  boxWaiters.forEach((wake) => wake());
  boxWaiters = [];
}

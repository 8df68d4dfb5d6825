// Debian's chromium driven by playwright-core, and the page's own ways in: its controls (element ids
// are the control names of src/form/FormLayout.h), its boxes (modal <dialog> elements) and the
// choice of a plug-in from origin-private files.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { repoRoot } from './image.mjs';
import { startServer } from './server.mjs';

export const siteRoot = process.env.TALVO_WEB_SITE ?? join(repoRoot, 'build-web/site');
export const singleFile = process.env.TALVO_WEB_SINGLE_FILE ?? join(repoRoot, 'build-web/TalvoConfigTool.html');
export const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';

// Root needs --no-sandbox; the rest keeps Chromium from calling home on a closed network, where
// every attempt is a refused connection and a delay.
export const chromiumArgs = [
  '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--disable-quic', '--disable-default-apps',
  '--disable-features=Translate,MediaRouter,OptimizationHints',
];

export function siteIsBuilt() {
  return existsSync(join(siteRoot, 'index.html'));
}

export function launchBrowser({ headless = true, args = [] } = {}) {
  return chromium.launch({ executablePath: chromiumPath, headless, args: [...chromiumArgs, ...args] });
}

// One server of the built site and one headless browser for all the tests of a file, started
// before them and ended after them.
export function serveAndLaunch() {
  const shared = {};
  before(async () => {
    assert.ok(siteIsBuilt(), `the page is built into ${siteRoot} (bash scripts/web.sh --build-only)`);
    shared.server = await startServer(siteRoot);
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

// In place of the system's open dialog, which automation cannot answer: the next choice takes the
// origin-private file named by window.talvoTestPick, and cancels when there is none. The page's
// own code stays as it is; it sees the same kind of handle a real choice gives.
const pickerOverride = () => {
  const pick = async () => {
    const name = window.talvoTestPick;
    window.talvoTestPicks = (window.talvoTestPicks ?? 0) + 1;
    if (!name) throw new DOMException('The user aborted a request.', 'AbortError');
    const folder = await navigator.storage.getDirectory();
    return [await folder.getFileHandle(name)];
  };
  window.showOpenFilePicker = pick;
};

// A page of a fresh browser context (so origin-private files and permissions start empty).
// `scripts`: more scripts to run before the page's own ({ path } or a function).
export async function openPage(browser, origin, {
  query = '', overridePicker = true, onRequest, viewport = { width: 1000, height: 760 }, deviceScaleFactor = 1, scripts = [],
} = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor });
  const page = await context.newPage();
  if (onRequest) page.on('request', onRequest);
  if (overridePicker) await page.addInitScript(pickerOverride);
  for (const script of scripts) await page.addInitScript(script);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  page.pageErrors = errors;
  await page.goto(`${origin}/index.html${query}`);
  await waitInteractive(page);
  return page;
}

// The page marks itself ready (document.body.dataset.ready) once it takes input.
export async function waitInteractive(page) {
  await page.waitForFunction(() => document.body?.dataset.ready === '1', null, { timeout: 30000 });
}

// Waits until every action passed on to the form has ended (Talvo.idle()), or a box is up.
export async function settle(page) {
  await page.evaluate(() => new Promise((resolve) => {
    const box = document.getElementById('msgbox');
    if (box.open) { resolve(); return; }
    const watch = new MutationObserver(() => { if (box.open) { watch.disconnect(); resolve(); } });
    watch.observe(box, { attributes: true, attributeFilter: ['open'] });
    window.Talvo.idle().then(() => { watch.disconnect(); resolve(); });
  }));
}

// Writes bytes into an origin-private file of the page's origin.
export async function putPrivateFile(page, name, bytes) {
  await page.evaluate(async ({ name, data }) => {
    const raw = atob(data);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    const folder = await navigator.storage.getDirectory();
    const writable = await (await folder.getFileHandle(name, { create: true })).createWritable();
    await writable.write(bytes);
    await writable.close();
  }, { name, data: Buffer.from(bytes).toString('base64') });
}

export async function getPrivateFile(page, name) {
  const data = await page.evaluate(async (name) => {
    const folder = await navigator.storage.getDirectory();
    const bytes = new Uint8Array(await (await (await folder.getFileHandle(name)).getFile()).arrayBuffer());
    let raw = '';
    for (let i = 0; i < bytes.length; i += 0x8000) raw += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(raw);
  }, name);
  return Buffer.from(data, 'base64');
}

// The controls.
export const box = (page, name) => page.locator(`#${name}`);
export async function text(page, name) {
  await settle(page);
  return page.evaluate((name) => {
    const element = document.getElementById(name);
    return 'value' in element && element.tagName !== 'BUTTON' ? element.value : element.textContent;
  }, name);
}
export async function lines(page, name) {
  const all = (await text(page, name)).replace(/\r\n?/g, '\n').split('\n');
  if (all.length && all[all.length - 1] === '') all.pop();  // an empty last line is not a line
  return all;
}
// Text dragged from another program and dropped on a control's middle, through Chromium's own
// drag and drop.
export async function dropText(page, name, value) {
  const r = await box(page, name).boundingBox();
  const cdp = await page.context().newCDPSession(page);
  const data = { items: [{ mimeType: 'text/plain', data: value }], dragOperationsMask: 1 };
  const at = { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) await cdp.send('Input.dispatchDragEvent', { type, ...at, data });
  await cdp.detach();
}

// The page's boxes: one modal <dialog> (#msgbox) with a caption, a message and the buttons of
// its kind (OK, or Yes and No).
export async function boxShown(page) {
  return page.evaluate(() => document.getElementById('msgbox').open);
}
export async function readBox(page, timeout = 10000) {
  await page.locator('#msgbox[open]').waitFor({ state: 'visible', timeout });
  return page.evaluate(() => {
    const box = document.getElementById('msgbox');
    return {
      kind: box.dataset.kind,
      caption: document.getElementById('msgbox-caption').textContent,
      text: document.getElementById('msgbox-text').textContent,
      buttons: [...box.querySelectorAll('button')].filter((b) => b.checkVisibility()).map((b) => b.textContent),
    };
  });
}
// Waits for a box, answers it with the button whose caption begins with `button` (the first shown
// one, OK, when not named) and waits until it has closed. Returns what it showed.
export async function answerBox(page, { button, timeout } = {}) {
  const shown = await readBox(page, timeout);
  const buttons = page.locator('#msgbox button:visible');
  const shownBefore = await page.evaluate(() => window.Talvo.boxLog.length);
  await (button === undefined ? buttons.first() : buttons.filter({ hasText: button }).first()).click();
  // Closed, or closed and the next box already up.
  await page.waitForFunction((n) => !document.getElementById('msgbox').open || window.Talvo.boxLog.length > n, shownBefore);
  return shown;
}
// Answers every box that comes until the form is idle; returns what they showed.
export async function drainBoxes(page) {
  const seen = [];
  for (;;) {
    await settle(page);
    if (!(await boxShown(page))) return seen;
    seen.push(await answerBox(page));
  }
}

// Chooses an origin-private file through [..], as a user would: the click opens the "dialog".
export async function choosePrivate(page, name) {
  await page.evaluate((name) => { window.talvoTestPick = name; }, name);
  await box(page, 'filebut').click();
  await page.waitForFunction((name) => document.getElementById('filetxt').value.includes(name), name);
}

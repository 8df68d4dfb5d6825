// The page's picture for the docs: the built page (TALVO_WEB_SITE, else build-web/site) served on
// 127.0.0.1, opened in headless Chromium, the demo plug-in chosen through [..], and the page
// saved as a PNG.
//
//   node tools/screenshots/page.mjs DEMO.plg OUT.png
import { readFileSync } from 'node:fs';
import { startServer } from '../../tests/web/support/server.mjs';
import { choosePrivate, launchBrowser, openPage, putPrivateFile, settle, siteRoot } from '../../tests/web/support/browser.mjs';

const [demo, out] = process.argv.slice(2);
if (!demo || !out) {
  console.error('usage: node tools/screenshots/page.mjs DEMO.plg OUT.png');
  process.exit(2);
}

const server = await startServer(siteRoot);
const browser = await launchBrowser();
try {
  const page = await openPage(browser, server.origin);
  await putPrivateFile(page, 'Talvo-demo.plg', readFileSync(demo));
  await choosePrivate(page, 'Talvo-demo.plg');
  await settle(page);
  // Without the caret, whose blink would make each picture differ.
  await page.screenshot({ path: out, fullPage: true, caret: 'hide', animations: 'disabled' });
} finally {
  await browser.close();
  await server.close();
}

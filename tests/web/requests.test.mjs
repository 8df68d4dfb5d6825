// Nothing leaves the computer: loading the page, choosing a plug-in and writing it request only
// the page's own files from its own server, and the page says so in its Content-Security-Policy.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { answerBox, box, choosePrivate, drainBoxes, openPage, putPrivateFile, serveAndLaunch, singleFile, siteRoot, waitInteractive } from './support/browser.mjs';
import { demoContent, makeImage } from './support/image.mjs';

const shared = serveAndLaunch();

test('the page requests only its own files, and its policy allows nothing else', async () => {
  const requested = [];
  const page = await openPage(shared.browser, shared.server.origin, { onRequest: (request) => requested.push(request.url()) });
  await putPrivateFile(page, 'Talvo.plg', makeImage(demoContent));
  await choosePrivate(page, 'Talvo.plg');
  assert.deepEqual(await drainBoxes(page), []);
  await box(page, 'usrbut').click();
  await answerBox(page);
  await page.waitForTimeout(500);

  assert.ok(requested.length > 0);
  for (const url of requested) {
    if (url.startsWith('blob:')) continue;  // made by the page itself (the font check's worker)
    const parsed = new URL(url);
    assert.equal(parsed.origin, shared.server.origin, `request to another place: ${url}`);
    const path = decodeURIComponent(parsed.pathname);
    assert.ok(existsSync(join(siteRoot, path === '/' ? 'index.html' : path)), `request for a file the site does not have: ${url}`);
  }
  assert.ok(shared.server.served.length > 0);

  const policies = await page.$$eval('meta[http-equiv="Content-Security-Policy" i]', (metas) => metas.map((m) => m.content));
  assert.equal(policies.length, 1, 'one Content-Security-Policy meta tag');
  // Every source is the page itself, a keyword or a hash: no host, no scheme that reaches out.
  const directives = new Map(policies[0].split(';').map((d) => d.trim()).filter(Boolean)
    .map((d) => { const [name, ...values] = d.split(/\s+/); return [name.toLowerCase(), values]; }));
  assert.ok(directives.has('default-src'), `a default-src: ${policies[0]}`);
  for (const [name, values] of directives) {
    for (const value of values)
      assert.match(value, /^('[a-z-]+'|'(sha256|sha384|sha512)-[^']+'|data:|blob:)$/i, `${name} allows ${value}`);
  }
  const connect = directives.get('connect-src') ?? directives.get('default-src');
  for (const value of connect) assert.ok(["'self'", "'none'"].includes(value), `connect-src allows ${value}`);
  await page.context().close();
});

test('the self-contained file opens from disk and requests nothing but itself', async (t) => {
  const single = singleFile;
  if (!existsSync(single)) {
    t.skip(`${single} is not built`);
    return;
  }
  const context = await shared.browser.newContext();
  const page = await context.newPage();
  const requested = [];
  page.on('request', (request) => requested.push(request.url()));
  const url = pathToFileURL(single).href;
  await page.goto(url);
  await waitInteractive(page);
  for (const seen of requested) assert.ok(seen === url || /^(data|blob):/.test(seen), `request beyond the file: ${seen}`);
  await context.close();
});

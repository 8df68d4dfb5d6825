// The page's service worker: keeps the page's own files (and nothing else) so that the page also
// opens without a network once it has been visited. Every file comes from the network while
// there is one, so a new version is taken at once; the copy kept is only for when there is none.
// The build puts the list of the site's files and a digest of their contents in place of the
// markers below: a new version of any file is a new worker, which keeps that version's files
// whole when it is installed. A load stores nothing, and the kept files are always one version's.
'use strict';

const files = [/*TALVO_SITE_FILES*/];
// Named by the site's place too: other sites of the same origin (another folder of a GitHub
// Pages account, say) keep caches of their own, which this worker leaves alone.
const scope = self.registration.scope;
const scopeFolder = new URL(scope).pathname;
const versionsPrefix = `talvo-page ${scope} `;
const cacheName = `${versionsPrefix}/*TALVO_SITE_DIGEST*/`;

// Straight from the server, past the browser's own cache, which may hold an older version. Where
// the files cannot all be kept (a full disk), none are, and the empty cache goes too.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    try {
      await cache.addAll(files.map((name) => new Request(name, { cache: 'reload' })));
    } catch (error) {
      if ((await cache.keys()).length === 0) await caches.delete(cacheName);
      throw error;
    }
    await self.skipWaiting();
  })());
});

// What an older version of this site kept is let go once this one is in place; the workers
// before versions kept this site's files among those of any other in one cache, 'talvo-page'.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(versionsPrefix) && name !== cacheName) await caches.delete(name);
    if (await caches.has('talvo-page')) {
      const shared = await caches.open('talvo-page');
      for (const request of await shared.keys()) if (request.url.startsWith(scope)) await shared.delete(request);
      if ((await shared.keys()).length === 0) await caches.delete('talvo-page');
    }
    await self.clients.claim();
  })());
});

// Of the site's own files only; a page address with a query (?mode=download) is the page.
function keptName(request) {
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return null;
  if (!url.pathname.startsWith(scopeFolder)) return null;
  const name = url.pathname.slice(scopeFolder.length) || 'index.html';
  return files.includes(name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const name = keptName(event.request);
  if (!name) return;
  event.respondWith((async () => {
    try {
      return await fetch(event.request);
    } catch (offline) {
      const kept = await (await caches.open(cacheName)).match(name);
      if (kept) return kept;
      throw offline;
    }
  })());
});

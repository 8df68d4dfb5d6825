// The page's service worker: keeps the page's own files (and nothing else) so that the page also
// opens without a network once it has been visited. Every file comes from the network while
// there is one, so a new version is taken at once; the copy kept is only for when there is none.
// The build puts the list of the site's files and a digest of their contents in place of the
// markers below: a new version of any file is a new worker, which keeps that version's files
// whole when it is installed. A load stores nothing, and the kept files are always one version's.
'use strict';

const files = [/*TALVO_SITE_FILES*/];
const cacheName = 'talvo-page-/*TALVO_SITE_DIGEST*/';

// Straight from the server, past the browser's own cache, which may hold an older version.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await cache.addAll(files.map((name) => new Request(name, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

// What an older version kept is let go once this one is in place.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name !== cacheName) await caches.delete(name);
    await self.clients.claim();
  })());
});

// Of the site's own files only; a page address with a query (?mode=download) is the page.
function keptName(request) {
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return null;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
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

// The page's service worker: keeps the page's own files (and nothing else) so that the page also
// opens without a network once it has been visited. Every file comes from the network while
// there is one, so a new version is taken at once; the copy kept is only for when there is none.
// The build puts the list of the site's files in place of the marker below.
'use strict';

const cacheName = 'talvo-page';
const files = [/*TALVO_SITE_FILES*/];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

// A new version may have fewer files: what an older one kept and this one does not is let go.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    for (const request of await cache.keys()) if (!keptName(request)) await cache.delete(request);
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
    let response;
    try {
      response = await fetch(event.request);
    } catch (offline) {
      const kept = await (await caches.open(cacheName)).match(name);
      if (kept) return kept;
      throw offline;
    }
    // Kept on the side: the page gets the bytes as they arrive (the wasm compiles meanwhile), and
    // where the browser cannot keep them (a full disk) the page still gets the network's files,
    // not the older copies kept before.
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(cacheName).then((cache) => cache.put(name, copy)).catch(() => {}));
    }
    return response;
  })());
});

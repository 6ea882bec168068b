// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The page's service worker: every file of one build kept under a cache
// named after that build, so the game loads and plays with no network. A
// file is kept only when it is whole: the size and the SHA-256 the build
// listed for it. A visitor who comes while a new build is being put on the
// server (a file cut short, or the last build's) keeps the build it has and
// takes up the new one at a later visit. A new build fetches its files
// afresh, takes over at once (a worker left waiting does so when a page
// asks) and drops the caches of older builds; the page loads itself again
// at the next moment no game is under way.
"use strict";

const CACHE = "@MOZ_WEB_CACHE@";
const FILES = [@MOZ_WEB_FILES@];  // { url, size, sha256 } of every file of the build

const scope = self.registration.scope;
const byUrl = new Map(FILES.map((file) => [new URL(file.url, scope).href, file]));

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

// `file` from the network as the build listed it, as a response to keep;
// rejects when the server gives something else.
function fetchWhole(file) {
  return fetch(new Request(new URL(file.url, scope), { cache: "reload" })).then((response) => {
    if (!response.ok) throw new Error(`${file.url}: ${response.status}`);
    const type = response.headers.get("Content-Type");
    return response.arrayBuffer().then((bytes) => {
      if (bytes.byteLength !== file.size) throw new Error(`${file.url}: ${bytes.byteLength} bytes, not ${file.size}`);
      return crypto.subtle.digest("SHA-256", bytes).then((sum) => {
        if (hex(sum) !== file.sha256) throw new Error(`${file.url}: not this build's`);
        return new Response(bytes, { status: 200, headers: type ? { "Content-Type": type } : {} });
      });
    });
  });
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => Promise.all(FILES.map((file) => fetchWhole(file)
      .then((response) => cache.put(new URL(file.url, scope).href, response)))))
    // A build that is not whole on the server does not install: the next
    // visit tries again (what was kept of it is whole, and stays).
    .then(() => self.skipWaiting()));
});

self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("mozaikon-") && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The build's own files from its cache, the page for the folder too; all
// else from the network. A file of the build missing from the cache (the
// page dropped a copy that would not load) is fetched again and kept once
// it is whole.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  url.search = "";
  const file = byUrl.get(url.href);
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(event.request, { ignoreSearch: true })
    .then((cached) => {
      if (cached) return cached;
      if (!file) return fetch(event.request);
      return fetchWhole(file).then((response) => cache.put(url.href, response.clone()).then(() => response),
        () => fetch(event.request));
    })));
});

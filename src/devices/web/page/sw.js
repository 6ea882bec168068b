// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The page's service worker: every file of one build kept under a cache
// named after that build, so the game loads and plays with no network. A
// new build (a new sw.js, found at a visit) fetches its files afresh, takes
// over at once and drops the caches of older builds; the page then running
// already has all its files (the page loads it again if no key was typed).
"use strict";

const CACHE = "@MOZ_WEB_CACHE@";
const FILES = [@MOZ_WEB_FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("mozaikon-") && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The build's own files from its cache, the page for the folder too; all
// else from the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});

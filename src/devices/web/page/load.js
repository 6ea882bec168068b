// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Loading the program and keeping it offline. The page fetches
// mozaikon.data and mozaikon.wasm itself, so that a file that cannot be
// had is named with its status, and loads mozaikon.js once the data is in;
// the service worker keeps every file of this build for the next visit.
// A program that does not compile is dropped from the offline copy and
// fetched once more before the page gives up.

function fetchFile(name, fresh = false) {
  return fetch(name, fresh ? { cache: "reload" } : {}).then((response) => {
    if (!response.ok) throw new Error(`cannot load ${name}: ${response.status}`);
    return response;
  }, () => {
    throw new Error(`cannot load ${name}: the server cannot be reached`);
  });
}

// Loads the program into Module; `cannotStart(text, reload)` says why not.
export function load(cannotStart) {
  if (typeof WebAssembly !== "object") {
    cannotStart("Mozaikon needs WebAssembly, which this browser does not have or has turned off.", false);
    return;
  }
  let stopped = false;
  const fail = (error) => {
    stopped = true;
    cannotStart(error.message);
  };
  const wasm = fetchFile("mozaikon.wasm");
  wasm.catch(fail);
  Module.instantiateWasm = (imports, receive) => {
    const instantiate = (response) => WebAssembly.instantiateStreaming(response.clone(), imports).catch((error) => {
      // Served with another type than application/wasm: compiled from its
      // bytes instead, said in the browser's console only.
      console.warn(`mozaikon.wasm: ${error.message}; compiling it from its bytes`);
      return response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
    });
    // A copy that does not compile (one cut short while it was put on the
    // server, kept by an older build's worker): dropped, and fetched again.
    const again = (error) => {
      if (error.message.startsWith("cannot load")) throw error;
      console.warn(`mozaikon.wasm: ${error.message}; fetching it again`);
      return dropOfflineCopy("mozaikon.wasm").then(() => fetchFile("mozaikon.wasm", true)).then(instantiate)
        .catch(() => { throw error; });
    };
    wasm.then(instantiate).catch(again).then((result) => receive(result.instance, result.module), (error) => {
      if (!stopped) console.error(error);
      fail(error.message.startsWith("cannot load") ? error : new Error(`cannot load mozaikon.wasm: ${error.message}`));
    });
    return {};
  };
  fetchFile("mozaikon.data").then((response) => response.arrayBuffer()).then((data) => {
    Module.getPreloadedPackage = () => data;
    const script = document.createElement("script");
    script.src = "mozaikon.js";
    script.onerror = () => fetchFile("mozaikon.js").then(() => fail(new Error("cannot load mozaikon.js")), fail);
    document.body.append(script);
  }).catch(fail);
}

// Drops `name` from every offline cache of the page, so that the next
// fetch goes to the network (and the worker keeps the new copy once it is
// whole).
function dropOfflineCopy(name) {
  if (!("caches" in window)) return Promise.resolve();
  const url = new URL(name, location.href).href;
  return caches.keys().then((names) => Promise.all(names.filter((cache) => cache.startsWith("mozaikon-"))
    .map((cache) => caches.open(cache).then((c) => c.delete(url, { ignoreSearch: true })))))
    .catch(() => {});
}

// The offline copy: the service worker keeps every file of this build.
// A new build's worker takes over during the visit that finds it (one left
// waiting is asked to), and the page loads itself again to run it: at once
// before any game of this visit, else at the player's next key or tap once
// no game is under way (so a score box is seen, and that key brings the
// new build's title).
export function keepOffline(page) {
  if (!("serviceWorker" in navigator) || !location.protocol.startsWith("http")) return;
  let controlled = navigator.serviceWorker.controller !== null;
  let played = false, update = false;
  const reloadAtNextKey = () => {
    const reload = (event) => {
      event.preventDefault();
      event.stopImmediatePropagation();
      location.reload();
    };
    for (const type of ["keydown", "pointerdown"]) window.addEventListener(type, reload, { capture: true, once: true });
  };
  page.gameOver = () => {
    played = true;
    if (update) reloadAtNextKey();
  };
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (controlled) {
      update = true;
      if (!page.playing && !played) location.reload();
      else if (!page.playing) reloadAtNextKey();
    }
    controlled = true;
  });
  const takeOver = (registration) => {
    if (registration && registration.waiting) registration.waiting.postMessage("take over");
  };
  const register = () => navigator.serviceWorker.register("sw.js").then((registration) => {
    takeOver(registration);
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      if (worker) worker.addEventListener("statechange", () => takeOver(registration));
    });
  }, (error) => {
    console.warn(`Mozaikon plays only online here: ${error.message}`);
  });
  if (document.readyState === "complete") register();
  else window.addEventListener("load", register);
}

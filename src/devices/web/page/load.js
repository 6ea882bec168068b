// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Loading the program and keeping it offline. The page fetches
// mozaikon.data and mozaikon.wasm itself, so that a file that cannot be
// had is named with its status, and loads mozaikon.js once the data is in;
// the service worker keeps every file of this build for the next visit.

function fetchFile(name) {
  return fetch(name).then((response) => {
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
    wasm.then((response) => WebAssembly.instantiateStreaming(response.clone(), imports).catch((error) => {
      // Served with another type than application/wasm: compiled from its
      // bytes instead, said in the browser's console only.
      console.warn(`mozaikon.wasm: ${error.message}; compiling it from its bytes`);
      return response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
    })).then((result) => receive(result.instance, result.module), (error) => {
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

// The offline copy: the service worker keeps every file of this build.
// A new build's worker takes over during the visit that finds it: before
// the player's first key the page loads again to run it, after that it
// runs from the next visit.
export function keepOffline(page) {
  if (!("serviceWorker" in navigator) || !location.protocol.startsWith("http")) return;
  let controlled = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (controlled && !page.keyTaken) location.reload();
    controlled = true;
  });
  const register = () => navigator.serviceWorker.register("sw.js").catch((error) => {
    console.warn(`Mozaikon plays only online here: ${error.message}`);
  });
  if (document.readyState === "complete") register();
  else window.addEventListener("load", register);
}

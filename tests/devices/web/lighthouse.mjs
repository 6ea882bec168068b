// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Lighthouse (npm) on the page in Debian's headless Chromium, for the
// browser tests: prints one JSON line with the four category scores, the
// layout shift and the load figures, and every audit that scored below 1.
//
//   node lighthouse.mjs URL desktop|mobile
import * as chromeLauncher from "chrome-launcher";
import lighthouse from "lighthouse";
import desktopConfig from "lighthouse/core/config/desktop-config.js";

const [url, preset] = process.argv.slice(2);
const flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync",
  // Nowhere but the page's own server.
  "--proxy-server=127.0.0.1:9", "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");

const chrome = await chromeLauncher.launch({ chromePath: process.env.CHROME_PATH || "/usr/bin/chromium", chromeFlags: flags });
try {
  const options = { port: chrome.port, output: "json", logLevel: "error",
    onlyCategories: ["performance", "accessibility", "best-practices", "seo"] };
  const { lhr } = await lighthouse(url, options, preset === "desktop" ? desktopConfig : undefined);
  const scores = Object.fromEntries(Object.entries(lhr.categories).map(([id, c]) => [id, c.score]));
  const figure = (id) => lhr.audits[id] && lhr.audits[id].numericValue;
  const below = Object.values(lhr.categories).flatMap((c) => c.auditRefs)
    .map((ref) => lhr.audits[ref.id])
    .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== "informative" &&
      a.scoreDisplayMode !== "notApplicable" && a.scoreDisplayMode !== "manual")
    .map((a) => `${a.id} (${a.score})`);
  console.log(JSON.stringify({ preset, scores, cls: figure("cumulative-layout-shift"),
    fcp: figure("first-contentful-paint"), lcp: figure("largest-contentful-paint"),
    tbt: figure("total-blocking-time"), bytes: figure("total-byte-weight"),
    below: [...new Set(below)], runtimeError: lhr.runtimeError ? lhr.runtimeError.message : null }));
} finally {
  await chrome.kill();
}

// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Drives Debian's Firefox ESR over WebDriver BiDi (npm's puppeteer-core)
// for the browser tests: run_web.py's FirefoxHarness sends one JSON command
// a line on standard input and reads one JSON answer a line on standard
// output ({"result": ...} or {"error": "..."}).
//
//   node firefox_driver.mjs
//
// Commands: start {probe, width, height}, open {url}, viewport {width,
// height}, js {body, args} (a function body, as WebDriver runs one), watch
// {want, equal, timeout}, key {name, alt}, click {selector}, screenshot,
// quit.
import readline from "node:readline";
import puppeteer from "puppeteer-core";

const FIREFOX = "/usr/bin/firefox-esr";
let browser = null, page = null;

const commands = {
  async start({ probe, width, height }) {
    browser = await puppeteer.launch({
      browser: "firefox",
      protocol: "webDriverBiDi",
      executablePath: FIREFOX,
      headless: true,
      defaultViewport: { width, height },
      extraPrefsFirefox: {
        // Nowhere but the page's own server.
        "network.proxy.type": 1,
        "network.proxy.http": "127.0.0.1",
        "network.proxy.http_port": 9,
        "network.proxy.ssl": "127.0.0.1",
        "network.proxy.ssl_port": 9,
        "network.proxy.no_proxies_on": "127.0.0.1",
        "network.dns.disableIPv6": true,
      },
    });
    page = (await browser.pages())[0] || await browser.newPage();
    await page.evaluateOnNewDocument(probe);
    return browser.process() ? browser.process().pid : null;
  },
  async open({ url }) {
    await page.goto(url, { waitUntil: "load" });
  },
  async viewport({ width, height }) {
    await page.setViewport({ width, height });
  },
  async js({ body, args }) {
    return page.evaluate((b, a) => new Function(b)(...a), body, args || []);
  },
  async watch({ want, equal, timeout }) {
    return page.evaluate((w, e, t) => new Promise((done) => window.__mozProbe.watch(w, e, t, done)),
      want, equal, timeout);
  },
  async key({ name, alt }) {
    if (alt) await page.keyboard.down("Alt");
    await page.keyboard.press(name);
    if (alt) await page.keyboard.up("Alt");
  },
  async click({ selector }) {
    await page.click(selector);
  },
  async screenshot() {
    return page.screenshot({ encoding: "base64" });
  },
  async quit() {
    if (browser) await browser.close();
process.exit(0);
    browser = null;
  },
};

const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
  const { op, ...args } = JSON.parse(line);
  let answer;
  try {
    answer = { result: (await commands[op](args)) ?? null };
  } catch (error) {
    answer = { error: String(error && error.message || error) };
  }
  process.stdout.write(JSON.stringify(answer) + "\n");
  if (op === "quit") break;
}
if (browser) await browser.close();
process.exit(0);

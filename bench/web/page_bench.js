#!/usr/bin/env node
// The player's page in headless Chromium, cold (a new profile each run), from a local server
// that counts what it sends: the time from opening the page to the splash's first frame, the
// bytes fetched before it, then the time to the phase map after the splash (the taps of
// apps/velvet/scripts/to_map.txt, as soon as each scene takes them), and a screenshot of the
// page on the title.   node bench/web/page_bench.js [RUNS] [SCREENSHOT.png]
"use strict";
const fs = require("fs");
const path = require("path");
const http = require("http");
const os = require("os");
const root = path.resolve(__dirname, "../..");
const site = path.join(root, "build-web/site");
const {chromium} = require(path.join(root, "build-web/node_modules/playwright-core"));
const chromiumPath = process.env.VELVET_CHROMIUM ||
  require("child_process").execSync("command -v chromium", {encoding: "utf8"}).trim();

const kTypes = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".json": "application/json", ".png": "image/png", ".mp3": "audio/mpeg"};

function serve(log) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(site, path.normalize(name.endsWith("/") ? name + "index.html" : name));
    fs.readFile(file, (err, data) => {
      if (err || !file.startsWith(site)) return res.writeHead(404).end();
      res.writeHead(200, {"Content-Length": data.length,
        "Content-Type": kTypes[path.extname(file)] || "application/octet-stream"});
      res.end(data, () => log.push({at: Date.now(), bytes: data.length, name}));
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function once(shot) {
  const log = [];
  const server = await serve(log);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "velvet-page-"));
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(profile, {executablePath: chromiumPath,
    headless: true, args, viewport: {width: 390, height: 720}, deviceScaleFactor: 2});
  const page = context.pages()[0];
  const url = `http://127.0.0.1:${server.address().port}/`;
  const opened = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.vpFirstFrame, null, {timeout: 60000, polling: 10});
  const firstFrame = await page.evaluate(() => window.vpFirstFrame);
  const firstWall = opened + firstFrame;
  const bytes = log.filter((e) => e.at <= firstWall).reduce((a, e) => a + e.bytes, 0);
  const box = await page.locator("canvas").boundingBox();
  const tap = (x, y) => page.mouse.click(box.x + x / 640 * box.width, box.y + (1136 - y) / 1136 * box.height);
  const scene = () => page.evaluate(() => window.velvetScene());
  const until = async (name) => {
    const limit = Date.now() + 30000;
    while ((await scene()) !== name) {
      if (Date.now() > limit) throw new Error("no " + name + " in 30 s (the page shows " + (await scene()) + ")");
      await page.waitForTimeout(20);
    }
  };
  // Each tap is repeated until the scene changes: the game's clock may run behind the wall's.
  const tapUntil = async (x, y, name) => {
    const limit = Date.now() + 30000;
    while ((await scene()) !== name) {
      if (Date.now() > limit) throw new Error("no " + name + " in 30 s (the page shows " + (await scene()) + ")");
      await tap(x, y);
      await page.waitForTimeout(250);
    }
  };
  const frames = () => page.evaluate(() => window.velvet._vp_web_frames());
  const splashDone = Date.now();
  await until("Main_Scrren");
  const f0 = await frames(), t0 = Date.now();
  await page.waitForTimeout(3000);  // the title's buttons are dead for their first 3 s
  const gameSpeed = (await frames() - f0) / 60 / ((Date.now() - t0) / 1000);
  if (shot) await page.screenshot({path: shot});
  await tapUntil(329, 380, "Level_Screen_Girl");
  await page.waitForTimeout(1000);
  await tapUntil(341, 549, "Level_Screen");
  const toMap = Date.now() - splashDone;
  await context.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
  return {firstFrame, bytes, toMap, gameSpeed};
}

(async () => {
  const runs = Number(process.argv[2] || 3);
  const results = [];
  for (let i = 0; i < runs; ++i) results.push(await once(i === 0 ? process.argv[3] : null));
  const median = (k) => results.map((r) => r[k]).sort((a, b) => a - b)[Math.floor(runs / 2)];
  for (const r of results)
    console.log(`run: first frame ${r.firstFrame.toFixed(0)} ms, ${(r.bytes / 1e6).toFixed(2)} MB before it, map ${r.toMap} ms after the splash, ` +
      `game time on the title ${r.gameSpeed.toFixed(2)}x the wall's`);
  console.log(`median of ${runs}: page open to the splash's first frame ${median("firstFrame").toFixed(0)} ms; ` +
    `bytes before it ${(median("bytes") / 1e6).toFixed(2)} MB; the map ${median("toMap")} ms after the first frame ` +
    `(the game's own waits on the way: the splash's 2.5 s, the title's 3 s, the fades)`);
})().catch((e) => { console.error(e); process.exit(1); });

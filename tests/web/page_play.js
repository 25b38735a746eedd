#!/usr/bin/env node
// The player's page (build-web/site, as scripts/web.sh serves it) played in headless Chromium
// with real clicks at the design points of apps/velvet/scripts/tour.txt: from the splash over
// the title and the girl selection to the phase map, into every phase, through the contest's
// show to its result and back to the map, with screenshots of each scene on the way. Exits
// non-zero when a scene is not reached.   node tests/web/page_play.js [OUT_DIR]
// The phases are opened as the tour opens them, with its `set` lines: a velvet-web run saves
// them, and its saved folder becomes the page's before the page opens. Waits count the game's
// frames (60 a second), so a slow software renderer plays the same game.
"use strict";
const fs = require("fs");
const path = require("path");
const http = require("http");
const os = require("os");
const {execFileSync} = require("child_process");
const root = path.resolve(__dirname, "../..");
const build = process.env.VELVET_WEB ? path.dirname(process.env.VELVET_WEB) : path.join(root, "build-web");
process.env.VELVET_WEB_MODULES = process.env.VELVET_WEB_MODULES || path.join(build, "node_modules");
const store = require("./profile_store.js");
const site = path.join(build, "site");
const {chromium} = require(path.join(process.env.VELVET_WEB_MODULES, "playwright-core"));
const chromiumPath = process.env.VELVET_CHROMIUM ||
  execFileSync("sh", ["-c", "command -v chromium"], {encoding: "utf8"}).trim();
const out = path.resolve(process.argv[2] || "out/page-play");

const kTypes = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".json": "application/json", ".png": "image/png", ".mp3": "audio/mpeg", ".ttf": "font/ttf"};

function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(site, path.normalize(name.endsWith("/") ? name + "index.html" : name));
    if (!file.startsWith(site + path.sep)) return res.writeHead(403).end();
    fs.readFile(file, (err, data) => {
      if (err) return res.writeHead(404).end();
      res.writeHead(200, {"Content-Type": kTypes[path.extname(file)] || "application/octet-stream"});
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function main() {
  fs.mkdirSync(out, {recursive: true});
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "velvet-page-play-"));
  const data = path.join(scratch, "data"), profile = path.join(data, "browser-profile");
  // The tour's start, with every phase open as it opens them after the first visit of the map.
  const sets = ["Which_Phase_Done_2 int 1", "Which_Phase_Done_3 int 1", "Which_Phase_Done_4 int 1",
    "Which_Phase_Done_5 int 1", "isReviewCancle int 0", "Dressup_3_1 bool false", "Dressup_Item_Tag_3 int 0",
    "isRecievedVideoAd int 0"];
  fs.writeFileSync(path.join(scratch, "set.txt"), sets.map((s) => "set " + s + "\n").join(""));
  execFileSync(path.join(build, "velvet-web"), ["--data-dir", data, "--script", path.join(scratch, "set.txt")],
    {stdio: ["ignore", "ignore", "inherit"]});
  await store.copyFolder(profile, data, "/data");

  const server = await serve();
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run",
    `--host-resolver-rules=MAP velvet.test 127.0.0.1:${server.address().port}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(profile, {executablePath: chromiumPath,
    headless: true, args, viewport: {width: 360, height: 640}, deviceScaleFactor: 2});
  const page = context.pages()[0] || (await context.newPage());
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => { if (m.type() === "error" || m.type() === "warning") console.error("page: " + m.text()); });
  await page.goto(store.origin + "/");
  await page.waitForFunction(() => window.vpFirstFrame, null, {timeout: 60000, polling: 20});
  const box = await page.locator("canvas").boundingBox();
  const at = (x, y) => [box.x + x / 640 * box.width, box.y + (1136 - y) / 1136 * box.height];
  const scene = () => page.evaluate(() => window.velvetScene());
  const frames = () => page.evaluate(() => window.velvet._vp_web_frames());
  let shots = 0;
  const shot = async (name) => {
    const file = path.join(out, String(++shots).padStart(2, "0") + "-" + name + ".png");
    await page.screenshot({path: file});
    console.log("screenshot " + path.relative(process.cwd(), file) + " (" + (await scene()) + ")");
  };
  // The game's seconds, by its frames.
  const wait = async (seconds) => {
    const until = (await frames()) + Math.round(seconds * 60);
    const limit = Date.now() + seconds * 1000 * 20 + 10000;
    while ((await frames()) < until) {
      if (Date.now() > limit) throw new Error("the game stopped drawing (" + (await scene()) + ")");
      await page.waitForTimeout(15);
    }
  };
  const tap = async (x, y) => {
    const [px, py] = at(x, y);
    await page.mouse.click(px, py);
  };
  const drag = async (points, step = 0.02) => {
    await page.mouse.move(...at(...points[0]));
    await page.mouse.down();
    for (const p of points.slice(1)) {
      await wait(step);
      await page.mouse.move(...at(...p), {steps: 4});
    }
    await page.mouse.up();
  };
  const expectScene = async (name, seconds = 30) => {
    const limit = Date.now() + seconds * 1000;
    while ((await scene()) !== name) {
      if (Date.now() > limit) throw new Error("no " + name + " in " + seconds + " s (the page shows " + (await scene()) + ")");
      await page.waitForTimeout(20);
    }
    console.log("scene " + name);
  };
  // A tap that opens a scene, again until it does (an ad on the map may take the first).
  const tapInto = async (x, y, name) => {
    const limit = Date.now() + 40000;
    while ((await scene()) !== name) {
      if (Date.now() > limit) throw new Error("no " + name + " after tapping (" + x + ", " + y + "); the page shows " + (await scene()));
      await tap(x, y);
      await wait(0.5);
    }
    console.log("scene " + name);
  };
  const back = () => page.keyboard.press("Escape");
  const backTo = async (name) => {
    const limit = Date.now() + 40000;
    while ((await scene()) !== name) {
      if (Date.now() > limit) throw new Error("no " + name + " after the back key; the page shows " + (await scene()));
      await back();
      await wait(1);
    }
    console.log("scene " + name);
  };

  await expectScene("SplashScreen");
  await wait(0.5);
  await shot("splash");
  await expectScene("Main_Scrren");
  await wait(1);
  await shot("title-flying-in");
  await wait(2.2);
  await shot("title");
  await tapInto(329, 380, "Level_Screen_Girl");
  await wait(1.5);
  await shot("girl-selection");
  await tap(574, 617);
  await wait(1);
  await shot("girl-next");
  await tapInto(341, 549, "Level_Screen");
  await wait(1.6);
  await shot("map-ad");
  await wait(2.5);
  await shot("phase-map");

  await tapInto(272, 167, "spa_View");
  await wait(0.5);
  await shot("spa");
  const rub = [[203, 173], [190, 440]];
  for (let y = 440; y <= 760; y += 40) rub.push([330, y], [330, y + 20], [190, y + 20], [190, y + 40]);
  await drag(rub);
  await shot("spa-mask");
  for (let i = 0; i < 4; ++i) {
    await tap(590, 250);
    await wait(0.6);
  }
  await drag([[179, 169], [213, 651]], 0.5);
  await wait(0.1);
  await drag([[258, 169], [426, 653]], 0.5);
  await wait(1.5);
  await shot("spa-clock");
  await backTo("Level_Screen");
  await wait(3);
  await shot("phase-map-after-spa");

  await tapInto(86, 488, "Makeup");
  await wait(2.2);
  await shot("makeup");
  await tap(585, 645);  // blush 8, tinted
  await drag([[50, 398], [50, 560]], 0.5);
  await tap(468, 113);  // eye shadow 7
  await wait(0.3);
  await tap(585, 540);
  await drag([[50, 398], [50, 700]], 0.5);
  await tap(610, 75);   // the next page: eyebrows 9
  await wait(0.6);
  await tap(214, 116);
  await wait(0.3);
  await tap(585, 750);
  await wait(0.5);
  await shot("makeup-applied");
  await backTo("Level_Screen");
  await wait(3.5);

  await tapInto(518, 299, "Dressup_View");
  await wait(2.3);
  await shot("dressup");
  await tap(565, 615);  // the scene: variant 2, applied
  await wait(0.6);
  await tap(78, 260);
  await wait(0.6);
  await tap(320, 71);   // the skirts: skirt 2, applied and tinted
  await wait(2.3);
  await tap(565, 615);
  await wait(0.6);
  await tap(78, 260);
  await wait(0.6);
  await drag([[50, 440], [50, 600]], 0.5);
  await wait(0.5);
  await shot("dressup-dressed");
  await backTo("Level_Screen");
  await wait(1.5);
  await shot("phase-map-after-dressup");  // the rate popup, on the tour's fourth request
  await tap(410, 591);
  await wait(0.5);
  await shot("rate-popup-stars");
  await back();
  await wait(1);

  await tapInto(525, 824, "Photo_shoot");
  await wait(0.5);
  await shot("photo-shoot");
  await tap(566, 84);   // the next backdrop
  await wait(0.7);
  await tap(459, 84);   // the photo
  await wait(1.1);
  await shot("photo-shoot-photo");
  await wait(7.5);
  await backTo("Level_Screen");
  await wait(3.5);

  await tapInto(112, 877, "Contest_View");
  await wait(1);
  await shot("contest");
  await wait(13);
  await shot("contest-rival");
  await expectScene("Judge_View", 40);
  await wait(1.8);
  await shot("judges");
  await tapInto(320, 808, "Vote_One");
  await wait(0.3);
  // Five rounds, left and right in turn; a tap the hearts' verdict swallows is made again.
  const votesUntil = Date.now() + 90000;
  for (let round = 0; (await scene()) === "Vote_One"; ++round) {
    if (Date.now() > votesUntil) throw new Error("no Judge_View_2 after " + round + " votes");
    await tap(round % 2 ? 480 : 161, 215);
    await wait(0.7);
    if (round === 0) await shot("vote");
    await wait(1.6);
  }
  await expectScene("Judge_View_2", 20);
  await wait(1.8);
  await shot("countdown");
  await expectScene("Result_View", 20);
  await wait(4);
  await shot("result");
  await wait(4);
  await shot("ceremony");
  await expectScene("Level_Screen", 20);
  await wait(1);
  await shot("phase-map-after-contest");

  if (errors.length) throw new Error("the page threw: " + errors.join("; "));
  await context.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}

main().catch((e) => {
  console.error("page_play: " + (e && e.message ? e.message : e));
  process.exit(1);
});

#!/usr/bin/env node
// The spa's busiest second (frames 1133-1192 of the tour, 18.9-19.9 s of game time; see
// scene_frame_bench) drawn frame by frame in headless Chromium (velvet-web, WebGL on
// SwiftShader) and by the desktop runner headless (llvmpipe), RUNS times each, alternately.
// Both play the README tour's inputs without its screenshots up to 18.9 s with
// --draw-every-frame, then take screenshots A and B at once and C one second (60 frames) later,
// each followed by "scene". A screenshot reads the frame back, so the drawing queued before it
// is done when its "scene" line reaches this process (WebGL queues the page's calls for the GPU
// process, so without one the page's time would not include the drawing). The figure is
// (C - B) - (B - A): the 60 frames without one screenshot's read-back, encode and transfer, as
// wall time and as the CPU time of the runner's whole process tree (the browser's processes, the
// desktop's GL threads) from /proc. Medians are printed with every run.
//   node bench/web/busiest_second.js [RUNS (3)] [DESKTOP_BUILD (build)]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const {spawn} = require("child_process");

const root = path.resolve(__dirname, "../..");
const runs = Number(process.argv[2] || 3);
const desktop = path.join(root, process.argv[3] || "build", "apps/velvet/velvet");
const web = path.join(root, "build-web/velvet-web");
const kStart = 18.9;  // s of game time: the window's first frame is 1133 at 60 frames a second
const kTicks = 100;   // clock ticks a second in /proc/PID/stat (USER_HZ)

// The tour's commands (screenshots left out, as scene_frame_bench does) while the game time
// they add up to is short of kStart; the wait that crosses it is cut there.
function scriptToWindow() {
  const lines = fs.readFileSync(path.join(root, "apps/velvet/scripts/tour.txt"), "utf8").split("\n");
  const out = [];
  let t = 0;
  for (const raw of lines) {
    const line = raw.replace(/#.*/, "").trim();
    if (!line || line.startsWith("screenshot")) continue;
    const words = line.split(/\s+/);
    let lasts = 0;
    if (words[0] === "wait") lasts = Number(words[1]);
    else if (words[0] === "drag") lasts = Number(words[5]);
    else if (words[0] === "tap") lasts = 1 / 60;  // lifted a frame later
    if (t + lasts >= kStart) {
      if (words[0] !== "wait") throw new Error("the window starts inside: " + line);
      const rest = kStart - t;
      if (rest > 0) out.push("wait " + rest.toFixed(4));
      break;
    }
    out.push(line);
    t += lasts;
  }
  out.push("expect-scene spa_View", "screenshot a.png", "scene", "screenshot b.png", "scene", "wait 1",
    "screenshot c.png", "scene", "expect-scene spa_View");
  return out.join("\n") + "\n";
}

// CPU seconds (user + system) of PID and every process below it.
function treeCpu(pid) {
  const parent = new Map();
  const ticks = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
    } catch (e) {
      continue;
    }
    const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    parent.set(Number(name), Number(f[1]));
    ticks.set(Number(name), Number(f[11]) + Number(f[12]));
  }
  let sum = 0;
  for (const [p] of ticks) {
    for (let q = p; q > 1; q = parent.get(q)) {
      if (q === pid) {
        sum += ticks.get(p);
        break;
      }
      if (!parent.has(q)) break;
    }
  }
  return sum / kTicks;
}

// Runs EXE with ARGS on the window's script; resolves with the wall and CPU seconds of the 60
// frames (from its last three "scene" lines), of one screenshot, and the whole run's wall seconds.
function measure(exe, args, script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "busiest-"));
  const scriptFile = path.join(dir, "window.txt");
  fs.writeFileSync(scriptFile, script);
  const begun = process.hrtime.bigint();
  const child = spawn(exe, [...args, "--data-dir", path.join(dir, "data"), "--seed", "1", "--script", scriptFile],
    {cwd: dir, stdio: ["ignore", "pipe", "pipe"]});
  const marks = [];
  let buffered = "";
  let errors = "";
  child.stdout.on("data", (chunk) => {
    buffered += chunk;
    let nl;
    while ((nl = buffered.indexOf("\n")) >= 0) {
      const line = buffered.slice(0, nl);
      buffered = buffered.slice(nl + 1);
      if (line.startsWith("scene ")) marks.push({at: process.hrtime.bigint(), cpu: treeCpu(child.pid), line});
    }
  });
  child.stderr.on("data", (chunk) => (errors += chunk));
  return new Promise((resolve, reject) => {
    child.on("exit", (status) => {
      const total = Number(process.hrtime.bigint() - begun) / 1e9;
      fs.rmSync(dir, {recursive: true, force: true});
      if (status !== 0 || marks.length < 3)
        return reject(new Error(`${path.basename(exe)} exited ${status} with ${marks.length} scene lines: ${errors}`));
      const [a, b, c] = marks.slice(-3);
      const shotWall = Number(b.at - a.at) / 1e9, shotCpu = b.cpu - a.cpu;
      resolve({wall: Number(c.at - b.at) / 1e9 - shotWall, cpu: c.cpu - b.cpu - shotCpu, shotWall, shotCpu, total});
    });
  });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
const ms = (s) => (s * 1000).toFixed(0);

async function main() {
  const script = scriptToWindow();
  const results = {desktop: [], web: []};
  for (let i = 0; i < runs; ++i) {
    results.desktop.push(await measure(desktop, ["--headless", "--draw-every-frame"], script));
    results.web.push(await measure(web, ["--draw-every-frame"], script));
    const d = results.desktop[i], w = results.web[i];
    const one = (r) => `${ms(r.wall)} ms wall, ${ms(r.cpu)} ms CPU (a screenshot ${ms(r.shotWall)} / ` +
      `${ms(r.shotCpu)} ms; the run ${r.total.toFixed(1)} s)`;
    console.log(`run ${i + 1}: desktop ${one(d)}; velvet-web ${one(w)}`);
  }
  const dw = median(results.desktop.map((r) => r.wall)), dc = median(results.desktop.map((r) => r.cpu));
  const ww = median(results.web.map((r) => r.wall)), wc = median(results.web.map((r) => r.cpu));
  console.log(`spa's busiest second, 60 frames drawn (medians of ${runs}): desktop ${ms(dw)} ms wall / ` +
    `${ms(dc)} ms CPU; velvet-web ${ms(ww)} ms wall / ${ms(wc)} ms CPU; web ÷ desktop ` +
    `${(ww / dw).toFixed(1)}x wall, ${(wc / dc).toFixed(1)}x CPU`);
}

main().catch((err) => {
  process.stderr.write("busiest_second: " + err.message + "\n");
  process.exit(1);
});

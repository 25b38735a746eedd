#!/usr/bin/env node
// velvet-web: the velvet runner's command line, played by the browser build in headless
// Chromium. The options, the script commands, the standard output and the exit status are the
// runner's own (its code runs in the page); this side serves the build on a private origin,
// hands the page the script (a file, or standard input for "-"), writes the files the run
// writes (screenshots, the photo, captures) where the desktop runner would, and keeps the
// browser profile in the data folder, so a second run continues the saved store.
// Chromium is the one on PATH, or VELVET_CHROMIUM. VELVET_WEB_TRACE=1 adds, on standard error,
// when the store reached the browser's storage and how much art the run fetched.
"use strict";
const fs = require("fs");
const path = require("path");
const http = require("http");
const os = require("os");

const site = path.join(__dirname, "site");
const origin = "velvet.test";

function die(message, status) {
  process.stderr.write("velvet-web: " + message + "\n");
  process.exit(status);
}

function findChromium() {
  const named = process.env.VELVET_CHROMIUM;
  if (named) return named;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) {}
    }
  }
  return null;
}

// The value of an option as the runner reads it ("--name VALUE" or "--name=VALUE"); the last
// one wins. Null when absent.
function optionValue(args, name) {
  let value = null;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === name && i + 1 < args.length) value = args[++i];
    else if (args[i].startsWith(name + "=")) value = args[i].slice(name.length + 1);
  }
  return value;
}

function defaultDataDir() {
  if (process.env.XDG_DATA_HOME) return path.join(process.env.XDG_DATA_HOME, "velvet-pageant");
  if (process.env.HOME) return path.join(process.env.HOME, ".local/share/velvet-pageant");
  return path.resolve("velvet-data");
}

const kTypes = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".json": "application/json", ".png": "image/png", ".mp3": "audio/mpeg", ".ttf": "font/ttf"};

function serve(root) {
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://" + origin).pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {"Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache"});
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function writeFileAtomically(file, data) {
  fs.mkdirSync(path.dirname(file), {recursive: true});
  const tmp = file + ".velvet-web-" + process.pid;
  fs.writeFileSync(tmp, data);
  fs.renameSync(tmp, file);
}

async function main() {
  const args = process.argv.slice(2);
  if (!args.includes("--headless")) args.unshift("--headless");
  const chromiumPath = findChromium();
  if (!chromiumPath) die("no chromium on PATH (or in VELVET_CHROMIUM)", 1);
  let chromium;
  try {
    chromium = require("playwright-core").chromium;
  } catch (e) {
    die("playwright-core is missing (scripts/web.sh --build installs it)", 1);
  }

  const cwd = process.cwd();
  const dataOption = optionValue(args, "--data-dir");
  const dataDir = dataOption !== null && dataOption !== "" ? path.resolve(dataOption) : defaultDataDir();
  const files = [];
  let stdin = null;
  const script = optionValue(args, "--script");
  if (script === "-") {
    stdin = fs.readFileSync(0, "utf8");
  } else if (script) {
    const file = path.resolve(script);
    try {
      if (fs.statSync(file).isDirectory()) files.push({path: file, dir: true});
      else files.push({path: file, data: fs.readFileSync(file).toString("base64")});
    } catch (e) {}  // missing or unreadable: the runner says so
  }
  const listing = JSON.parse(fs.readFileSync(path.join(site, "assets.json"), "utf8"));
  const config = {
    args, cwd, files, stdin, dataDir, mirror: true, trace: !!process.env.VELVET_WEB_TRACE,
    env: {HOME: process.env.HOME || "/", XDG_DATA_HOME: process.env.XDG_DATA_HOME || ""},
    assets: {base: "/assets/", root: "/assets", files: listing.files, system: listing.system},
  };

  const server = await serve(site);
  const port = server.address().port;
  const flags = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", `--host-resolver-rules=MAP ${origin} 127.0.0.1:${port}`];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  const profile = path.join(dataDir, "browser-profile");
  fs.mkdirSync(profile, {recursive: true});
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, args: flags, viewport: {width: 640, height: 1136}});

  let status = null;
  let finish;
  const finished = new Promise((resolve) => (finish = resolve));
  await context.exposeBinding("vpSend", (source, m) => {
    if (m.t === "out") (m.fd === 2 ? process.stderr : process.stdout).write(m.s + "\n");
    else if (m.t === "file") writeFileAtomically(m.path, Buffer.from(m.data, "base64"));
    else if (m.t === "persisted" && process.env.VELVET_WEB_TRACE) process.stderr.write("velvet-web: persisted\n");
    else if (m.t === "exit") {
      status = m.status;
      finish();
    }
  });
  await context.addInitScript((c) => { window.vpConfig = c; }, config);
  const page = context.pages()[0] || (await context.newPage());
  page.on("console", (msg) => {
    if (msg.type() === "error" || msg.type() === "warning") process.stderr.write("velvet-web: page: " + msg.text() + "\n");
  });
  page.on("pageerror", (err) => {
    process.stderr.write("velvet-web: page error: " + err.message + "\n");
    if (status === null) status = 1;
    finish();
  });
  page.on("crash", () => { process.stderr.write("velvet-web: the page crashed\n"); status = 1; finish(); });
  await page.goto(`http://${origin}/run.html`);
  await finished;
  await context.close();
  server.close();
  process.exitCode = status;
}

main().catch((err) => die(err && err.message ? err.message : String(err), 1));

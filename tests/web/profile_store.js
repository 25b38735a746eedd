#!/usr/bin/env node
// The saved folders of a velvet-web browser profile, read and changed from outside the game: the
// module keeps each writable folder in one IndexedDB database of the page's origin (named after
// the folder, one record a file, keyed by its path), and this opens the profile in headless
// Chromium on a blank page of that origin, where no game runs, to reach them.
//   profile_store.js damage PROFILE FOLDER NAME BYTES  FOLDER/NAME's contents become the file
//                                                       BYTES's (its WAL is dropped with them)
//   profile_store.js cat PROFILE FOLDER NAME            FOLDER/NAME's contents on standard output
//   profile_store.js list PROFILE FOLDER                every path saved under FOLDER, one a line
// Exits 1 when the folder or the file is not saved there. playwright-core is found in
// VELVET_WEB_MODULES (default build-web/node_modules); Chromium on PATH, or VELVET_CHROMIUM.
"use strict";
const fs = require("fs");
const path = require("path");

const kOrigin = "http://velvet.test";  // velvet-web's
const kVersion = 21;                   // the module's IndexedDB layout
const kStore = "FILE_DATA";

function chromiumPath() {
  if (process.env.VELVET_CHROMIUM) return process.env.VELVET_CHROMIUM;
  return require("child_process").execSync("command -v chromium", {encoding: "utf8"}).trim();
}

function playwright() {
  const modules = process.env.VELVET_WEB_MODULES || path.resolve(__dirname, "../../build-web/node_modules");
  return require(path.join(modules, "playwright-core"));
}

// Runs fn(page) on a blank page of the origin with the profile open.
async function withProfile(profile, fn) {
  const args = ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const context = await playwright().chromium.launchPersistentContext(profile,
    {executablePath: chromiumPath(), headless: true, args});
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.route(kOrigin + "/**", (route) => route.fulfill({contentType: "text/html", body: "<!doctype html>"}));
    await page.goto(kOrigin + "/blank.html");
    return await fn(page);
  } finally {
    await context.close();
  }
}

// In the page: the records of one folder's database. op: "list" | "get" | "put" | "copy".
// Bytes cross as arrays of numbers.
async function inPage({op, folder, name, bytes, to, version, storeName}) {
  const known = (await indexedDB.databases()).some((d) => d.name === folder);
  if (!known) return {missing: "no saved folder " + folder};
  const open = (db) => new Promise((resolve, reject) => {
    const request = indexedDB.open(db, version);
    request.onupgradeneeded = () => {
      const store = request.result.createObjectStore(storeName);
      store.createIndex("timestamp", "timestamp", {unique: false});
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const done = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const db = await open(folder);
  try {
    const store = (mode) => db.transaction(storeName, mode).objectStore(storeName);
    const keys = (await done(store("readonly").getAllKeys())).filter((k) => k.startsWith(folder + "/"));
    if (op === "list") return {keys};
    const key = folder + "/" + name;
    const entry = await done(store("readonly").get(key));
    if (!entry) return {missing: "no saved file " + key};
    if (op === "get") return {bytes: Array.from(entry.contents)};
    const write = store("readwrite");
    write.put({timestamp: new Date(), mode: entry.mode, contents: new Uint8Array(bytes)}, key);
    write.delete(key + "-wal");
    write.delete(key + "-shm");
    await new Promise((resolve, reject) => {
      write.transaction.oncomplete = resolve;
      write.transaction.onerror = () => reject(write.transaction.error);
    });
    return {};
  } finally {
    db.close();
  }
}

// Copies every file saved under folder `from` to folder `to` (a new database) in the profile.
async function copyFolder(profile, from, to) {
  await withProfile(profile, (page) => page.evaluate(async ({from, to, version, storeName}) => {
    const open = (db) => new Promise((resolve, reject) => {
      const request = indexedDB.open(db, version);
      request.onupgradeneeded = () => {
        const store = request.result.createObjectStore(storeName);
        store.createIndex("timestamp", "timestamp", {unique: false});
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const source = await open(from), target = await open(to);
    const read = source.transaction(storeName, "readonly").objectStore(storeName);
    const [keys, values] = await Promise.all([read.getAllKeys(), read.getAll()].map((r) =>
      new Promise((resolve, reject) => { r.onsuccess = () => resolve(r.result); r.onerror = () => reject(r.error); })));
    const write = target.transaction(storeName, "readwrite");
    let copied = 0;
    keys.forEach((k, i) => {
      if (!k.startsWith(from + "/")) return;
      write.objectStore(storeName).put(values[i], to + k.slice(from.length));
      ++copied;
    });
    await new Promise((resolve, reject) => { write.oncomplete = resolve; write.onerror = () => reject(write.error); });
    source.close();
    target.close();
    if (!copied) throw new Error("nothing is saved under " + from);
  }, {from, to, version: kVersion, storeName: kStore}));
}

async function run(profile, request) {
  const result = await withProfile(profile, (page) =>
    page.evaluate(inPage, Object.assign({version: kVersion, storeName: kStore}, request)));
  if (result.missing) throw Object.assign(new Error(result.missing), {missing: true});
  return result;
}

module.exports = {copyFolder, origin: kOrigin,
  list: async (profile, folder) => (await run(profile, {op: "list", folder})).keys,
  read: async (profile, folder, name) => Buffer.from((await run(profile, {op: "get", folder, name})).bytes),
  overwrite: (profile, folder, name, bytes) => run(profile, {op: "put", folder, name, bytes: Array.from(bytes)})};

if (require.main === module) {
  const [op, profile, folder, name, bytesFile] = process.argv.slice(2);
  const usage = () => {
    process.stderr.write("usage: profile_store.js damage PROFILE FOLDER NAME BYTES | cat PROFILE FOLDER NAME | list PROFILE FOLDER\n");
    process.exit(2);
  };
  if (!profile || !folder) usage();
  let work;
  if (op === "damage" && name && bytesFile)
    work = module.exports.overwrite(profile, folder, name, fs.readFileSync(bytesFile));
  else if (op === "cat" && name) work = module.exports.read(profile, folder, name).then((b) => process.stdout.write(b));
  else if (op === "list") work = module.exports.list(profile, folder).then((keys) => keys.forEach((k) => console.log(k)));
  else usage();
  work.catch((e) => {
    process.stderr.write("profile_store.js: " + (e && e.message ? e.message : e) + "\n");
    process.exit(e && e.missing ? 1 : 3);
  });
}

// The page side of the runner's module: its file system (the art set fetched file by file from
// the server the first time a file is read, the writable folder kept in the browser's IndexedDB),
// its standard streams and its exit, all set up from Module.vpConfig before main runs:
//   args, cwd, env: the command line, the working folder and the environment main sees;
//   dataDir: the folder kept in IndexedDB (flushed after every write of the store or a file);
//   files: [{path, data} | {path, dir: true}] made before main runs (the script; data base64);
//   stdin: the text standard input reads, or null;
//   assets: {base, root, files: [[name, size], ...], system: [[path, url, size], ...]}: the art
//     set's listing and where it is served, and the system files the engine reads (a font);
//   send(message): {t: "out", fd, s} for a line of output, {t: "file", path, data} for a file the
//     run wrote (base64), {t: "persisted"} once the writable folder reached IndexedDB, and
//     {t: "exit", status} at the end.
Module.vpConfig = Module.vpConfig || {};
(function() {
  var c = Module.vpConfig;
  var send = c.send || function(m) { if (m.t === "out") (m.fd === 2 ? console.warn : console.log)(m.s); };
  Module.arguments = c.args || [];
  Module.print = function(s) { send({t: "out", fd: 1, s: s}); };
  Module.printErr = function(s) { send({t: "out", fd: 2, s: s}); };
  if (c.stdin !== undefined && c.stdin !== null) {
    var input = new TextEncoder().encode(c.stdin), at = 0;
    Module.stdin = function() { return at < input.length ? input[at++] : null; };
  }

  var fetchedBytes = 0, fetchedFiles = 0, fetchMs = 0;
  // Synchronous, since the engine reads a file when it needs it; the bytes come through as
  // text of one byte a character.
  function fetchBytes(url) {
    var started = performance.now();
    var xhr = new XMLHttpRequest();
    xhr.open("GET", url, false);
    xhr.overrideMimeType("text/plain; charset=x-user-defined");
    xhr.send(null);
    if (xhr.status !== 200) throw new FS.ErrnoError(29);
    var text = xhr.responseText, bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    fetchedBytes += bytes.length;
    fetchedFiles += 1;
    fetchMs += performance.now() - started;
    if (c.onFetched) c.onFetched(url, bytes.length, fetchedBytes);
    return bytes;
  }

  // A read-only file whose contents arrive on first read; its size is the listing's until then.
  function lazyFile(path, url, size) {
    var slash = path.lastIndexOf("/");
    FS.mkdirTree(path.substring(0, slash));
    var node = FS.createFile(path.substring(0, slash), path.substring(slash + 1), {}, true, false);
    var data = null;
    function load() {
      if (!data) data = fetchBytes(url);
      return data;
    }
    Object.defineProperties(node, {
      contents: {get: load, set: function(v) { data = v; }, configurable: true},
      usedBytes: {get: function() { return data ? data.length : size; }, set: function() {},
                  configurable: true}
    });
  }

  // Files the run writes go to the caller as they are closed (or renamed into place).
  var written = {};
  function outside(path) {
    var root = (c.assets && c.assets.root) || "/assets";
    return path.indexOf(root + "/") !== 0;
  }
  function mirror(path) {
    if (!c.mirror || !outside(path)) return;
    var data;
    try {
      if (!FS.isFile(FS.stat(path).mode)) return;
      data = FS.readFile(path);
    } catch (e) {
      return;
    }
    var text = "";
    for (var i = 0; i < data.length; i += 0x8000)
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    send({t: "file", path: path, data: btoa(text)});
  }
  function mirrorAll() {
    Object.keys(written).forEach(mirror);
    written = {};
  }

  var persisting = false, again = false;
  Module.vpPersist = function(done) {
    if (!c.dataDir) { if (done) done(); return; }
    if (persisting) { again = true; if (done) Module.vpPersistDone = done; return; }
    persisting = true;
    FS.syncfs(false, function(err) {
      persisting = false;
      // A file removed while the save ran (the store's journal): the folder is saved again.
      if (err && err.errno === 44) again = true;
      else if (err) console.warn("web: the writable folder could not be saved: " + err);
      else send({t: "persisted"});
      if (again) { again = false; Module.vpPersist(Module.vpPersistDone); Module.vpPersistDone = null; }
      else if (done) done();
    });
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function() {
    if (c.env) for (var k in c.env) ENV[k] = c.env[k];
    var a = c.assets;
    if (a) a.files.forEach(function(f) { lazyFile(a.root + "/" + f[0], a.base + f[0], f[1]); });
    // Files the engine reads at a system path (the fallback font): [path, url, size].
    if (a && a.system) a.system.forEach(function(f) { lazyFile(f[0], f[1], f[2]); });
    if (c.cwd) { FS.mkdirTree(c.cwd); FS.chdir(c.cwd); }
    (c.files || []).forEach(function(f) {
      var slash = f.path.lastIndexOf("/");
      if (slash > 0) FS.mkdirTree(f.path.substring(0, slash));
      if (f.dir) FS.mkdirTree(f.path);
      else {
        var text = atob(f.data), bytes = new Uint8Array(text.length);
        for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        FS.writeFile(f.path, bytes);
      }
    });
    // Files opened for writing are noted as they close; a rename carries the note (an atomic
    // write lands under its final name) and sends the file at once.
    var close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function(stream) {
      var path = stream.path, writing = (stream.flags & 3) !== 0;
      var result = close.apply(this, arguments);
      if (path && writing && outside(path)) written[path] = 1;
      return result;
    };
    // The rename and unlink calls may name paths relative to the working folder.
    function absolute(path) {
      return PATH.normalize(path.charAt(0) === "/" ? path : FS.cwd() + "/" + path);
    }
    FS.rename = function(from, to) {
      var result = rename.apply(this, arguments);
      from = absolute(from);
      if (written[from]) {
        delete written[from];
        mirror(absolute(to));
      }
      return result;
    };
    FS.unlink = function(path) {
      delete written[absolute(path)];
      return unlink.apply(this, arguments);
    };
    if (c.dataDir) {
      FS.mkdirTree(c.dataDir);
      FS.mount(IDBFS, {}, c.dataDir);
      Module.addRunDependency("vp-data");
      FS.syncfs(true, function(err) {
        if (err) console.warn("web: the saved folder could not be read: " + err);
        Module.removeRunDependency("vp-data");
      });
    }
  });

  var ended = false;
  function end(status) {
    if (ended) return;
    ended = true;
    mirrorAll();
    if (c.trace)
      send({t: "out", fd: 2, s: "web: " + fetchedFiles + " files fetched (" + fetchedBytes + " bytes) in " +
            fetchMs.toFixed(0) + " ms; the run took " + performance.now().toFixed(0) + " ms since the page opened"});
    Module.vpPersist(function() { send({t: "exit", status: status}); });
  }
  Module.onExit = end;
  Module.onAbort = function() { end(134); };
})();

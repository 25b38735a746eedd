// The player's page: loads the module (velvet.js and velvet.wasm, with a progress bar), fits the
// canvas to the window letterboxed to 640:1136 at the device pixel ratio, and turns the
// browser's input into the phone's: pointers (a mouse or the first finger) as touches, Escape,
// Backspace and the history's back as the back key, the page hidden as the app in the
// background. The game's writable folder is /data, kept in IndexedDB.
"use strict";
(function () {
  const kWidth = 640, kHeight = 1136;
  const canvas = document.getElementById("canvas");
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");
  let module = null;

  function fit() {
    const scale = Math.min(window.innerWidth / kWidth, window.innerHeight / kHeight);
    const w = Math.floor(kWidth * scale), h = Math.floor(kHeight * scale);
    const ratio = window.devicePixelRatio || 1;
    canvas.style.width = w + "px";
    canvas.style.height = h + "px";
    canvas.width = Math.round(w * ratio);
    canvas.height = Math.round(h * ratio);
  }
  window.addEventListener("resize", fit);
  fit();

  function progress(fraction, text) {
    fill.style.width = Math.round(Math.min(1, fraction) * 100) + "%";
    if (text) status.textContent = text;
  }

  // The module's code with its progress; the art comes file by file as scenes need it.
  async function fetchWithProgress(url, share) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ": " + response.status);
    const total = Number(response.headers.get("Content-Length")) || 0;
    if (!response.body || !total) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const bytes = new Uint8Array(total);
    let at = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      bytes.set(value, at);
      at += value.length;
      progress(share * at / total);
    }
    return bytes.subarray(0, at);
  }

  function designPoint(event) {
    const r = canvas.getBoundingClientRect();
    return [(event.clientX - r.left) / r.width * kWidth,
            kHeight - (event.clientY - r.top) / r.height * kHeight];
  }

  function wireInput() {
    let finger = null;
    const touch = (code, event) => {
      const [x, y] = designPoint(event);
      module._vp_web_touch(code, x, y);
    };
    canvas.addEventListener("pointerdown", (e) => {
      if (finger !== null || (e.pointerType === "mouse" && e.button !== 0)) return;
      finger = e.pointerId;
      canvas.setPointerCapture(e.pointerId);
      touch(0, e);
      e.preventDefault();
    });
    canvas.addEventListener("pointermove", (e) => { if (e.pointerId === finger) touch(1, e); });
    canvas.addEventListener("pointerup", (e) => {
      if (e.pointerId !== finger) return;
      finger = null;
      touch(2, e);
    });
    canvas.addEventListener("pointercancel", (e) => {
      if (e.pointerId !== finger) return;
      finger = null;
      touch(3, e);
    });
    window.addEventListener("keydown", (e) => {
      if (e.key === "Escape" || e.key === "Backspace") {
        e.preventDefault();
        module._vp_web_back();
      }
    });
    // The history's back button: one entry of our own, taken back each time it is used.
    history.pushState({velvet: true}, "");
    window.addEventListener("popstate", () => {
      module._vp_web_back();
      history.pushState({velvet: true}, "");
    });
    document.addEventListener("visibilitychange", () => module._vp_web_background(document.hidden ? 1 : 0));
  }

  // The share sheet: the browser's own where it can share files, else a download.
  async function share(path) {
    const data = module.FS.readFile(path);
    const name = path.substring(path.lastIndexOf("/") + 1);
    const file = new File([data], name, {type: "image/png"});
    if (navigator.canShare && navigator.canShare({files: [file]})) {
      try {
        await navigator.share({files: [file], title: "Velvet Pageant"});
        return;
      } catch (e) {}
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(file);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  async function start() {
    progress(0, "Loading...");
    const [listing, wasm] = await Promise.all([
      fetch("assets.json").then((r) => r.json()),
      fetchWithProgress("velvet.wasm", 0.8),
    ]);
    progress(0.8, "Starting...");
    const config = {
      args: ["--data-dir", "/data"],
      env: {DISPLAY: "browser", HOME: "/home"},
      dataDir: "/data",
      assets: {base: "assets/", root: "/assets", files: listing.files, system: listing.system},
      onFetched: () => {},
    };
    const loading = document.getElementById("loading");
    const velvet = await createVelvet({vpConfig: config, canvas, wasmBinary: wasm,
      // The game's first frame is drawn in the animation frame after this one.
      vpPlaying: () => {
        loading.style.display = "none";
        requestAnimationFrame(() => requestAnimationFrame(() => { window.vpFirstFrame = performance.now(); }));
      },
      vpQuit: () => { canvas.style.display = "none"; document.getElementById("ended").style.display = "flex"; },
      vpShare: (path) => { share(path); }});
    module = velvet;
    window.velvet = velvet;
    window.velvetScene = () => velvet.UTF8ToString(velvet._vp_web_scene());
    wireInput();
    velvet.callMain(config.args);
  }

  start().catch((err) => { status.textContent = "The game could not start: " + err.message; });
})();

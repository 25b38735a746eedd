// Web Audio playback: the page's script keeps the decoded buffers and the playing nodes (slot 0
// the music, 1..kChannels the effect channels); a paused slot remembers where it stopped.
#include "engine/platform/web/WebAudioBackend.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, vp_audio_open, (), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    if (!Module.vpAudio) {
        // Created once per page: a later open finds Module.vpAudio set and reuses its context and
        // decoded buffers.
        var a = {ctx: new Ctx(), buffers: {}, slots: []};
        // Browsers start audio only after a gesture: resume on the first one.
        var wake = function() { if (a.ctx.state === "suspended") a.ctx.resume(); };
        // Capture lets wake run even when a page handler stops the event from spreading. The
        // listeners stay registered, so a context suspended again later resumes on the next
        // gesture.
        ["pointerdown", "touchstart", "keydown"].forEach(function(e) {
            window.addEventListener(e, wake, {capture: true});
        });
        // True means the file could be read; decoding finishes later, in a callback.
        a.load = function(path) {
            if (a.buffers[path]) return true;
            var bytes;
            try { bytes = FS.readFile(path); } catch (e) { return false; }
            var entry = {buffer: null};
            a.buffers[path] = entry;
            // decodeAudioData detaches the buffer it is given, so it gets a copy of exactly the
            // file's bytes.
            a.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
                function(b) { entry.buffer = b; if (entry.onready) entry.onready(); },
                function() { console.warn("audio: cannot decode " + path); });
            return true;
        };
        // Clearing onended first keeps a deliberate stop from being recorded as a sound that ran
        // out.
        a.stop = function(i) {
            var s = a.slots[i];
            if (s && s.node) { s.node.onended = null; try { s.node.stop(); } catch (e) {} s.node = null; }
        };
        // OFFSET is in seconds of the sound itself, not of playing time. A source node can start
        // only once, so each start or resume builds a new one.
        a.start = function(i, offset) {
            var s = a.slots[i];
            var entry = a.buffers[s.path];
            if (!entry) return;
            // Still decoding: playback begins from the callback, unless the slot was stopped,
            // reused or paused meanwhile.
            if (!entry.buffer) { entry.onready = function() { if (a.slots[i] === s && !s.paused) a.start(i, 0); }; return; }
            var node = a.ctx.createBufferSource();
            node.buffer = entry.buffer;
            node.loop = s.loop;
            node.playbackRate.value = s.pitch;
            node.connect(s.gain);
            node.onended = function() { if (s.node === node) { s.node = null; s.ended = true; } };
            s.node = node;
            // The context time at which offset 0 would have played; pausing inverts this. At pitch
            // 2, resuming from 3 s at time 10 gives 8.5, and a pause at time 11 gives (11 - 8.5) *
            // 2 = 5 s.
            s.started = a.ctx.currentTime - offset / s.pitch;
            // A looping sound's position grows past its length: 10 s into a 4 s loop starts at 2
            // s.
            node.start(0, offset % entry.buffer.duration);
        };
        Module.vpAudio = a;
    }
    return 1;
});
EM_JS(int, vp_audio_load, (const char* path), { return Module.vpAudio.load(UTF8ToString(path)) ? 1 : 0; });
// A node already playing holds its own reference to the samples and plays on.
EM_JS(void, vp_audio_unload, (const char* path), { delete Module.vpAudio.buffers[UTF8ToString(path)]; });
EM_JS(int, vp_audio_play, (int slot, const char* cpath, int loop, float pitch, float pan, float volume), {
    var a = Module.vpAudio;
    var path = UTF8ToString(cpath);
    if (!a.load(path)) return 0;
    a.stop(slot);
    var gain = a.ctx.createGain();
    gain.gain.value = volume;
    var out = gain;
    if (pan !== 0 && a.ctx.createStereoPanner) {
        // Without a panner, for pan 0 or a browser lacking it, the gain feeds the output directly.
        var panner = a.ctx.createStereoPanner();
        panner.pan.value = pan;
        gain.connect(panner);
        out = panner;
    }
    out.connect(a.ctx.destination);
    a.slots[slot] = {path: path, loop: !!loop, pitch: pitch > 0 ? pitch : 1, gain: gain,
                     node: null, paused: false, ended: false, at: 0, started: 0};
    a.start(slot, 0);
    return 1;
});
// An emptied slot is neither busy nor ended, so stopped music does not report that it ended.
EM_JS(void, vp_audio_stop, (int slot), {
    var a = Module.vpAudio;
    a.stop(slot);
    if (a.slots[slot]) a.slots[slot].ended = true;
    a.slots[slot] = null;
});
// The position must be taken before a.stop, which drops the node. Without a node it is 0.
EM_JS(void, vp_audio_pause, (int slot), {
    var a = Module.vpAudio, s = a.slots[slot];
    if (!s || s.paused) return;
    s.at = s.node ? (a.ctx.currentTime - s.started) * s.pitch : 0;
    s.paused = true;
    a.stop(slot);
});
// A sound that had run out before the pause is not started again.
EM_JS(void, vp_audio_resume, (int slot), {
    var a = Module.vpAudio, s = a.slots[slot];
    if (!s || !s.paused) return;
    s.paused = false;
    if (!s.ended) a.start(slot, s.at);
});
// The gain belongs to the slot, not the source node, so a volume set while paused or decoding
// holds afterwards.
EM_JS(void, vp_audio_volume, (int slot, float volume), {
    var s = Module.vpAudio.slots[slot];
    if (s) s.gain.gain.value = volume;
});
// Paused and still decoding sounds count as busy.
EM_JS(int, vp_audio_busy, (int slot), {
    var s = Module.vpAudio.slots[slot];
    return s && !s.ended ? 1 : 0;
});
EM_JS(int, vp_audio_ended, (int slot), {
    var s = Module.vpAudio.slots[slot];
    return s && s.ended ? 1 : 0;
});
// clang-format on

namespace ve {
namespace {
constexpr int kMusic = 0;
int slotOf(int channel) {
    return channel + 1;
}
// Without this check channel -1 would map to slot 0 and act on the music.
bool validChannel(int channel) {
    return channel >= 0 && channel < WebAudioBackend::kChannels;
}
}  // namespace

std::unique_ptr<WebAudioBackend> WebAudioBackend::open(std::string& why) {
    if (!vp_audio_open()) {
        why = "the page has no Web Audio";
        return nullptr;
    }
    return std::unique_ptr<WebAudioBackend>(new WebAudioBackend());
}

WebAudioBackend::~WebAudioBackend() {
    // Inclusive bound: the music slot comes on top of the kChannels effect slots.
    for (int slot = 0; slot <= kChannels; ++slot)
        vp_audio_stop(slot);
}

bool WebAudioBackend::loadMusic(const std::string& path) {
    return vp_audio_load(path.c_str()) != 0;
}

bool WebAudioBackend::playMusic(const std::string& path, bool loop, float volume) {
    return vp_audio_play(kMusic, path.c_str(), loop, 1.0f, 0.0f, volume) != 0;
}

// The decoded buffer stays cached whatever the flag says; music and effects share one cache by
// path.
void WebAudioBackend::stopMusic(bool /*releaseData*/) {
    vp_audio_stop(kMusic);
}

void WebAudioBackend::pauseMusic() {
    vp_audio_pause(kMusic);
}

void WebAudioBackend::resumeMusic() {
    vp_audio_resume(kMusic);
}

void WebAudioBackend::setMusicVolume(float volume) {
    vp_audio_volume(kMusic, volume);
}

bool WebAudioBackend::musicEnded() {
    return vp_audio_ended(kMusic) != 0;
}

bool WebAudioBackend::loadEffect(const std::string& path) {
    return vp_audio_load(path.c_str()) != 0;
}

void WebAudioBackend::unloadEffect(const std::string& path) {
    vp_audio_unload(path.c_str());
}

bool WebAudioBackend::playEffect(int channel, const std::string& path, bool loop, float pitch,
                                 float pan, float volume) {
    if (!validChannel(channel))
        return false;
    return vp_audio_play(slotOf(channel), path.c_str(), loop, pitch, pan, volume) != 0;
}

void WebAudioBackend::stopChannel(int channel) {
    if (validChannel(channel))
        vp_audio_stop(slotOf(channel));
}

void WebAudioBackend::pauseChannel(int channel) {
    if (validChannel(channel))
        vp_audio_pause(slotOf(channel));
}

void WebAudioBackend::resumeChannel(int channel) {
    if (validChannel(channel))
        vp_audio_resume(slotOf(channel));
}

void WebAudioBackend::setChannelVolume(int channel, float volume) {
    if (validChannel(channel))
        vp_audio_volume(slotOf(channel), volume);
}

bool WebAudioBackend::channelBusy(int channel) {
    return validChannel(channel) && vp_audio_busy(slotOf(channel)) != 0;
}

}  // namespace ve

// The sounds: small synthesiser, espeak-ng voices (fork/exec, argv only) and the MP3 encoder.
#include "tools/artgen/Audio.h"

#include <fcntl.h>
#include <lame/lame.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "tools/artgen/Canvas.h"

namespace artgen {

using vp::assets::Sfx;

namespace {

// Builds sound effects, a 24-second tune and spoken praise as mono float samples, and turns
// samples into MP3 bytes. synthesize sizes a buffer with silence, lets tone, noise and chime add
// into it, then scales the result with normalize, so the amplitudes passed in matter only relative
// to one another within a sound. Praise sounds also run an external speech program through speak
// and fall back to a melody when it gives nothing. Noise seeds are fixed, so the synthesised
// effects repeat from run to run. encodeMp3 is a separate step that takes finished samples.
constexpr double kTau = 6.283185307179586;

enum class Wave { Sine, Triangle, Square, Bell };

// Twelve steps double the frequency: note(0) is 440 Hz, note(3) about 523 Hz, note(-12) 220 Hz.
double note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// The helpers below mix by adding and drop what falls past the end, so the buffer must be long
// enough from the start. 0.5 s gives 22050 samples.
std::vector<float> silence(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kSampleRate), 0.0f);
}

// Adds a tone with an attack and an exponential decay; `glide` bends the pitch over the tone.
void tone(std::vector<float>& buf, double start, double dur, double freq, double amp,
          Wave wave = Wave::Sine, double decay = 6, double glide = 1.0) {
    const std::size_t s0 = static_cast<std::size_t>(start * kSampleRate);
    const std::size_t n = static_cast<std::size_t>(dur * kSampleRate);
    // Phase is summed in cycles, sample by sample, rather than computed as f * t, so the wave
    // stays continuous while `glide` moves the pitch.
    double phase = 0;
    for (std::size_t i = 0; i < n && s0 + i < buf.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Pitch moves geometrically from freq to freq * glide: 1200 Hz with glide 0.5 passes 849
        // Hz halfway and ends at 600 Hz.
        const double f = freq * std::pow(glide, t / dur);
        phase += f / kSampleRate;
        const double p = phase - std::floor(phase);
        double v;
        switch (wave) {
            case Wave::Triangle:
                v = 4 * std::abs(p - 0.5) - 1;
                break;
            case Wave::Square:
                v = (p < 0.5 ? 0.6 : -0.6) + 0.4 * std::sin(kTau * p);
                break;
            case Wave::Bell:
                v = std::sin(kTau * p) + 0.4 * std::sin(kTau * p * 2.76) +
                    0.2 * std::sin(kTau * p * 5.4);
                // The three partials sum to 1.6 at most, so 0.6 keeps the bell within 0.96, level
                // with the other waves.
                v *= 0.6;
                break;
            default:
                v = std::sin(kTau * p);
                break;
        }
        // A 5 ms rise and a 10 ms fall bring the tone from and to zero, as a jump would click.
        // `decay` is per second: 6 leaves about 5% after half a second.
        const double attack = std::min(1.0, t / 0.005);
        const double release = std::min(1.0, (dur - t) / 0.01);
        buf[s0 + i] += static_cast<float>(amp * v * attack * release * std::exp(-decay * t));
    }
}

// Adds noise through a one-pole low-pass; cutoff in 0..1.
void noise(std::vector<float>& buf, double start, double dur, double amp, double cutoff,
           double decay, std::uint64_t seed) {
    Rng rng(seed);
    const std::size_t s0 = static_cast<std::size_t>(start * kSampleRate);
    const std::size_t n = static_cast<std::size_t>(dur * kSampleRate);
    double y = 0;
    for (std::size_t i = 0; i < n && s0 + i < buf.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // y follows the random input by the share `cutoff`: near 1 the noise stays bright, near 0
        // it turns dull and also quieter, so it needs more `amp`.
        y += cutoff * (rng.real(-1, 1) - y);
        const double release = std::min(1.0, (dur - t) / 0.01);
        buf[s0 + i] +=
            static_cast<float>(amp * y * std::exp(-decay * t) * release * std::min(1.0, t / 0.004));
    }
}

// Notes start `step` seconds apart and last 0.5 s, so the buffer needs (count - 1) * step + 0.5 s
// after `start` for the last one to ring out: five notes at 0.05 take 0.7 s.
void chime(std::vector<float>& buf, double start, const std::initializer_list<int>& notes,
           double step, double amp) {
    int k = 0;
    for (int n : notes) {
        tone(buf, start + k * step, 0.5, note(n), amp, Wave::Bell, 7);
        ++k;
    }
}

// Notes end inside their own bar, the latest 1.975 s into its 2 s, so the buffer starts and ends
// silent and the loop has no click.
std::vector<float> music() {
    // 12 bars at 120 bpm in C major: C G Am F, three times; 24 s, loops seamlessly.
    const double beat = 0.5, bar = 4 * beat;
    std::vector<float> buf = silence(12 * bar);
    const int roots[4] = {-9, -2, 0, -4};  // C3.. relative to A4, one octave down below
    const int chords[4][3] = {{3, 7, 10}, {10, 14, 17}, {12, 15, 19}, {8, 12, 15}};
    const int melody[3][16] = {{15, 19, 22, 19, 17, 19, 22, 24, 24, 22, 19, 17, 15, 17, 19, 15},
                               {22, 24, 27, 24, 22, 19, 17, 19, 20, 19, 17, 15, 17, 19, 15, 12},
                               {15, 17, 19, 22, 24, 22, 19, 22, 20, 24, 22, 19, 17, 15, 12, 15}};
    for (int b = 0; b < 12; ++b) {
        const int c = b % 4;
        const double t0 = b * bar;
        for (int k = 0; k < 4; ++k) {  // bass on each beat
            tone(buf, t0 + k * beat, beat * 0.9, note(roots[c] - 12), 0.22, Wave::Triangle, 3);
        }
        for (int n : chords[c]) {  // soft pad
            tone(buf, t0, bar * 0.98, note(n - 12), 0.05, Wave::Sine, 0.6);
        }
        for (int k = 0; k < 4; ++k) {  // melody, two notes a beat
            // One row per four bars, four notes per bar: b = 5 reads melody[1][4..7].
            const int m = melody[b / 4][(b % 4) * 4 + k];
            tone(buf, t0 + k * beat, beat * 0.95, note(m), 0.11, Wave::Square, 4);
            tone(buf, t0 + k * beat + beat / 2, beat * 0.45, note(m + (k % 2 ? 3 : 5)), 0.05,
                 Wave::Bell, 8);
        }
        for (int k = 0; k < 8; ++k) {  // drums: kick on 1 and 3, hats on eighths
            if (k % 4 == 0) {
                tone(buf, t0 + k * beat / 2, 0.18, 120, 0.35, Wave::Sine, 18, 0.35);
            }
            noise(buf, t0 + k * beat / 2, 0.05, 0.06, 0.9, 60, 900 + b * 8 + k);
        }
    }
    return buf;
}

// Searches PATH in order, but skips empty entries instead of taking them as the current directory.
// Returns an empty string when nothing executable is found.
std::string findExecutable(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t pos = 0;
    while (pos <= dirs.size()) {
        const std::size_t next = dirs.find(':', pos);
        const std::string dir =
            dirs.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        if (!dir.empty()) {
            const std::string full = dir + "/" + name;
            if (::access(full.c_str(), X_OK) == 0) {
                return full;
            }
        }
        if (next == std::string::npos) {
            break;
        }
        pos = next + 1;
    }
    return {};
}

// The search runs once, on first use, and the language guards that initialisation between threads;
// later changes to PATH have no effect.
const std::string& espeakPath() {
    static const std::string path = findExecutable("espeak-ng");
    return path;
}

// Runs espeak-ng with argv only (no shell) and reads the WAV it wrote.
std::vector<float> speak(const std::string& phrase, const std::string& wavPath) {
    // An empty vector is the failure signal, whether the program is absent, fork or the run
    // failed, or the WAV cannot be used.
    std::vector<float> out;
    const std::string& exe = espeakPath();
    if (exe.empty()) {
        return out;
    }
    std::vector<std::string> args = {exe,  "-v", "en-us+f3", "-s", "150",   "-p",
                                     "72", "-a", "160",      "-w", wavPath, phrase};
    // argv points into `args`, which must stay unchanged until execv. Both are built before fork
    // because the child of a threaded process may make only async-signal-safe calls, which rules
    // out allocating.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = ::fork();
    // If execv returns, it has failed; _exit then ends the child without flushing stdio buffers
    // copied from the parent.
    if (pid == 0) {
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    if (devnull >= 0) {
        ::close(devnull);
    }
    if (pid < 0) {
        return out;
    }
    int status = 0;
    // A signal can interrupt the wait; without the retry the WAV could be read before it is
    // complete.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The file is read and deleted before the checks, so a failed run leaves no scratch file
    // either.
    std::ifstream f(wavPath, std::ios::binary);
    std::vector<unsigned char> wav((std::istreambuf_iterator<char>(f)),
                                   std::istreambuf_iterator<char>());
    f.close();
    std::error_code ec;
    std::filesystem::remove(wavPath, ec);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || wav.size() < 44 ||
        std::memcmp(wav.data(), "RIFF", 4) != 0) {
        return out;
    }
    auto u32 = [&](std::size_t i) {
        return static_cast<std::uint32_t>(wav[i] | (wav[i + 1] << 8) | (wav[i + 2] << 16) |
                                          (wav[i + 3] << 24));
    };
    int rate = 22050, channels = 1, bits = 16;
    std::size_t pos = 12;
    while (pos + 8 <= wav.size()) {
        const std::uint32_t size = u32(pos + 4);
        // Offsets count from the chunk's start: 8 bytes of header, then channels at 2, rate at 4
        // and bits at 14. The 24-byte test covers the last byte read, pos + 23.
        if (std::memcmp(&wav[pos], "fmt ", 4) == 0 && pos + 24 <= wav.size()) {
            channels = wav[pos + 10] | (wav[pos + 11] << 8);
            rate = static_cast<int>(u32(pos + 12));
            bits = wav[pos + 22] | (wav[pos + 23] << 8);
        } else if (std::memcmp(&wav[pos], "data", 4) == 0) {
            const std::size_t begin = pos + 8;
            const std::size_t end = std::min<std::size_t>(wav.size(), begin + size);
            if (bits != 16 || channels < 1 || rate <= 0) {
                return out;
            }
            std::vector<float> src;
            // Stepping by whole frames keeps the first channel.
            for (std::size_t i = begin; i + 1 < end; i += 2 * channels) {
                src.push_back(static_cast<std::int16_t>(wav[i] | (wav[i + 1] << 8)) / 32768.0f);
            }
            // Linear resampling to the common rate.
            const double ratio = static_cast<double>(rate) / kSampleRate;
            // At 22050 Hz the ratio is 0.5, so n is twice the source count and output 1 lies
            // halfway between source 0 and 1. Without source samples n is 0, and size() - 1 below
            // is not reached.
            const std::size_t n = static_cast<std::size_t>(src.size() / ratio);
            out.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                const double x = i * ratio;
                const std::size_t k = static_cast<std::size_t>(x);
                const double fr = x - k;
                const float a = src[std::min(k, src.size() - 1)];
                const float b = src[std::min(k + 1, src.size() - 1)];
                out[i] = static_cast<float>(a + (b - a) * fr);
            }
            return out;
        }
        // RIFF pads odd chunks with one byte: a size of 5 moves on by 14.
        pos += 8 + size + (size & 1);
    }
    return out;
}

// Scales up as well as down: a loudest sample of 0.5 with peak 0.85 multiplies the buffer by 1.7.
// Silence is left alone, as it would divide by zero.
void normalize(std::vector<float>& buf, float peak) {
    float m = 0;
    for (float v : buf) {
        m = std::max(m, std::abs(v));
    }
    if (m > 0) {
        for (float& v : buf) {
            v *= peak / m;
        }
    }
}

}  // namespace

bool voiceAvailable() {
    return !espeakPath().empty();
}

std::vector<float> synthesize(Sfx sfx, const std::string& scratchDir) {
    std::vector<float> b;
    // Pops and praises get their index by subtracting the first enum value, so Pop1..Pop4 and the
    // ten praises must stay consecutive.
    const int s = static_cast<int>(sfx);
    switch (sfx) {
        case Sfx::TapButton:
            b = silence(0.12);
            tone(b, 0, 0.1, 1200, 0.7, Wave::Sine, 40, 0.5);
            noise(b, 0, 0.02, 0.2, 0.6, 100, 11);
            break;
        case Sfx::Sparkle:
            b = silence(0.8);
            chime(b, 0, {15, 19, 22, 27, 31}, 0.05, 0.25);
            break;
        case Sfx::Particle1:
            b = silence(0.9);
            noise(b, 0, 0.35, 0.25, 0.15, 4, 12);
            chime(b, 0.15, {22, 27, 34}, 0.07, 0.28);
            break;
        case Sfx::Music:
            b = music();
            break;
        case Sfx::TitleJingle:
            b = silence(1.6);
            chime(b, 0, {3, 7, 10, 15}, 0.12, 0.3);
            tone(b, 0.5, 1.0, note(15), 0.18, Wave::Square, 2.5);
            tone(b, 0.5, 1.0, note(19), 0.12, Wave::Square, 2.5);
            tone(b, 0.5, 1.0, note(22), 0.1, Wave::Square, 2.5);
            break;
        case Sfx::SoapRub:
            b = silence(0.5);
            for (int k = 0; k < 4; ++k) {
                noise(b, k * 0.11, 0.1, 0.45, 0.08, 12, 40 + k);
                tone(b, k * 0.11, 0.08, 300 + k * 40, 0.12, Wave::Sine, 20, 1.6);
            }
            break;
        case Sfx::Shower: {
            b = silence(2.0);
            noise(b, 0, 2.0, 0.5, 0.35, 0, 77);
            // Even the ends out so the loop does not click.
            const std::size_t fade = kSampleRate / 50;
            // 882 samples are 20 ms; at i = 0 the first and the last sample become zero, so both
            // sides of the join are silent.
            for (std::size_t i = 0; i < fade; ++i) {
                const float g = static_cast<float>(i) / fade;
                b[i] *= g;
                b[b.size() - 1 - i] *= g;
            }
            break;
        }
        case Sfx::Camera:
            b = silence(0.35);
            noise(b, 0, 0.04, 0.7, 0.7, 40, 81);
            noise(b, 0.12, 0.06, 0.6, 0.5, 35, 82);
            tone(b, 0.12, 0.05, 2200, 0.2, Wave::Square, 40);
            break;
        case Sfx::FixSuccess:
            b = silence(0.6);
            tone(b, 0, 0.25, note(15), 0.3, Wave::Bell, 8);
            tone(b, 0.09, 0.45, note(22), 0.3, Wave::Bell, 6);
            break;
        case Sfx::VotingSuccess:
            b = silence(1.2);
            chime(b, 0, {3, 7, 10, 15, 19, 22}, 0.08, 0.25);
            tone(b, 0.48, 0.7, note(15), 0.15, Wave::Square, 3);
            break;
        case Sfx::VotingFail:
            b = silence(1.2);
            tone(b, 0, 0.4, note(-2), 0.3, Wave::Square, 2, 0.94);
            tone(b, 0.4, 0.7, note(-7), 0.3, Wave::Square, 2, 0.9);
            break;
        case Sfx::Fireworks:
            b = silence(1.6);
            tone(b, 0, 0.5, 90, 0.5, Wave::Sine, 6, 0.5);
            noise(b, 0, 0.8, 0.6, 0.1, 5, 90);
            for (int k = 0; k < 14; ++k) {
                noise(b, 0.3 + k * 0.07, 0.03, 0.4, 0.9, 80, 91 + k);
            }
            break;
        case Sfx::Pop1:
        case Sfx::Pop2:
        case Sfx::Pop3:
        case Sfx::Pop4: {
            const int k = s - static_cast<int>(Sfx::Pop1);
            b = silence(0.5);
            tone(b, 0, 0.12, 500 + k * 140, 0.6, Wave::Sine, 25, 2.2);
            chime(b, 0.06, {20 + k * 2, 27 + k * 2}, 0.06, 0.2);
            break;
        }
        // Catches whatever has no case above, so a new sound needs its own case: its value would
        // otherwise index kPhrases, which has ten entries counted from Praise1.
        default: {  // praise voices
            static const char* const kPhrases[] = {
                "Wonderful!", "Beautiful!", "Amazing!", "Gorgeous!", "Fantastic!",
                "So pretty!", "Perfect!",   "Lovely!",  "Stunning!", "Great choice!"};
            const int k = s - static_cast<int>(Sfx::Praise1);
            // The index in the file name keeps different praises apart when they run at once; the
            // same one twice in one directory would share the file.
            std::vector<float> voice =
                speak(kPhrases[k], scratchDir + "/.voice_" + std::to_string(k) + ".wav");
            b = silence(0.25);
            chime(b, 0, {15 + k % 3, 22 + k % 3}, 0.06, 0.18);
            if (voice.empty()) {  // no voice on this machine: a cheerful melody instead
                b = silence(1.0);
                chime(b, 0, {15 + k, 19 + k, 22 + k, 27 + k}, 0.09, 0.28);
            } else {
                // Levelled before joining, so the balance between voice and chime does not depend
                // on how loud the speech program is.
                normalize(voice, 0.85f);
                b.insert(b.end(), voice.begin(), voice.end());
            }
            break;
        }
    }
    // Scaling comes after the parts are joined, since anything added later could pass the peak.
    normalize(b, sfx == Sfx::Music ? 0.7f : 0.85f);
    return b;
}

std::vector<unsigned char> encodeMp3(const std::vector<float>& samples) {
    // The encoder keeps some shared tables; one encoding at a time keeps it simple and safe.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<unsigned char> out;
    lame_global_flags* gf = lame_init();
    if (!gf) {
        return out;
    }
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_in_samplerate(gf, kSampleRate);
    lame_set_out_samplerate(gf, kSampleRate);
    lame_set_brate(gf, 96);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 0);            // no Xing/LAME info frame
    lame_set_write_id3tag_automatic(gf, 0);  // no ID3 tags at all
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return out;
    }
    std::vector<short> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The clamp comes first because converting a float beyond the range of short is undefined;
        // 32000 keeps full scale a little under 32767.
        pcm[i] = static_cast<short>(std::clamp(samples[i], -1.0f, 1.0f) * 32000.0f);
    }
    // LAME's worst case of 1.25 bytes per sample plus 7200, with 16384 more for the flush. One
    // second reserves 78709 bytes.
    out.resize(samples.size() * 5 / 4 + 7200 + 16384);
    const int n = lame_encode_buffer(gf, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                     out.data(), static_cast<int>(out.size()));
    int total = n;
    if (n >= 0) {
        // Writes the frames the encoder still holds, behind the first n bytes; without it the end
        // of the sound would be lost.
        const int m = lame_encode_flush(gf, out.data() + n, static_cast<int>(out.size()) - n);
        total = m >= 0 ? n + m : -1;
    }
    lame_close(gf);
    // Shrinks the worst-case buffer to the bytes written; an error code from either call ends as
    // an empty vector.
    out.resize(total > 0 ? static_cast<std::size_t>(total) : 0);
    return out;
}

}  // namespace artgen

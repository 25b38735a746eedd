// Particle file parsing: property list -> checked emitter values, and the embedded texture's
// base64 -> inflate -> PNG path. The rules are listed in ParticleConfig.h.
#include "engine/widgets/ParticleConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/widgets/Base64.h"
#include "engine/widgets/Compression.h"
#include "engine/widgets/Plist.h"

namespace ve {
namespace {

// Turns a property list into checked emitter values, handed out as a shared read-only object.
// parse reads the bytes into a dictionary, a Reader takes the keys from it and replaces or clamps
// what breaks the rules, and readTexture settles the file name and the embedded image. An
// oversized or unreadable file, or one with none of the emitter keys, gives null. Other problems
// gather in the Reader and are logged as one warning, so summary has to be called after the last
// read.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool isPng(const std::vector<uint8_t>& bytes) {
    // The size test runs first, so memcmp does not read past the end of a short buffer.
    return bytes.size() >= sizeof kPngSignature &&
           std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

bool isBlendFactor(double v) {
    // GL_ZERO, GL_ONE, GL_SRC_COLOR .. GL_SRC_ALPHA_SATURATE, GL_CONSTANT_COLOR .. GL_ONE_MINUS_
    // CONSTANT_ALPHA.
    return v == 0 || v == 1 || (v >= 0x0300 && v <= 0x0308) || (v >= 0x8001 && v <= 0x8004);
}

const char* typeName(const PlistValue& v) {
    switch (v.type) {
        case PlistValue::Type::String:
            return "a string";
        case PlistValue::Type::Real:
        case PlistValue::Type::Integer:
            return "a number";
        case PlistValue::Type::Boolean:
            return "a boolean";
        case PlistValue::Type::Other:
            break;
    }
    return "a container";
}

std::string shortNumber(double v) {
    char buf[32];
    // %g keeps six significant digits, so 0.1234567 is logged as 0.123457; the text is for
    // messages only.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A key in single quotes. Built by appending: GCC 12 at -O3 reports a false -Wrestrict on
// `"literal" + std::string(...)`.
std::string quoted(std::string_view key) {
    std::string out(1, '\'');
    out += key;
    out += '\'';
    return out;
}

// Reads keys of one dictionary, collecting every departure from the rules for one log line.

class Reader {
public:
    explicit Reader(const PlistDict& dict) : dict_(dict) {}

    // A real in [lo, hi]; `def` when missing or unusable.
    float real(std::string_view key, float def, float lo = -ParticleConfig::kMaxMagnitude,
               float hi = ParticleConfig::kMaxMagnitude, bool optional = false) {
        std::optional<double> v = number(key, optional);
        if (!v)
            return def;
        return clamp(key, *v, lo, hi);
    }

    // An integral number in [lo, hi]; `def` when missing or unusable.
    int integer(std::string_view key, int def, int lo, int hi) {
        std::optional<double> v = number(key, false);
        if (!v)
            return def;
        // Tested before clamping: 12.0 passes, while 12.5 gives the default and is not rounded.
        if (std::trunc(*v) != *v) {
            note(quoted(key) + " " + shortNumber(*v) + " is not a whole number (default used)");
            return def;
        }
        // The clamp comes before the cast because converting a value outside int's range is
        // undefined behaviour.
        return static_cast<int>(clamp(key, *v, lo, hi));
    }

    // An integral number for which `accept` holds; `def` otherwise.
    template <typename Accept>
    double choice(std::string_view key, double def, Accept accept) {
        std::optional<double> v = number(key, false);
        if (!v)
            return def;
        // A refused value falls back to the default and is not clamped: the nearest allowed code
        // would be an unrelated choice.
        if (!accept(*v)) {
            note(quoted(key) + " " + shortNumber(*v) + " is not allowed (default used)");
            return def;
        }
        return *v;
    }

    // A string; nullopt when missing (silent) or of another type (noted).
    std::optional<std::string> string(std::string_view key) {
        const PlistValue* v = dict_.find(key);
        if (!v)
            return std::nullopt;
        // A key of the wrong type still counts as found.
        ++found_;
        if (v->type != PlistValue::Type::String) {
            note(quoted(key) + " is " + typeName(*v) + " (ignored)");
            return std::nullopt;
        }
        return v->text;
    }

    Color4F color(const std::string& prefix, Color4F def, bool optional = false) {
        // Braced initialisers run left to right, so missing keys and notes are listed in the order
        // red, green, blue, alpha. The prefix "startColor" reads "startColorRed" and so on.
        return {real(prefix + "Red", def.r, 0, 1, optional),
                real(prefix + "Green", def.g, 0, 1, optional),
                real(prefix + "Blue", def.b, 0, 1, optional),
                real(prefix + "Alpha", def.a, 0, 1, optional)};
    }

    void note(std::string issue) { issues_.push_back(std::move(issue)); }
    int found() const { return found_; }

    // The one line: missing keys first, then every other issue.
    std::string summary() const {
        std::string line;
        // Two missing keys a and b and one issue give "defaults used for missing 'a' 'b'; issue".
        // An empty result means there is nothing to log.
        if (!missing_.empty()) {
            line = "defaults used for missing";
            for (const std::string& k : missing_)
                line += " '" + k + "'";
        }
        for (const std::string& k : dict_.duplicateKeys) {
            if (!line.empty())
                line += "; ";
            line += "duplicate key '" + k + "' (last value kept)";
        }
        for (const std::string& i : issues_) {
            if (!line.empty())
                line += "; ";
            line += i;
        }
        return line;
    }

private:
    std::optional<double> number(std::string_view key, bool optional) {
        const PlistValue* v = dict_.find(key);
        if (!v) {
            // An optional key may be absent without a word; one that is present but unusable is
            // still noted below.
            if (!optional)
                missing_.emplace_back(key);
            return std::nullopt;
        }
        // Counted before the value is checked, so a file whose emitter keys all hold bad values is
        // still accepted, with defaults.
        ++found_;
        std::optional<double> n = v->number();
        if (!n) {
            // A value typed as a number that yields none is called "not a number"; for the other
            // types the message names the type found.
            bool numeric =
                v->type == PlistValue::Type::Real || v->type == PlistValue::Type::Integer;
            note(quoted(key) + " is " + (numeric ? "not a number" : typeName(*v)) +
                 " (default used)");
            return std::nullopt;
        }
        // NaN compares false with both bounds and would pass through clamp unchanged, so it has to
        // stop here. An infinity gives the default too, not the nearest bound.
        if (!std::isfinite(*n)) {
            note(quoted(key) + " is not finite (default used)");
            return std::nullopt;
        }
        return n;
    }

    float clamp(std::string_view key, double v, double lo, double hi) {
        // A "startColorRed" of 1.5 with bounds 0 and 1 becomes 1 and is noted as "1.5 clamped to
        // 1"; a value exactly on a bound passes without a note.
        if (v < lo || v > hi) {
            double c = std::clamp(v, lo, hi);
            note(quoted(key) + " " + shortNumber(v) + " clamped to " + shortNumber(c));
            v = c;
        }
        return static_cast<float>(v);
    }

    // A reference, so the dictionary must outlive the Reader.
    const PlistDict& dict_;
    std::vector<std::string> missing_;
    std::vector<std::string> issues_;
    int found_ = 0;
};

bool isSafeRelativePath(const std::string& path) {
    if (path.empty() || path.size() > 1024 || path.front() == '/')
        return false;
    size_t start = 0;
    // Compares whole segments: "a/../b" is refused at its second segment, while "a..b" passes.
    // Each step starts one past the slash, and once the last segment is done start exceeds the
    // size and ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    // Windows also takes a backslash as a separator, and the loop above splits only at '/', so a
    // path containing one is refused outright.
    return path.find('\\') == std::string::npos;
}

void readTexture(Reader& r, ParticleConfig& c) {
    // The file name is read before the embedded image, because the message about unusable image
    // data names the file used in its place.
    if (auto file = r.string("textureFileName")) {
        // An empty name is accepted without a note and leaves the config without a texture file.
        if (file->empty() || isSafeRelativePath(*file)) {
            c.textureFileName = *file;
        } else {
            r.note("'textureFileName' is not a relative asset path (dropped)");
        }
    }
    if (auto data = r.string("textureImageData")) {
        std::string error;
        auto png = decodeEmbeddedImage(*data, &error);
        if (png) {
            c.texturePng = std::move(*png);
        } else {
            r.note("'textureImageData' unusable: " + error +
                   (c.textureFileName.empty() ? " (dropped)"
                                              : " (using '" + c.textureFileName + "')"));
        }
    }
    // string() says nothing about an absent key, so this note is what tells the log that neither
    // source gave a texture.
    if (!c.hasTexture())
        r.note("no texture (a placeholder is drawn)");
}

}  // namespace

// Returns the image bytes, or nullopt with the reason in `error`, which may be null. Each stage
// has its own message, so the log tells bad base64, an unknown format, a failed inflate and
// inflated data of another kind apart.
std::optional<std::vector<uint8_t>> decodeEmbeddedImage(std::string_view text, std::string* error) {
    std::string reason;
    auto bytes = decodeBase64(text, &reason);
    if (!bytes) {
        if (error)
            *error = reason;
        return std::nullopt;
    }
    // Empty data counts as success and gives an empty vector, not an error. A PNG stored without
    // compression is returned as it is.
    if (bytes->empty() || isPng(*bytes))
        return bytes;
    if (!looksCompressed(bytes->data(), bytes->size())) {
        if (error)
            *error = "neither a PNG nor a gzip or zlib stream";
        return std::nullopt;
    }
    auto inflated = inflateStream(bytes->data(), bytes->size(), &reason);
    if (!inflated) {
        if (error)
            *error = reason;
        return std::nullopt;
    }
    // A stream can inflate without error and still hold something else, so the signature is tested
    // again on the result. Only the signature is compared here; the image itself is not decoded.
    if (!isPng(*inflated)) {
        if (error)
            *error = "the inflated data is not a PNG";
        return std::nullopt;
    }
    return inflated;
}

std::shared_ptr<const ParticleConfig> ParticleConfig::parse(const void* data, size_t size,
                                                            std::string_view name,
                                                            std::string_view fullPath) {
    auto reject = [&](const std::string& why) {
        Log::write(LogLevel::Error, "particle",
                   std::string(name) + ": not a usable particle file: " + why);
        return nullptr;
    };
    // The size is tested before the parser sees the data.
    if (size > kMaxFileSize)
        return reject("larger than " + std::to_string(kMaxFileSize) + " bytes");
    std::string error;
    std::optional<PlistDict> dict = parsePlistDict(data, size, &error);
    if (!dict)
        return reject(error);

    auto c = std::make_shared<ParticleConfig>();
    c->name = name;
    c->fullPath = fullPath;
    Reader r(*dict);
    constexpr float kMax = kMaxMagnitude;
    constexpr bool kOptional = true;

    c->maxParticles = r.integer("maxParticles", 0, 0, kMaxParticles);
    c->duration = r.real("duration", kEndless, -kMax, kMax);
    // Folds each negative duration into the one kEndless value, so -5 and -20 end up the same and
    // users need a single comparison.
    if (c->duration < 0)
        c->duration = kEndless;
    // The choice lets only 0 and 1 through, so the cast cannot produce another enumerator value.
    c->emitterType = static_cast<EmitterType>(
        r.choice("emitterType", 0, [](double v) { return v == 0 || v == 1; }));

    c->angle = r.real("angle", 0);
    c->angleVariance = r.real("angleVariance", 0);
    c->speed = r.real("speed", 0);
    c->speedVariance = r.real("speedVariance", 0);
    c->particleLifespan = r.real("particleLifespan", 0, 0, kMax);
    c->particleLifespanVariance = r.real("particleLifespanVariance", 0, 0, kMax);
    c->startSize = r.real("startParticleSize", 0, 0, kMax);
    c->startSizeVariance = r.real("startParticleSizeVariance", 0);
    c->finishSize = r.real("finishParticleSize", 0);
    // The key is read without a lower bound of 0 so that the special value kSameAsStartSize
    // survives; other negative sizes become 0 here, with a note of their own.
    if (c->finishSize < 0 && c->finishSize != kSameAsStartSize) {
        r.note("'finishParticleSize' " + shortNumber(c->finishSize) + " clamped to 0");
        c->finishSize = 0;
    }
    c->finishSizeVariance = r.real("finishParticleSizeVariance", 0);

    c->startColor = r.color("startColor", {1, 1, 1, 1});
    c->startColorVariance = r.color("startColorVariance", {0, 0, 0, 0});
    c->finishColor = r.color("finishColor", {1, 1, 1, 1});
    c->finishColorVariance = r.color("finishColorVariance", {0, 0, 0, 0});

    // The rotation keys, like minRadiusVariance below, are optional: when absent they become 0 and
    // are left out of the list of missing keys.
    c->rotationStart = r.real("rotationStart", 0, -kMax, kMax, kOptional);
    c->rotationStartVariance = r.real("rotationStartVariance", 0, -kMax, kMax, kOptional);
    c->rotationEnd = r.real("rotationEnd", 0, -kMax, kMax, kOptional);
    c->rotationEndVariance = r.real("rotationEndVariance", 0, -kMax, kMax, kOptional);

    c->sourcePosition = {r.real("sourcePositionx", 0), r.real("sourcePositiony", 0)};
    c->sourcePositionVariance = {r.real("sourcePositionVariancex", 0),
                                 r.real("sourcePositionVariancey", 0)};

    c->gravity = {r.real("gravityx", 0), r.real("gravityy", 0)};
    c->radialAccel = r.real("radialAcceleration", 0);
    c->radialAccelVariance = r.real("radialAccelVariance", 0);
    c->tangentialAccel = r.real("tangentialAcceleration", 0);
    c->tangentialAccelVariance = r.real("tangentialAccelVariance", 0);

    c->maxRadius = r.real("maxRadius", 0);
    c->maxRadiusVariance = r.real("maxRadiusVariance", 0);
    c->minRadius = r.real("minRadius", 0);
    c->minRadiusVariance = r.real("minRadiusVariance", 0, -kMax, kMax, kOptional);
    c->rotatePerSecond = r.real("rotatePerSecond", 0);
    c->rotatePerSecondVariance = r.real("rotatePerSecondVariance", 0);

    // The defaults, GL_ONE here and GL_ONE_MINUS_SRC_ALPHA (0x0303) for the destination, are the
    // usual pair for premultiplied alpha.
    c->blendSrc = static_cast<uint32_t>(r.choice("blendFuncSource", 1, isBlendFactor));
    // GL_SRC_ALPHA_SATURATE is a source factor only.
    c->blendDst = static_cast<uint32_t>(r.choice(
        "blendFuncDestination", 0x0303, [](double v) { return isBlendFactor(v) && v != 0x0308; }));

    // Must stand before readTexture, whose string reads also raise the count: a property list with
    // only texture keys is rejected as no emitter.
    if (r.found() == 0)
        return reject("none of the emitter keys is present");
    readTexture(r, *c);

    // Taken after readTexture so that the texture notes are in the same line. A file with nothing
    // to report logs nothing.
    std::string summary = r.summary();
    if (!summary.empty())
        Log::write(LogLevel::Warning, "particle", std::string(name) + ": " + summary);
    return c;
}

}  // namespace ve

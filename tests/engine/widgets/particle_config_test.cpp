// Particle file parsing: a complete file fills every field; each kind of broken file gives null
// or the documented default, with exactly one log line naming the problem.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/widgets/Base64.h"
#include "engine/widgets/Compression.h"
#include "engine/widgets/ParticleConfig.h"
#include "tests/engine/widgets/ParticleFixtures.h"

namespace ve {
namespace {

using test::LogLines;
using test::PlistBuilder;

// Passes the length along with the pointer, so texts with zero bytes inside, such as the PNG
// header case, arrive whole. The name given here is the one the log lines start with.
std::shared_ptr<const ParticleConfig> parseText(const std::string& text) {
    return ParticleConfig::parse(text.data(), text.size(), "test.plist");
}

TEST(ParticleConfig, CompleteFileFillsEveryField) {
    LogLines log;
    auto c = parseText(PlistBuilder().xml());
    ASSERT_TRUE(c);
    EXPECT_TRUE(log.get().empty()) << log.joined();

    // Counts, enums and floats are all widened to double so that one loop can compare them. A new
    // field in the config needs a row here, or nothing checks that it is read from its own key.
    struct Field {
        const char* what;
        double got;
        double want;
    } fields[] = {
        {"maxParticles", double(c->maxParticles), 250},
        {"duration", c->duration, 1.5},
        {"emitterType", double(c->emitterType), 1},
        {"angle", c->angle, 91},
        {"angleVariance", c->angleVariance, 12},
        {"speed", c->speed, 140},
        {"speedVariance", c->speedVariance, 21},
        {"particleLifespan", c->particleLifespan, 1.25},
        {"particleLifespanVariance", c->particleLifespanVariance, 0.375},
        {"startSize", c->startSize, 32},
        {"startSizeVariance", c->startSizeVariance, 4},
        {"finishSize", c->finishSize, 8},
        {"finishSizeVariance", c->finishSizeVariance, 2},
        {"startColor.r", c->startColor.r, 0.875},
        {"startColor.g", c->startColor.g, 0.75},
        {"startColor.b", c->startColor.b, 0.625},
        {"startColor.a", c->startColor.a, 0.5},
        {"startColorVariance.r", c->startColorVariance.r, 0.0625},
        {"startColorVariance.g", c->startColorVariance.g, 0.125},
        {"startColorVariance.b", c->startColorVariance.b, 0.1875},
        {"startColorVariance.a", c->startColorVariance.a, 0.25},
        {"finishColor.r", c->finishColor.r, 0.1},
        {"finishColor.g", c->finishColor.g, 0.2},
        {"finishColor.b", c->finishColor.b, 0.3},
        {"finishColor.a", c->finishColor.a, 0.4},
        {"finishColorVariance.r", c->finishColorVariance.r, 0.01},
        {"finishColorVariance.g", c->finishColorVariance.g, 0.02},
        {"finishColorVariance.b", c->finishColorVariance.b, 0.03},
        {"finishColorVariance.a", c->finishColorVariance.a, 0.04},
        {"rotationStart", c->rotationStart, 15},
        {"rotationStartVariance", c->rotationStartVariance, 5},
        {"rotationEnd", c->rotationEnd, 270},
        {"rotationEndVariance", c->rotationEndVariance, 30},
        {"sourcePosition.x", c->sourcePosition.x, 160},
        {"sourcePosition.y", c->sourcePosition.y, 240},
        {"sourcePositionVariance.x", c->sourcePositionVariance.x, 11},
        {"sourcePositionVariance.y", c->sourcePositionVariance.y, 13},
        {"gravity.x", c->gravity.x, -5},
        {"gravity.y", c->gravity.y, -98},
        {"radialAccel", c->radialAccel, 3},
        {"radialAccelVariance", c->radialAccelVariance, 4},
        {"tangentialAccel", c->tangentialAccel, 6},
        {"tangentialAccelVariance", c->tangentialAccelVariance, 7},
        {"maxRadius", c->maxRadius, 120},
        {"maxRadiusVariance", c->maxRadiusVariance, 9},
        {"minRadius", c->minRadius, 10},
        {"minRadiusVariance", c->minRadiusVariance, 2.5},
        {"rotatePerSecond", c->rotatePerSecond, 180},
        {"rotatePerSecondVariance", c->rotatePerSecondVariance, 17},
        {"blendSrc", double(c->blendSrc), 770},
        {"blendDst", double(c->blendDst), 1},
    };
    // EXPECT_FLOAT_EQ narrows both sides to float and allows 4 units in the last place. That is
    // why 0.1 written as a double matches a field that holds the nearest float.
    for (const Field& f : fields)
        EXPECT_FLOAT_EQ(f.got, f.want) << f.what;
    EXPECT_EQ(c->textureFileName, "star.png");
    EXPECT_EQ(c->texturePng, PlistBuilder::embeddedPng());
    EXPECT_EQ(c->name, "test.plist");
    // The rate is the particle count over the life span, 250 / 1.25 = 200, which keeps the emitter
    // full.
    EXPECT_FLOAT_EQ(c->emissionRate(), 200);
}

// One row of the table that the loop in BrokenFilesGiveNullOrDefaultsWithOneLogLine runs. The file
// is a function, so its text is built when the row is reached and not while the table is set up,
// which matters for the large texture rows.
struct Case {
    const char* what;
    std::function<std::string()> file;
    // Null expected; otherwise `check` runs on the config.
    bool rejected;
    // A text the one log line must contain; nullptr when no line may be written.
    const char* logged;
    // Defaults to an empty function, so rows that care just about the log line can leave it out.
    // It is not run for rejected files, which have no config to look at.
    std::function<void(const ParticleConfig&)> check = {};
};

// Replaces the texture data alone. The builder's file name, star.png, stays in place, so a row
// with bad data sees the fallback to that file unless it removes the name itself.
std::string withTexture(const std::string& base64) {
    return PlistBuilder().string("textureImageData", base64).xml();
}

// Makes the zlib form, with its two-byte header and Adler-32 trailer, where gzipCompress makes the
// gzip form. n enters as the buffer's capacity and leaves as the length written, so the resize
// drops the spare bytes.
std::vector<uint8_t> zlibOf(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(in.size())));
    uLongf n = static_cast<uLongf>(out.size());
    compress(out.data(), &n, in.data(), static_cast<uLong>(in.size()));
    out.resize(n);
    return out;
}

std::string truncatedGzipTexture() {
    auto gz = gzipCompress(PlistBuilder::embeddedPng().data(), PlistBuilder::embeddedPng().size());
    // Cuts the length field, the second half of the eight-byte gzip trailer. The deflate data and
    // the CRC-32 are complete, so a decoder that stopped checking after the last block would
    // accept this stream.
    gz.resize(gz.size() - 4);
    return encodeBase64(gz);
}

std::string bombTexture() {
    // A PNG signature followed by zeros, one byte over the cap: a few KiB compressed.
    std::vector<uint8_t> big(kMaxInflatedSize + 1, 0);
    // With the PNG signature in front, the data would get past a check of its first bytes. The
    // size is then what has to cause the rejection, and the row expects the message that names the
    // cap.
    std::copy_n(PlistBuilder::embeddedPng().begin(), 8, big.begin());
    return PlistBuilder::gzipBase64(big);
}

// The table is built on the first call and kept for the rest of the run, so the returned reference
// stays valid. Rows are grouped by outcome: rejected, replaced by a default, clamped, accepted
// silently, missing keys, and textures.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        // The file is rejected.
        {"truncated XML", [] { return PlistBuilder().xml().substr(0, 300); }, true,
         "malformed XML"},
        {"not XML at all", [] { return std::string("\x89PNG\r\n\x1a\n\0\0", 10); }, true,
         "malformed XML"},
        {"unclosed element",
         [] { return std::string("<plist><dict><key>speed</key><real>3</real></plist>"); }, true,
         "malformed XML"},
        {"other root", [] { return std::string("<html><dict/></html>"); }, true,
         "root element is <html>"},
        {"empty document", [] { return std::string(); }, true, "malformed XML"},
        {"no dict", [] { return std::string("<plist><array/></plist>"); }, true, "holds no <dict>"},
        {"key without value",
         [] { return std::string("<plist><dict><key>a</key><key>b</key></dict></plist>"); }, true,
         "key 'a' has no value"},
        {"last key without value",
         [] { return std::string("<plist><dict><key>speed</key></dict></plist>"); }, true,
         "key 'speed' has no value"},
        {"value without key",
         [] { return std::string("<plist><dict><real>1</real></dict></plist>"); }, true,
         "<real> value without a key"},
        {"no emitter keys",
         [] { return std::string("<plist><dict><key>frames</key><dict/></dict></plist>"); }, true,
         "none of the emitter keys"},

        // Wrong types and unusable numbers: the default.
        {"string for a count", [] { return PlistBuilder().string("maxParticles", "many").xml(); },
         false, "'maxParticles' is a string (default used)",
         [](const ParticleConfig& c) { EXPECT_EQ(c.maxParticles, 0); }},
        {"words in a real", [] { return PlistBuilder().set("speed", "<real>fast</real>").xml(); },
         false, "'speed' is not a number", [](const ParticleConfig& c) { EXPECT_EQ(c.speed, 0); }},
        {"boolean for a real", [] { return PlistBuilder().set("angle", "<true/>").xml(); }, false,
         "'angle' is a boolean", [](const ParticleConfig& c) { EXPECT_EQ(c.angle, 0); }},
        {"container for a real", [] { return PlistBuilder().set("gravityx", "<dict/>").xml(); },
         false, "'gravityx' is a container",
         [](const ParticleConfig& c) { EXPECT_EQ(c.gravity.x, 0); }},
        {"NaN", [] { return PlistBuilder().set("angle", "<real>nan</real>").xml(); }, false,
         "'angle' is not finite", [](const ParticleConfig& c) { EXPECT_EQ(c.angle, 0); }},
        {"infinity", [] { return PlistBuilder().set("gravityy", "<real>-inf</real>").xml(); },
         false, "'gravityy' is not finite",
         [](const ParticleConfig& c) { EXPECT_EQ(c.gravity.y, 0); }},
        {"overflowing real", [] { return PlistBuilder().set("speed", "<real>1e999</real>").xml(); },
         false, "'speed' is not finite", [](const ParticleConfig& c) { EXPECT_EQ(c.speed, 0); }},
        {"fractional count", [] { return PlistBuilder().real("maxParticles", 35.5).xml(); }, false,
         "'maxParticles' 35.5 is not a whole number",
         [](const ParticleConfig& c) { EXPECT_EQ(c.maxParticles, 0); }},
        {"integer element with a fraction",
         [] { return PlistBuilder().set("maxParticles", "<integer>3.0</integer>").xml(); }, false,
         "'maxParticles' is not a number",
         [](const ParticleConfig& c) { EXPECT_EQ(c.maxParticles, 0); }},
        {"unknown emitter type", [] { return PlistBuilder().real("emitterType", 2).xml(); }, false,
         "'emitterType' 2 is not allowed",
         [](const ParticleConfig& c) {
             // An enum value that is not accepted goes back to the default instead of being
             // clamped: 2 does not become 1, the nearest type the parser takes.
             EXPECT_EQ(c.emitterType, ParticleConfig::EmitterType::Gravity);
         }},
        {"unknown blend factor", [] { return PlistBuilder().real("blendFuncSource", 12345).xml(); },
         false, "'blendFuncSource' 12345 is not allowed",
         [](const ParticleConfig& c) { EXPECT_EQ(c.blendSrc, 1u); }},
        {"source-only factor as destination",
         [] { return PlistBuilder().real("blendFuncDestination", 0x0308).xml(); }, false,
         "'blendFuncDestination' 776 is not allowed",
         [](const ParticleConfig& c) { EXPECT_EQ(c.blendDst, 0x0303u); }},

        // Out of range: clamped.
        {"negative count", [] { return PlistBuilder().real("maxParticles", -5).xml(); }, false,
         "'maxParticles' -5 clamped to 0",
         [](const ParticleConfig& c) { EXPECT_EQ(c.maxParticles, 0); }},
        {"absurd count",
         [] { return PlistBuilder().set("maxParticles", "<integer>2000000</integer>").xml(); },
         false, "'maxParticles' 2e+06 clamped to 10000",
         [](const ParticleConfig& c) { EXPECT_EQ(c.maxParticles, 10000); }},
        {"count past int range",
         [] { return PlistBuilder().set("maxParticles", "<integer>99999999999</integer>").xml(); },
         false, "clamped to 10000",
         [](const ParticleConfig& c) { EXPECT_EQ(c.maxParticles, 10000); }},
        {"colour above one", [] { return PlistBuilder().real("startColorRed", 1.5).xml(); }, false,
         "'startColorRed' 1.5 clamped to 1",
         [](const ParticleConfig& c) { EXPECT_EQ(c.startColor.r, 1); }},
        {"negative life span", [] { return PlistBuilder().real("particleLifespan", -2).xml(); },
         false, "'particleLifespan' -2 clamped to 0",
         [](const ParticleConfig& c) {
             EXPECT_EQ(c.particleLifespan, 0);
             // The clamp leaves a life span of 0, and 250 / 0 would give an infinite rate.
             // emissionRate has to return 0 in that case.
             EXPECT_EQ(c.emissionRate(), 0);
         }},
        {"huge speed", [] { return PlistBuilder().real("speed", 3e30).xml(); }, false,
         "'speed' 3e+30 clamped to 1e+06",
         [](const ParticleConfig& c) { EXPECT_EQ(c.speed, 1e6f); }},
        {"finish size below -1", [] { return PlistBuilder().real("finishParticleSize", -3).xml(); },
         false, "'finishParticleSize' -3 clamped to 0",
         [](const ParticleConfig& c) { EXPECT_EQ(c.finishSize, 0); }},
        {"negative finish size",
         [] { return PlistBuilder().real("finishParticleSize", -0.5).xml(); }, false,
         "'finishParticleSize' -0.5 clamped to 0",
         [](const ParticleConfig& c) { EXPECT_EQ(c.finishSize, 0); }},

        // Values with a meaning of their own: silent.
        {"negative duration is endless", [] { return PlistBuilder().real("duration", -7).xml(); },
         false, nullptr,
         [](const ParticleConfig& c) { EXPECT_EQ(c.duration, ParticleConfig::kEndless); }},
        {"finish size -1 keeps the start size",
         [] { return PlistBuilder().real("finishParticleSize", -1).xml(); }, false, nullptr,
         [](const ParticleConfig& c) {
             // Exactly -1 is a marker and must come through without a log line. Its neighbours in
             // the table, -0.5 and -3, are ordinary negative sizes that are clamped to 0 and
             // reported.
             EXPECT_EQ(c.finishSize, ParticleConfig::kSameAsStartSize);
         }},
        {"counts written as reals, numbers with spaces and a plus sign",
         [] {
             // A count may be written as a real as long as it is whole: 35 passes here, while 35.5
             // is refused in an earlier row. The reverse does not hold, since 3.0 inside an
             // integer element is not accepted as a number.
             return PlistBuilder()
                 .real("maxParticles", 35)
                 .set("speed", "<real> +12.5 </real>")
                 .set("emitterType", "<integer>0</integer>")
                 .xml();
         },
         false, nullptr,
         [](const ParticleConfig& c) {
             EXPECT_EQ(c.maxParticles, 35);
             // The spaces around the number and the leading plus sign are both accepted, so "
             // +12.5 " reads as 12.5.
             EXPECT_EQ(c.speed, 12.5f);
             EXPECT_EQ(c.emitterType, ParticleConfig::EmitterType::Gravity);
         }},
        {"unknown keys and nested containers",
         [] {
             // The inner dict has a speed of its own, 9. The parser must step over the whole
             // container, or that value would replace the outer 140 or be reported as a duplicate
             // key.
             return PlistBuilder()
                 .set("configName", "<string>x</string>")
                 .set("extra", "<dict><key>speed</key><real>9</real></dict>")
                 .xml();
         },
         false, nullptr, [](const ParticleConfig& c) { EXPECT_EQ(c.speed, 140); }},
        {"missing optional keys",
         [] {
             // These keys may be absent without a log line and read as 0. The keys removed in the
             // next row also have defaults, but their absence is reported.
             return PlistBuilder()
                 .remove("rotationStart")
                 .remove("rotationEndVariance")
                 .remove("minRadiusVariance")
                 .xml();
         },
         false, nullptr,
         [](const ParticleConfig& c) {
             EXPECT_EQ(c.rotationStart, 0);
             EXPECT_EQ(c.rotationEndVariance, 0);
             EXPECT_EQ(c.minRadiusVariance, 0);
         }},

        // Missing keys: defaults, named once.
        {"missing keys",
         [] {
             // The keys are removed with speed first, yet the expected line names duration first.
             // The message follows an order of the parser's own, and the text must match it
             // exactly, spaces and quotes included.
             return PlistBuilder()
                 .remove("speed")
                 .remove("duration")
                 .remove("finishColorAlpha")
                 .remove("blendFuncDestination")
                 .xml();
         },
         false,
         "defaults used for missing 'duration' 'speed' 'finishColorAlpha' 'blendFuncDestination'",
         [](const ParticleConfig& c) {
             EXPECT_EQ(c.speed, 0);
             // Not every default is zero: a missing duration means endless, and a missing alpha
             // means 1.
             EXPECT_EQ(c.duration, ParticleConfig::kEndless);
             EXPECT_EQ(c.finishColor.a, 1);
             // The same value that a refused destination factor falls back to, so an absent key
             // and an unusable one end alike.
             EXPECT_EQ(c.blendDst, 0x0303u);
             // A key that was not removed keeps its value from the file, so filling in defaults
             // does not touch its neighbours.
             EXPECT_EQ(c.maxParticles, 250);
         }},
        {"several problems in one line",
         [] {
             // Missing keys are listed first, then the bad values, joined by semicolons. The order
             // of the calls here does not matter to that: speed is removed last and still opens
             // the list.
             return PlistBuilder()
                 .string("maxParticles", "x")
                 .set("angle", "<real>nan</real>")
                 .remove("speed")
                 .xml();
         },
         false,
         "missing 'speed'; 'maxParticles' is a string (default used); 'angle' is not finite"},
        {"duplicate key", [] { return PlistBuilder().duplicate("speed", "<real>33</real>").xml(); },
         false, "duplicate key 'speed' (last value kept)",
         [](const ParticleConfig& c) { EXPECT_EQ(c.speed, 33); }},

        // Textures.
        {"bad base64 character", [] { return withTexture("H4sI*AAA"); }, false,
         "'textureImageData' unusable: invalid base64 character at offset 4 (using 'star.png')",
         [](const ParticleConfig& c) {
             // The bad character is the fifth one of H4sI*AAA, hence offset 4 in the message. No
             // partly decoded bytes may remain in texturePng, while the file name is kept as the
             // replacement.
             EXPECT_TRUE(c.texturePng.empty());
             EXPECT_EQ(c.textureFileName, "star.png");
         }},
        {"bad base64 padding", [] { return withTexture("H4sIAA="); }, false,
         "unusable: base64 length is not a multiple of four",
         [](const ParticleConfig& c) { EXPECT_TRUE(c.texturePng.empty()); }},
        {"truncated gzip", [] { return withTexture(truncatedGzipTexture()); }, false,
         "unusable: compressed data ends early",
         [](const ParticleConfig& c) { EXPECT_TRUE(c.texturePng.empty()); }},
        {"gzip bomb over the cap", [] { return withTexture(bombTexture()); }, false,
         "unusable: inflated data over 16777216 bytes",
         [](const ParticleConfig& c) { EXPECT_TRUE(c.texturePng.empty()); }},
        {"compressed data that is not a PNG",
         [] {
             // Five bytes that decode and inflate without error, so the failure comes from the
             // last check, the one on the inflated content. The message differs from the next
             // row's, where the bytes are not compressed at all.
             return withTexture(PlistBuilder::gzipBase64({'h', 'e', 'l', 'l', 'o'}));
         },
         false, "unusable: the inflated data is not a PNG",
         [](const ParticleConfig& c) { EXPECT_TRUE(c.texturePng.empty()); }},
        {"plain bytes that are not a PNG",
         [] {
             // Three bytes encode to four base64 characters without padding, so decoding succeeds
             // and the sniffing of the format is what refuses them.
             return withTexture(encodeBase64({'G', 'I', 'F'}));
         },
         false, "unusable: neither a PNG nor a gzip or zlib stream"},
        {"bad texture and no file name",
         [] {
             // Both sources are gone: the name is removed and the single character is not valid
             // base64. The file is still accepted, and the one line carries both facts, the
             // dropped data and the placeholder.
             return PlistBuilder().remove("textureFileName").string("textureImageData", "!").xml();
         },
         false, "(dropped); no texture (a placeholder is drawn)",
         [](const ParticleConfig& c) { EXPECT_FALSE(c.hasTexture()); }},
        {"empty texture data with a file name", [] { return withTexture(""); }, false, nullptr,
         [](const ParticleConfig& c) {
             // Empty data counts as absent and not as broken, so with a file name present there is
             // nothing to report.
             EXPECT_TRUE(c.texturePng.empty());
             EXPECT_EQ(c.textureFileName, "star.png");
         }},
        {"whitespace-only texture data", [] { return withTexture("\n\t  \n"); }, false, nullptr,
         [](const ParticleConfig& c) { EXPECT_TRUE(c.texturePng.empty()); }},
        {"empty texture data and no file name",
         [] {
             // The same empty data is worth a log line once no file name is left to stand in for
             // it.
             return PlistBuilder().remove("textureFileName").string("textureImageData", "").xml();
         },
         false, "no texture (a placeholder is drawn)",
         [](const ParticleConfig& c) { EXPECT_FALSE(c.hasTexture()); }},
        {"zlib stream",
         [] { return withTexture(encodeBase64(zlibOf(PlistBuilder::embeddedPng()))); }, false,
         nullptr,
         [](const ParticleConfig& c) { EXPECT_EQ(c.texturePng, PlistBuilder::embeddedPng()); }},
        {"uncompressed PNG, wrapped lines",
         [] {
             std::string b64 = encodeBase64(PlistBuilder::embeddedPng()), wrapped;
             // Breaks the text into lines of 60 characters, and substr shortens the last one: 130
             // characters would give 60, 60 and 10. The decoder has to skip the line breaks,
             // wherever they fall within a group of four.
             for (size_t i = 0; i < b64.size(); i += 60)
                 wrapped += b64.substr(i, 60) + "\n";
             return withTexture(wrapped);
         },
         false, nullptr,
         [](const ParticleConfig& c) { EXPECT_EQ(c.texturePng, PlistBuilder::embeddedPng()); }},
        {"texture file name escaping the asset folder",
         [] { return PlistBuilder().string("textureFileName", "../../secret.png").xml(); }, false,
         "'textureFileName' is not a relative asset path (dropped)",
         [](const ParticleConfig& c) {
             // Just the name is dropped, and the embedded image still serves as the texture. The
             // test is on whole path parts and not on the characters: fx/..star.png, two rows
             // down, has two dots in a row and is accepted.
             EXPECT_TRUE(c.textureFileName.empty());
             EXPECT_FALSE(c.texturePng.empty());
         }},
        {"absolute texture file name",
         [] { return PlistBuilder().string("textureFileName", "/etc/x.png").xml(); }, false,
         "not a relative asset path"},
        {"texture file name in a subfolder",
         [] { return PlistBuilder().string("textureFileName", "fx/..star.png").xml(); }, false,
         nullptr, [](const ParticleConfig& c) { EXPECT_EQ(c.textureFileName, "fx/..star.png"); }},
        {"texture file name of another type",
         [] { return PlistBuilder().set("textureFileName", "<integer>3</integer>").xml(); }, false,
         "'textureFileName' is a number (ignored)"},
    };
    return all;
}

TEST(ParticleConfig, BrokenFilesGiveNullOrDefaultsWithOneLogLine) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // Created before the parse and anew for each row, so it holds that row's lines and no
        // others.
        LogLines log;
        auto config = parseText(c.file());
        std::vector<std::string> lines = log.get();
        if (c.rejected) {
            EXPECT_FALSE(config);
        } else {
            // A fatal check, because the row's check dereferences the config. It ends the whole
            // test, so the rows after a failing one are not run; the trace above names the row
            // that stopped it.
            ASSERT_TRUE(config);
            if (c.check) {
                c.check(*config);
            }
        }
        // A null text means the file has to pass in silence. The continue is needed because the
        // checks below read lines[0] and search for c.logged.
        if (!c.logged) {
            EXPECT_TRUE(lines.empty()) << log.joined();
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << log.joined();
        // rfind with a start position of 0 can match at the front alone, so this tests that the
        // line begins with the prefix and not merely that it contains it.
        EXPECT_EQ(lines[0].rfind("particle: test.plist: ", 0), 0u) << lines[0];
        if (c.rejected) {
            // Rejected files share this fixed wording in addition to the row's own reason, which
            // the next check looks for.
            EXPECT_NE(lines[0].find("not a usable particle file"), std::string::npos);
        }
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
}

TEST(ParticleConfig, OversizedInputIsRejectedBeforeParsing) {
    LogLines log;
    // Spaces alone would also fail as malformed XML. The expected words about the size show that
    // the length is checked first, one byte past the limit.
    std::string big(ParticleConfig::kMaxFileSize + 1, ' ');
    EXPECT_FALSE(ParticleConfig::parse(big.data(), big.size(), "big.plist"));
    ASSERT_EQ(log.get().size(), 1u);
    EXPECT_NE(log.get()[0].find("larger than"), std::string::npos);
}

TEST(EmbeddedImage, DecodesEachAcceptedForm) {
    const auto& png = PlistBuilder::embeddedPng();
    // The three forms are gzip, zlib and the bare PNG, each in base64. All have to give back the
    // same bytes, so the caller need not know which one a file used.
    for (const std::string& text :
         {PlistBuilder::gzipBase64(png), encodeBase64(zlibOf(png)), encodeBase64(png)}) {
        std::string error;
        auto got = decodeEmbeddedImage(text, &error);
        ASSERT_TRUE(got) << error;
        EXPECT_EQ(*got, png);
    }
    // Blank text gives a result that is present but empty, which differs from the null result of a
    // failure. The parser needs that difference to stay silent about empty texture data and report
    // broken data.
    auto empty = decodeEmbeddedImage("  \n");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace ve

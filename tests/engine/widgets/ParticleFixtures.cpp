// The complete particle file the parser tests start from; every value is distinct, so a key
// read into the wrong field shows.
#include "tests/engine/widgets/ParticleFixtures.h"

#include <algorithm>
#include <cstdio>

#include "engine/widgets/Base64.h"
#include "engine/widgets/Compression.h"

namespace ve::test {

// Built on the first call and then shared, so the reference stays valid and a test can compare a
// parsed image with the very bytes the default file embeds.
const std::vector<uint8_t>& PlistBuilder::embeddedPng() {
    static const std::vector<uint8_t> png = makePng(8, 8);
    return png;
}

// Compresses first and encodes second, so a reader has to decode the base64 before it can unpack
// the gzip data.
std::string PlistBuilder::gzipBase64(const std::vector<uint8_t>& bytes) {
    return encodeBase64(gzipCompress(bytes.data(), bytes.size()));
}

// Fills the entries through set(), so the file's key order is the order of this table, followed by
// the two texture keys.
PlistBuilder::PlistBuilder() {
    const std::pair<const char*, double> numbers[] = {
        {"maxParticles", 250},
        {"duration", 1.5},
        {"emitterType", 1},
        {"angle", 91},
        {"angleVariance", 12},
        {"speed", 140},
        {"speedVariance", 21},
        {"particleLifespan", 1.25},
        {"particleLifespanVariance", 0.375},
        {"startParticleSize", 32},
        {"startParticleSizeVariance", 4},
        {"finishParticleSize", 8},
        {"finishParticleSizeVariance", 2},
        {"startColorRed", 0.875},
        {"startColorGreen", 0.75},
        {"startColorBlue", 0.625},
        {"startColorAlpha", 0.5},
        {"startColorVarianceRed", 0.0625},
        {"startColorVarianceGreen", 0.125},
        {"startColorVarianceBlue", 0.1875},
        {"startColorVarianceAlpha", 0.25},
        {"finishColorRed", 0.1},
        {"finishColorGreen", 0.2},
        {"finishColorBlue", 0.3},
        {"finishColorAlpha", 0.4},
        {"finishColorVarianceRed", 0.01},
        {"finishColorVarianceGreen", 0.02},
        {"finishColorVarianceBlue", 0.03},
        {"finishColorVarianceAlpha", 0.04},
        {"rotationStart", 15},
        {"rotationStartVariance", 5},
        {"rotationEnd", 270},
        {"rotationEndVariance", 30},
        {"sourcePositionx", 160},
        {"sourcePositiony", 240},
        {"sourcePositionVariancex", 11},
        {"sourcePositionVariancey", 13},
        {"gravityx", -5},
        {"gravityy", -98},
        {"radialAcceleration", 3},
        {"radialAccelVariance", 4},
        {"tangentialAcceleration", 6},
        {"tangentialAccelVariance", 7},
        {"maxRadius", 120},
        {"maxRadiusVariance", 9},
        {"minRadius", 10},
        {"minRadiusVariance", 2.5},
        {"rotatePerSecond", 180},
        {"rotatePerSecondVariance", 17},
        {"blendFuncSource", 770},
        {"blendFuncDestination", 1},
    };
    for (const auto& [key, v] : numbers)
        real(key, v);
    // Count keys as editors write them, as integers.
    set("maxParticles", "<integer>250</integer>");
    set("emitterType", "<integer>1</integer>");
    // The default file names an image and embeds one as well; a test that needs only one source
    // removes the other key.
    string("textureFileName", "star.png");
    string("textureImageData", gzipBase64(embeddedPng()));
}

PlistBuilder& PlistBuilder::set(const std::string& key, const std::string& element) {
    // Finds the first entry with the key. After duplicate(), a later occurrence therefore keeps
    // its own element.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const auto& e) { return e.first == key; });
    if (it == entries_.end()) {
        entries_.emplace_back(key, element);
    } else {
        it->second = element;
    }
    return *this;
}

PlistBuilder& PlistBuilder::real(const std::string& key, double v) {
    char buf[64];
    // Seventeen significant digits are enough to read back the same double: 0.1 is written as
    // 0.10000000000000001, and 250 stays 250. The longest such number has 24 characters, so the
    // buffer holds it with its tags.
    std::snprintf(buf, sizeof buf, "<real>%.17g</real>", v);
    return set(key, buf);
}

PlistBuilder& PlistBuilder::remove(const std::string& key) {
    // Drops every occurrence, including those added by duplicate(). An absent key changes nothing.
    std::erase_if(entries_, [&](const auto& e) { return e.first == key; });
    return *this;
}

PlistBuilder& PlistBuilder::duplicate(const std::string& key, const std::string& element) {
    // Skips the search that set() makes, which is the only way to get the same key into the file
    // twice.
    entries_.emplace_back(key, element);
    return *this;
}

std::string PlistBuilder::xml() const {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // Keys and elements go out as they are, without escaping. An element must bring its own tags,
    // and a character such as & must already be written as an entity.
    for (const auto& [key, element] : entries_) {
        out += "\t<key>" + key + "</key>\n\t" + element + "\n";
    }
    out += "</dict>\n</plist>\n";
    return out;
}

}  // namespace ve::test

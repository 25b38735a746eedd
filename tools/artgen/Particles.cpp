// Particle description files: the emitters' tuned values and the property-list writer.
#include "tools/artgen/Particles.h"

#include <zlib.h>

#include <cstdio>

namespace artgen {

using vp::assets::Emitter;
using vp::assets::ParticleTex;

namespace {

// Turns an Emitter value into the text of an XML property list that describes its particles.
// particlePlist takes the numbers from definition, writes them key by key and names the texture
// that particleTextureOf picks. For the emitters that particleEmbedsTexture accepts it also stores
// the given image bytes, packed by gzipBytes and then written as text by base64. definition starts
// from the defaults of EmitterDef, or from burst for short explosions, and then changes what is
// special to the effect. The functions share no changing state, so each file can be made alone and
// in any order.
struct Rgba {
    double r, g, b, a;
};

// The defaults are part of the tuning: whatever a case in definition leaves alone is written to
// the file with the value given here. Shower and Steam, for example, set no duration and so write
// -1. Changing a default therefore changes every effect that relies on it.
struct EmitterDef {
    int maxParticles = 50;
    double duration = -1;
    int type = 0;  // 0 gravity, 1 radius
    double angle = 90, angleVar = 0;
    double speed = 100, speedVar = 0;
    double life = 1, lifeVar = 0;
    double startSize = 32, startSizeVar = 0, endSize = 8, endSizeVar = 0;
    Rgba start{1, 1, 1, 1}, startVar{0, 0, 0, 0}, end{1, 1, 1, 0}, endVar{0, 0, 0, 0};
    double rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
    double posVarX = 0, posVarY = 0;
    double gravX = 0, gravY = 0;
    double radial = 0, radialVar = 0, tangential = 0, tangentialVar = 0;
    double maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    double rotPerSec = 0, rotPerSecVar = 0;
    // Chooses the blend factor in particlePlist: true adds the particle's light to the picture,
    // false lets it cover what lies behind.
    bool additive = true;
};

// GL blend factors written into the files: the textures are loaded premultiplied.
constexpr int kGlOne = 1;
// With premultiplied colours the source factor is one in both modes, and only the destination
// factor differs. This one keeps the background in proportion to how transparent the particle is.
constexpr int kGlOneMinusSrcAlpha = 771;

// Scales the spreads with the values, so large and small bursts look alike. burst(240, 0.9, 44)
// gives a speed variance of 84, a life variance of 0.27, a size variance of 15.4 and an end size
// of 8.8.
EmitterDef burst(double speed, double life, double size) {
    EmitterDef d;
    d.duration = 0.25;
    // A spread of 360 sends particles in every direction, so the default angle of 90 no longer
    // matters.
    d.angleVar = 360;
    d.speed = speed;
    d.speedVar = speed * 0.35;
    d.life = life;
    d.lifeVar = life * 0.3;
    d.startSize = size;
    d.startSizeVar = size * 0.35;
    d.endSize = size * 0.2;
    return d;
}

// Cases that use burst must call it first, as it replaces the whole of d and would wipe out any
// field set before it.
EmitterDef definition(Emitter e) {
    EmitterDef d;
    switch (e) {
        case Emitter::ToolComplete:  // golden sparkle burst
            d = burst(240, 0.9, 44);
            d.maxParticles = 70;
            d.start = {1, 0.92, 0.55, 1};
            // Base plus variance stays within 1 in every channel: green reaches 0.92 + 0.08 = 1
            // and blue 0.55 + 0.3 = 0.85.
            d.startVar = {0, 0.08, 0.3, 0};
            d.end = {1, 0.55, 0.85, 0};
            d.gravY = -160;
            d.rotStartVar = 180;
            d.rotEnd = 180;
            d.rotEndVar = 180;
            break;
        case Emitter::ToolComplete1:  // pink hearts floating up
            d = burst(200, 1.2, 38);
            d.maxParticles = 40;
            // Narrows the full circle set by burst around the default upward angle of 90, so that
            // the hearts rise instead of flying off on all sides.
            d.angleVar = 70;
            d.start = {1, 0.45, 0.7, 1};
            d.startVar = {0, 0.15, 0.15, 0};
            d.end = {1, 0.7, 0.85, 0};
            d.gravY = 60;
            d.additive = false;
            break;
        case Emitter::Success:  // glitter burst in many colours
            d = burst(300, 1.0, 30);
            d.maxParticles = 90;
            d.start = {0.9, 0.8, 1, 1};
            d.startVar = {0.1, 0.2, 0, 0};
            d.end = {1, 0.6, 0.9, 0};
            d.gravY = -220;
            d.rotStartVar = 180;
            d.rotEnd = 360;
            d.rotEndVar = 180;
            break;
        case Emitter::BgShine:  // slow soft glows over a wide area
            d.maxParticles = 30;
            d.angleVar = 360;
            d.speed = 12;
            d.speedVar = 8;
            d.life = 3;
            d.lifeVar = 1;
            d.startSize = 70;
            d.startSizeVar = 30;
            d.endSize = 20;
            d.start = {1, 0.95, 0.8, 0.7};
            d.end = {1, 0.8, 0.95, 0};
            // Nearly half of the 640 x 1136 screen each way, so an emitter in the middle spreads
            // its glows over about 600 x 1040.
            d.posVarX = 300;
            d.posVarY = 520;
            d.rotEnd = 90;
            break;
        case Emitter::ToolSparkle:
            d = burst(150, 0.8, 36);
            d.maxParticles = 45;
            d.duration = 0.35;
            d.start = {1, 1, 0.8, 1};
            d.end = {0.8, 0.9, 1, 0};
            d.posVarX = 30;
            d.posVarY = 30;
            break;
        case Emitter::Pimple:  // small pop of white sparks
            d = burst(110, 0.5, 18);
            d.maxParticles = 24;
            d.duration = 0.12;
            d.start = {1, 0.95, 0.95, 1};
            d.end = {1, 0.7, 0.75, 0};
            break;
        case Emitter::Shower:  // a cone of drops falling from the shower head
            d.maxParticles = 220;
            d.angle = 270;
            d.angleVar = 16;
            // Speed, life and gravity together set how long the water jet is. An average drop
            // travels about 430 x 0.55 + 650 x 0.55² / 2 = 335 units before it ends, so changing
            // one of them moves the point where the water stops.
            d.speed = 430;
            d.speedVar = 60;
            d.life = 0.55;
            d.lifeVar = 0.1;
            d.startSize = 16;
            d.startSizeVar = 6;
            d.endSize = 10;
            d.start = {0.75, 0.9, 1, 0.9};
            d.startVar = {0.1, 0.05, 0, 0.1};
            d.end = {0.85, 0.95, 1, 0.25};
            d.posVarX = 22;
            d.posVarY = 4;
            d.gravY = -650;
            d.additive = false;
            break;
        case Emitter::Steam:  // puffs rising and spreading
            d.maxParticles = 60;
            d.angleVar = 24;
            d.speed = 70;
            d.speedVar = 25;
            d.life = 1.6;
            d.lifeVar = 0.4;
            d.startSize = 46;
            d.startSizeVar = 12;
            // The end size is larger than the start, 46 growing to 130, which makes the puffs
            // spread while their alpha falls to 0.
            d.endSize = 130;
            d.endSizeVar = 30;
            d.start = {1, 1, 1, 0.55};
            d.end = {1, 1, 1, 0};
            d.posVarX = 18;
            d.posVarY = 6;
            d.gravY = 25;
            d.rotEnd = 60;
            d.rotEndVar = 60;
            d.additive = false;
            break;
        case Emitter::Complete:  // confetti raining down from above the screen
            d.maxParticles = 220;
            // New confetti appears for 2.5 seconds, but a piece can live for 4 + 1 seconds, so the
            // last one may vanish only 7.5 seconds after the start.
            d.duration = 2.5;
            d.angle = 270;
            d.angleVar = 25;
            d.speed = 160;
            d.speedVar = 60;
            d.life = 4;
            d.lifeVar = 1;
            d.startSize = 20;
            d.startSizeVar = 8;
            d.endSize = 16;
            d.start = {0.7, 0.6, 0.7, 1};
            // The variance reaches exactly 1 in each colour channel (0.7 + 0.3, 0.6 + 0.4) and
            // goes down to 0.2 in green, which gives the many colours. The end colours are
            // balanced in the same way.
            d.startVar = {0.3, 0.4, 0.3, 0};
            d.end = {0.8, 0.7, 0.8, 0.6};
            d.endVar = {0.2, 0.3, 0.2, 0};
            d.posVarX = 320;
            d.posVarY = 10;
            d.gravY = -120;
            d.rotStartVar = 180;
            d.rotEnd = 540;
            d.rotEndVar = 360;
            d.additive = false;
            break;
        case Emitter::DressBlink:  // twinkles all over the screen
            d.maxParticles = 40;
            d.angleVar = 360;
            d.speed = 6;
            d.life = 1.5;
            d.lifeVar = 0.6;
            d.startSize = 34;
            d.startSizeVar = 16;
            d.endSize = 0;
            d.start = {1, 1, 1, 0.9};
            d.end = {1, 0.85, 0.95, 0};
            // Half the screen's width and height, so an emitter placed at the centre covers all of
            // it.
            d.posVarX = 320;
            d.posVarY = 568;
            break;
        case Emitter::Earrings:  // glitter circling a button
            d.maxParticles = 35;
            // Type 1 places particles by radius and turning speed, so this case sets those instead
            // of speed and gravity. An average spark turns 160 x 1.4 = 224 degrees during its
            // life, between the radii 72 and 64.
            d.type = 1;
            d.life = 1.4;
            d.lifeVar = 0.3;
            d.startSize = 18;
            d.startSizeVar = 6;
            d.endSize = 4;
            d.start = {1, 0.85, 0.45, 1};
            d.startVar = {0, 0.1, 0.3, 0};
            d.end = {1, 0.6, 0.9, 0};
            d.angleVar = 360;
            d.maxRadius = 72;
            d.maxRadiusVar = 6;
            d.minRadius = 64;
            d.rotPerSec = 160;
            d.rotPerSecVar = 20;
            break;
        case Emitter::Glasses:  // apply sparkle on the face
            d = burst(180, 0.7, 34);
            d.maxParticles = 50;
            d.duration = 0.3;
            d.start = {1, 0.95, 1, 1};
            d.startVar = {0, 0.05, 0, 0};
            d.end = {1, 0.6, 0.9, 0};
            d.posVarX = 40;
            d.posVarY = 20;
            break;
        case Emitter::Photo1:  // hearts falling over the photo
        case Emitter::Photo2:  // snow falling over the photo
            d.maxParticles = 120;
            d.duration = 4;
            d.angle = 270;
            d.angleVar = 15;
            d.speed = 170;
            d.speedVar = 50;
            d.life = 6;
            d.lifeVar = 1;
            // Photo1 and Photo2 share their motion and differ only in size and colour here, and in
            // the texture that particleTextureOf gives them.
            d.startSize = e == Emitter::Photo1 ? 30 : 26;
            d.startSizeVar = 10;
            // Must come after startSize is set; the flakes then keep their size while they fall.
            d.endSize = d.startSize;
            d.start = e == Emitter::Photo1 ? Rgba{1, 0.45, 0.65, 1} : Rgba{1, 1, 1, 0.95};
            d.startVar = e == Emitter::Photo1 ? Rgba{0, 0.2, 0.2, 0} : Rgba{0, 0, 0, 0.05};
            // Copies the start colour first and lowers only its alpha after that; the other way
            // round the copy would undo the 0.5. An average flake falls 170 x 6 + 40 x 6² / 2 =
            // 1740 units, more than the 1136 of the screen, so one that starts at the top is out
            // of sight before it ends half opaque.
            d.end = d.start;
            d.end.a = 0.5;
            d.posVarX = 320;
            d.posVarY = 10;
            d.gravY = -40;
            d.tangentialVar = 20;
            d.rotStartVar = 40;
            d.rotEndVar = 90;
            d.additive = false;
            break;
        case Emitter::StarsExplosion:  // a firework that is over within half a second
            // Big, saturated sparks (pinks, corals, violets turning gold), blended, not added:
            // on the result's pale background added or pale colours wash out to white.
            d = burst(480, 0.42, 46);
            d.maxParticles = 150;
            d.duration = 0.08;
            // burst would give a life variance of 0.42 x 0.3 = 0.126. The smaller value makes the
            // sparks go out close together, on average 0.08 + 0.42 = 0.5 seconds after the start
            // at the latest.
            d.lifeVar = 0.05;
            d.endSize = 16;
            d.start = {0.95, 0.2, 0.5, 1};
            d.startVar = {0, 0.3, 0.45, 0};
            d.end = {1, 0.8, 0.2, 0.2};
            d.additive = false;
            d.gravY = -250;
            break;
        // Any other value, such as Count, gives the plain defaults of EmitterDef.
        default:
            break;
    }
    return d;
}

void key(std::string& out, const char* name) {
    out += "\t<key>";
    out += name;
    out += "</key>\n";
}
void real(std::string& out, const char* name, double v) {
    key(out, name);
    char buf[64];
    // Writes four fixed decimals, so 0.27 becomes 0.2700 and finer tuning than that is lost. The
    // decimal sign follows the C locale, which is a point unless the program sets another.
    std::snprintf(buf, sizeof buf, "\t<real>%.4f</real>\n", v);
    out += buf;
}
void integer(std::string& out, const char* name, int v) {
    key(out, name);
    out += "\t<integer>" + std::to_string(v) + "</integer>\n";
}
// The value goes in without XML escaping, so it must not hold characters such as & or <. The
// texture names and base64 text passed here hold none.
void text(std::string& out, const char* name, const std::string& v) {
    key(out, name);
    out += "\t<string>" + v + "</string>\n";
}

}  // namespace

// The name of this texture goes into every file, and the manifest lists an image for each
// ParticleTex value, so the reference can be resolved. ToolComplete, BgShine, ToolSparkle,
// DressBlink and Glasses take the default.
ParticleTex particleTextureOf(Emitter e) {
    switch (e) {
        case Emitter::ToolComplete1:
        case Emitter::Photo1:
            return ParticleTex::Heart;
        case Emitter::Success:
        case Emitter::Complete:
        case Emitter::Earrings:
            return ParticleTex::Glitter;
        case Emitter::Shower:
            return ParticleTex::Drop;
        case Emitter::Steam:
            return ParticleTex::Steam;
        case Emitter::Photo2:
            return ParticleTex::Snow;
        case Emitter::Pimple:
            return ParticleTex::Spark;
        case Emitter::StarsExplosion:  // crisp four-pointed stars, not soft blobs
            return ParticleTex::Sparkle;
        default:
            return ParticleTex::Sparkle;
    }
}

// The six effects listed carry their texture inside the file; the others give only its name and
// need the separate image.
bool particleEmbedsTexture(Emitter e) {
    switch (e) {
        case Emitter::ToolComplete:
        case Emitter::Success:
        case Emitter::Complete:
        case Emitter::Earrings:
        case Emitter::Shower:
        case Emitter::StarsExplosion:
            return true;
        default:
            return false;
    }
}

// Packs the whole input in one step. An empty result means failure, since even empty input gives a
// gzip header and trailer.
std::vector<unsigned char> gzipBytes(const std::vector<unsigned char>& data) {
    std::vector<unsigned char> out;
    // The zeroed struct has null allocator pointers, which tells zlib to use its own; deflateInit2
    // reads them, so they must be set before it.
    z_stream zs{};
    // windowBits 15 + 16: gzip wrapper; its header carries no name and a zero time stamp.
    if (deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return out;
    }
    // Asked after the init, so the bound fits the chosen settings and wrapper. With room for the
    // worst case, a single deflate call can finish.
    out.resize(deflateBound(&zs, data.size()) + 32);
    // zlib takes a pointer to non-const input but only reads from it, so data stays unchanged.
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    // Only Z_STREAM_END means that the stream is complete; anything else empties the result rather
    // than returning a cut-off one. total_out is the real length, as the buffer was made larger.
    out.resize(rc == Z_STREAM_END ? zs.total_out : 0);
    deflateEnd(&zs);
    return out;
}

std::string base64(const std::vector<unsigned char>& d) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every started group of three bytes becomes four characters: 4 bytes need (4 + 2) / 3 * 4 =
    // 8.
    out.reserve((d.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < d.size(); i += 3) {
        // Joins three bytes into 24 bits, with 0 for those past the end, and the lines below cut
        // them into four groups of six. The gzip start 1f 8b 08 becomes "H4sI".
        const unsigned v = (d[i] << 16) | ((i + 1 < d.size() ? d[i + 1] : 0) << 8) |
                           (i + 2 < d.size() ? d[i + 2] : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        // Fills the last group with '=' for each missing byte, so the single byte 77 gives "TQ==".
        out += i + 1 < d.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < d.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

// The files all hold the same keys, unset values included, and differ in structure only by the
// embedded image. Keys are in byte order, capitals before small letters, which is why
// radialAccelVariance comes before radialAcceleration.
std::string particlePlist(Emitter e, const std::vector<unsigned char>& texturePng) {
    const EmitterDef d = definition(e);
    std::string o;
    o += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    o += "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    o += "<plist version=\"1.0\">\n<dict>\n";
    real(o, "angle", d.angle);
    real(o, "angleVariance", d.angleVar);
    // Additive effects write 1 and 1, the others 771 and 1. This fits only textures loaded with
    // premultiplied alpha.
    integer(o, "blendFuncDestination", d.additive ? kGlOne : kGlOneMinusSrcAlpha);
    integer(o, "blendFuncSource", kGlOne);
    real(o, "duration", d.duration);
    integer(o, "emitterType", d.type);
    real(o, "finishColorAlpha", d.end.a);
    real(o, "finishColorBlue", d.end.b);
    real(o, "finishColorGreen", d.end.g);
    real(o, "finishColorRed", d.end.r);
    real(o, "finishColorVarianceAlpha", d.endVar.a);
    real(o, "finishColorVarianceBlue", d.endVar.b);
    real(o, "finishColorVarianceGreen", d.endVar.g);
    real(o, "finishColorVarianceRed", d.endVar.r);
    real(o, "finishParticleSize", d.endSize);
    real(o, "finishParticleSizeVariance", d.endSizeVar);
    real(o, "gravityx", d.gravX);
    real(o, "gravityy", d.gravY);
    integer(o, "maxParticles", d.maxParticles);
    real(o, "maxRadius", d.maxRadius);
    real(o, "maxRadiusVariance", d.maxRadiusVar);
    real(o, "minRadius", d.minRadius);
    real(o, "minRadiusVariance", d.minRadiusVar);
    real(o, "particleLifespan", d.life);
    real(o, "particleLifespanVariance", d.lifeVar);
    real(o, "radialAccelVariance", d.radialVar);
    real(o, "radialAcceleration", d.radial);
    real(o, "rotatePerSecond", d.rotPerSec);
    real(o, "rotatePerSecondVariance", d.rotPerSecVar);
    real(o, "rotationEnd", d.rotEnd);
    real(o, "rotationEndVariance", d.rotEndVar);
    real(o, "rotationStart", d.rotStart);
    real(o, "rotationStartVariance", d.rotStartVar);
    real(o, "sourcePositionVariancex", d.posVarX);
    real(o, "sourcePositionVariancey", d.posVarY);
    // The position is always 0, so where the effect appears is left to whoever uses the file; only
    // the spread around that point is tuned here.
    real(o, "sourcePositionx", 0);
    real(o, "sourcePositiony", 0);
    real(o, "speed", d.speed);
    real(o, "speedVariance", d.speedVar);
    real(o, "startColorAlpha", d.start.a);
    real(o, "startColorBlue", d.start.b);
    real(o, "startColorGreen", d.start.g);
    real(o, "startColorRed", d.start.r);
    real(o, "startColorVarianceAlpha", d.startVar.a);
    real(o, "startColorVarianceBlue", d.startVar.b);
    real(o, "startColorVarianceGreen", d.startVar.g);
    real(o, "startColorVarianceRed", d.startVar.r);
    real(o, "startParticleSize", d.startSize);
    real(o, "startParticleSizeVariance", d.startSizeVar);
    real(o, "tangentialAccelVariance", d.tangentialVar);
    real(o, "tangentialAcceleration", d.tangential);
    text(o, "textureFileName", vp::assets::particleTextureName(particleTextureOf(e)));
    // Both conditions must hold: with an empty texturePng even an embedding emitter writes just
    // the file name. The bytes are gzipped first and then turned into base64, so a reader has to
    // undo the two steps in reverse.
    if (particleEmbedsTexture(e) && !texturePng.empty()) {
        text(o, "textureImageData", base64(gzipBytes(texturePng)));
    }
    o += "</dict>\n</plist>\n";
    return o;
}

}  // namespace artgen

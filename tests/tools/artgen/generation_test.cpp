// The generator run on a subset of the manifest: valid PNG, property-list, MP3 and font files
// under the exact names, sized as the manifest says, and the same bytes on every run.
#include <gtest/gtest.h>

#include <png.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/tools/artgen/RunArtgen.h"
#include "tests/tools/artgen/WholePng.h"
#include "tools/artgen/Manifest.h"

namespace fs = std::filesystem;

namespace {

// Checks what the generator leaves on disk and what it prints. The Generation tests share one run
// over this list, made before the first of them and kept in a temporary folder until the last has
// finished; each asserts the run's status before it reads a file. The helpers turn those files
// into pixels, text or decompressed bytes to look at. The GenerationRuns tests start runs of their
// own, because they vary the arguments and compare folders, output or exit statuses. A name added
// to the list is picked up by the loops over it, which look it up in the manifest first.
const char* const kSubset[] = {"Dressup_char_2.png",
                               "Dressup_char_2_white_part.png",
                               "dressup_use_item_14_3.png",
                               "DV_use_item_3_6_2.png",
                               "MV_use_item_4_7_5.png",
                               "mask_2.png",
                               "RP_Star_On.png",
                               "dressup_Thumb_9_3.png",
                               "dressup_Thumb_2_9_3.png",
                               "successParticles.plist",
                               "bgshine.plist",
                               "ptex_sparkle.png",
                               "ptex_glitter.png",
                               "tap button.mp3",
                               "appritation_1.mp3",
                               "Marker Felt.ttf",
                               "Arial Rounded MT Bold.ttf"};

using artgen_test::runArtgen;

// The folder comes first, then one "--only" pair for each name, so 17 names give 35 arguments.
// Callers append further options to the end. Names with spaces stay whole because each is its own
// element of the vector.
std::vector<std::string> subsetArgs(const std::string& dir) {
    std::vector<std::string> args = {dir};
    for (const char* name : kSubset) {
        args.push_back("--only");
        args.push_back(name);
    }
    return args;
}

// A file that cannot be opened gives an empty vector, not an error, so callers check the size or
// the decoding before they index into the bytes. The stream-buffer iterators copy every byte,
// whitespace included.
std::vector<unsigned char> readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Owns one fresh folder for as long as the object lives and deletes it with its contents at the
// end. Files must therefore be read while the object is still in scope.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "artgen_test_XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so tmpl holds the real folder name
        // once the call succeeds. On failure the path stays empty, which the destructor tests for.
        path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) {
            // The overload with an error code reports failure through ec instead of throwing,
            // since an exception leaving a destructor would end the test program.
            fs::remove_all(path_, ec);
        }
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A decoded image of four bytes per pixel, stored row by row from the top left, with alpha as the
// fourth byte.
struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // In an image 640 wide, pixel (320, 568) is number 568 * 640 + 320 = 363840, so its alpha is
    // byte 363840 * 4 + 3 = 1455363. There is no bounds check: x and y must lie inside the image.
    unsigned alphaAt(int x, int y) const { return rgba[(y * width + x) * 4 + 3]; }
};

// The whole image (a trimmed layer placed on its page).
bool decodePng(const std::vector<unsigned char>& bytes, Decoded& out) {
    return artgen_test::decodeWholePng(bytes, out.width, out.height, out.rgba);
}

// Unpacks in a single call into a fixed buffer of 1 MiB. Damaged input, or content that does not
// fit the buffer, gives an empty vector and never a partial result.
std::vector<unsigned char> gunzip(const std::vector<unsigned char>& in) {
    std::vector<unsigned char> out(1 << 20);
    z_stream zs{};
    // 15 is the largest window size, and adding 16 makes zlib accept a gzip header and trailer
    // only, so plain zlib data is refused.
    if (inflateInit2(&zs, 15 + 16) != Z_OK) {
        return {};
    }
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    // Z_STREAM_END is returned only when the whole stream, checksum included, has been read and
    // written out. With any other result the buffer is cut to nothing.
    out.resize(rc == Z_STREAM_END ? zs.total_out : 0);
    inflateEnd(&zs);
    return out;
}

// Collects six bits per character in v and emits a byte as soon as eight are waiting. For "TW" the
// values are 19 and 22: v becomes 19 * 64 + 22 = 1238 with 12 bits, and 1238 >> 4 = 77 is the
// letter M, with 4 bits kept for the next byte. Old bits shifted out at the top of v do no harm,
// as only the low ones are still needed.
std::vector<unsigned char> unbase64(const std::string& s) {
    std::vector<unsigned char> out;
    unsigned v = 0;
    int bits = 0;
    for (char ch : s) {
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* p = std::strchr(alphabet, ch);
        // Padding, line breaks and other characters outside the alphabet are skipped, so wrapped
        // text decodes too. The zero character needs its own test because strchr finds the
        // terminator of the alphabet and would give it the value 64.
        if (ch == '=' || !p || ch == '\0') {
            continue;
        }
        v = (v << 6) | static_cast<unsigned>(p - alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((v >> bits) & 255));
        }
    }
    return out;
}

// Takes the text between the first string tags after the key, by plain search and without parsing
// the XML. It therefore suits only keys whose value is a string. An absent key or an unclosed tag
// gives an empty string, and entities are not decoded.
std::string stringValue(const std::string& plist, const std::string& key) {
    const std::string k = "<key>" + key + "</key>";
    const auto at = plist.find(k);
    if (at == std::string::npos) {
        return {};
    }
    const auto open = plist.find("<string>", at);
    // When no opening tag was found, this search starts at npos and finds nothing either, so the
    // test below covers both cases. The 8 is the length of the opening tag.
    const auto close = plist.find("</string>", open);
    return open == std::string::npos || close == std::string::npos
               ? std::string()
               : plist.substr(open + 8, close - open - 8);
}

// The run and its folder are static because the framework creates a new fixture object for each
// test. The tests only read the shared folder, so their order does not matter.
class Generation : public ::testing::Test {
protected:
    // Only records the status. Each test asserts it, so a failed run is reported by every test and
    // not just by the first.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        status_ = runArtgen(subsetArgs(dir_->path()));
    }
    static void TearDownTestSuite() {
        // Deleting the object is what removes the folder from the disk.
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path file(const std::string& name) { return fs::path(dir_->path()) / name; }

    static TempDir* dir_;
    static int status_;
};
TempDir* Generation::dir_ = nullptr;
// Differs from the 0 the tests ask for, so a suite whose setup did not run cannot look like a
// success.
int Generation::status_ = -1;

TEST_F(Generation, WritesExactlyTheChosenNames) {
    ASSERT_EQ(status_, 0);
    std::vector<std::string> written;
    for (const auto& f : fs::directory_iterator(dir_->path())) {
        // Names that start with a dot are left out of the comparison.
        if (f.path().filename().string()[0] != '.') {
            written.push_back(f.path().filename().string());
        }
    }
    std::vector<std::string> wanted;
    for (const char* name : kSubset) {
        if (vp::assets::isKnownAsset(name)) {
            wanted.push_back(name);
        }
    }
    // A directory is listed in no particular order, so both lists are sorted before they are
    // compared. As whole lists must match, an extra file fails the test just as a missing one
    // does.
    std::sort(written.begin(), written.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(written, wanted);  // dressup_Thumb_9_3.png is no asset: not written
}

TEST_F(Generation, ImagesArePngsOfTheManifestSize) {
    ASSERT_EQ(status_, 0);
    for (const char* name : kSubset) {
        const auto* e = vp::assets::findAsset(name);
        // The list also holds sounds, fonts, property lists and one name without an entry, for
        // which the pointer is null; that has to be tested before the kind.
        if (!e || e->kind != vp::assets::AssetKind::Image) {
            continue;
        }
        Decoded img;
        ASSERT_TRUE(decodePng(readAll(file(name)), img)) << name;
        EXPECT_EQ(img.width, e->width) << name;
        EXPECT_EQ(img.height, e->height) << name;
    }
}

TEST_F(Generation, FullFigureLayersStandAtTheGirlCentre) {
    ASSERT_EQ(status_, 0);
    Decoded body, dress;
    ASSERT_TRUE(decodePng(readAll(file("Dressup_char_2.png")), body));
    ASSERT_TRUE(decodePng(readAll(file("dressup_use_item_14_3.png")), dress));
    // Corners are empty; the torso, the hips and the face are drawn where the centre says.
    for (const Decoded* img : {&body, &dress}) {
        EXPECT_EQ(img->alphaAt(0, 0), 0u);
        EXPECT_EQ(img->alphaAt(639, 1135), 0u);
    }
    EXPECT_EQ(body.alphaAt(320, 568), 255u);   // girl centre (hips)
    EXPECT_EQ(body.alphaAt(320, 230), 255u);   // face
    EXPECT_EQ(dress.alphaAt(320, 560), 255u);  // the dress covers the hips
    EXPECT_EQ(dress.alphaAt(320, 230), 0u);    // and leaves the face free
    // The body is symmetric about x = 320.
    int left = 640, right = -1;
    for (int x = 0; x < 640; ++x) {
        // The threshold counts only pixels that are more than half opaque, so faint edge pixels do
        // not move the outline. Outer columns 250 and 389, for example, have their middle at
        // 319.5, within the 3 pixels allowed around 320.
        if (body.alphaAt(x, 450) > 128) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_NEAR((left + right) / 2.0, 320.0, 3.0);
}

// A trimmed layer is its content plus a 1-pixel transparent margin (clamped to the canvas),
// with oFFs and vpAg; placed at its offset into a transparent page it is, byte for byte, the
// layer written untrimmed. Every other file is the same bytes either way.
TEST_F(Generation, TrimmedLayersOnTheirPageAreTheUntrimmedImages) {
    ASSERT_EQ(status_, 0);
    TempDir whole;
    std::vector<std::string> args = subsetArgs(whole.path());
    args.push_back("--untrimmed");
    ASSERT_EQ(runArtgen(args), 0);
    int trimmed = 0;
    for (const char* name : kSubset) {
        const auto* e = vp::assets::findAsset(name);
        if (!e || e->kind != vp::assets::AssetKind::Image) {
            continue;
        }
        const auto cut = readAll(file(name));
        const auto full = readAll(fs::path(whole.path()) / name);
        if (!vp::assets::isTrimmedLayer(*e)) {
            EXPECT_EQ(cut, full) << name << " is not a trimmed layer: written unchanged";
            continue;
        }
        ++trimmed;
        artgen_test::Placement at;
        Decoded placed, reference;
        // Decodes the trimmed file onto its full page and also reports in `at` where the stored
        // rectangle lies. The size checks below look at that rectangle, the pixel check at the
        // finished page.
        ASSERT_TRUE(artgen_test::decodeWholePng(cut, placed.width, placed.height, placed.rgba, &at))
            << name;
        ASSERT_TRUE(decodePng(full, reference)) << name;
        EXPECT_FALSE(artgen_test::placementOf(full).trimmed) << name;
        ASSERT_TRUE(at.trimmed) << name;
        EXPECT_EQ(at.pageWidth, e->width) << name;
        EXPECT_EQ(at.pageHeight, e->height) << name;
        // For a page of 640 by 1136 the stored rectangle must cover fewer than 363520 pixels, so
        // trimming has to save more than half of the area.
        EXPECT_LT(at.storedWidth * at.storedHeight, e->width * e->height / 2) << name;
        // Equal sizes must be certain before the scans below, which index the reference image with
        // positions taken from the trimmed file.
        ASSERT_EQ(placed.width, reference.width) << name;
        ASSERT_EQ(placed.height, reference.height) << name;
        EXPECT_TRUE(placed.rgba == reference.rgba) << name << ": placed trim differs";
        // The stored edge is a transparent margin (unless at the canvas edge), and the content
        // reaches the row or column just inside it: nothing visible was cut, nothing wasted.
        auto columnSeen = [&](int x) {
            for (int y = at.y; y < at.y + at.storedHeight; ++y)
                if (reference.alphaAt(x, y))
                    return true;
            return false;
        };
        auto rowSeen = [&](int y) {
            for (int x = at.x; x < at.x + at.storedWidth; ++x)
                if (reference.alphaAt(x, y))
                    return true;
            return false;
        };
        // These are the first and last stored column, both inclusive: an offset of 100 and a width
        // of 50 give 100 and 149. Column 149 must then be clear and column 148 must hold something
        // visible.
        const int left = at.x, right = at.x + at.storedWidth - 1;
        const int top = at.y, bottom = at.y + at.storedHeight - 1;
        EXPECT_TRUE(left == 0 || (!columnSeen(left) && columnSeen(left + 1))) << name;
        EXPECT_TRUE(right == e->width - 1 || (!columnSeen(right) && columnSeen(right - 1))) << name;
        EXPECT_TRUE(top == 0 || (!rowSeen(top) && rowSeen(top + 1))) << name;
        EXPECT_TRUE(bottom == e->height - 1 || (!rowSeen(bottom) && rowSeen(bottom - 1))) << name;
    }
    // Without a minimum count the loop would also pass if no layer were treated as trimmed.
    EXPECT_GE(trimmed, 5) << "the subset's full-figure layers are trimmed";
}

TEST_F(Generation, ParticleFilesAreCompletePropertyLists) {
    ASSERT_EQ(status_, 0);
    const char* const kKeys[] = {"maxParticles",
                                 "duration",
                                 "emitterType",
                                 "angle",
                                 "angleVariance",
                                 "speed",
                                 "speedVariance",
                                 "particleLifespan",
                                 "particleLifespanVariance",
                                 "startParticleSize",
                                 "startParticleSizeVariance",
                                 "finishParticleSize",
                                 "finishParticleSizeVariance",
                                 "startColorRed",
                                 "startColorGreen",
                                 "startColorBlue",
                                 "startColorAlpha",
                                 "startColorVarianceRed",
                                 "startColorVarianceAlpha",
                                 "finishColorRed",
                                 "finishColorAlpha",
                                 "finishColorVarianceBlue",
                                 "rotationStart",
                                 "rotationStartVariance",
                                 "rotationEnd",
                                 "rotationEndVariance",
                                 "sourcePositionx",
                                 "sourcePositiony",
                                 "sourcePositionVariancex",
                                 "sourcePositionVariancey",
                                 "gravityx",
                                 "gravityy",
                                 "radialAcceleration",
                                 "radialAccelVariance",
                                 "tangentialAcceleration",
                                 "tangentialAccelVariance",
                                 "maxRadius",
                                 "maxRadiusVariance",
                                 "minRadius",
                                 "minRadiusVariance",
                                 "rotatePerSecond",
                                 "rotatePerSecondVariance",
                                 "blendFuncSource",
                                 "blendFuncDestination",
                                 "textureFileName"};
    for (const char* name : {"successParticles.plist", "bgshine.plist"}) {
        const auto bytes = readAll(file(name));
        const std::string text(bytes.begin(), bytes.end());
        // Searching backwards from position 0 can match only at the very start, so this asks that
        // nothing stands before the XML declaration.
        EXPECT_EQ(text.rfind("<?xml", 0), 0u) << name;
        EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos) << name;
        EXPECT_NE(text.find("</plist>"), std::string::npos) << name;
        for (const char* key : kKeys) {
            EXPECT_NE(text.find(std::string("<key>") + key + "</key>"), std::string::npos)
                << name << " lacks " << key;
        }
        EXPECT_TRUE(vp::assets::isKnownAsset(stringValue(text, "textureFileName"))) << name;
    }
    // The burst carries its texture inline: base64 of a gzip-compressed PNG.
    const auto burst = readAll(file("successParticles.plist"));
    const std::string inl =
        stringValue(std::string(burst.begin(), burst.end()), "textureImageData");
    ASSERT_FALSE(inl.empty());
    Decoded tex;
    // Undoes the layers from the outside in: base64 text, then gzip, then PNG.
    ASSERT_TRUE(decodePng(gunzip(unbase64(inl)), tex));
    EXPECT_EQ(tex.width, 64);
    // The shine refers to its texture by name only.
    const auto shine = readAll(file("bgshine.plist"));
    EXPECT_TRUE(stringValue(std::string(shine.begin(), shine.end()), "textureImageData").empty());
}

TEST_F(Generation, SoundsAreUntaggedMp3) {
    ASSERT_EQ(status_, 0);
    for (const char* name : {"tap button.mp3", "appritation_1.mp3"}) {
        const auto b = readAll(file(name));
        // Has to be an ASSERT: the checks below read the first three bytes and the 128 at the end,
        // and in a shorter file the subtraction would point before the data.
        ASSERT_GT(b.size(), 400u) << name;
        EXPECT_NE(std::memcmp(b.data(), "ID3", 3), 0) << name;
        // An ID3v1 tag is a block of exactly 128 bytes at the end of the file that begins with
        // "TAG"; the newer ID3v2 tag begins the file with "ID3".
        EXPECT_NE(std::memcmp(b.data() + b.size() - 128, "TAG", 3), 0) << name;
        // First frame header: sync, MPEG-1 layer III, 44.1 kHz.
        EXPECT_EQ(b[0], 0xFF) << name;
        // The mask drops the lowest bit, which only says whether a checksum follows the header, so
        // both 0xFA and 0xFB pass.
        EXPECT_EQ(b[1] & 0xFE, 0xFA) << name;
        // Bits 2 and 3 hold the sample-rate index, where 0 means 44.1 kHz in MPEG-1. A byte of
        // 0x90 gives 0x24 after the shift, and its low two bits are 0.
        EXPECT_EQ((b[2] >> 2) & 3, 0) << name;
    }
}

TEST_F(Generation, FontsAreFontFiles) {
    ASSERT_EQ(status_, 0);
    for (const char* name : {"Marker Felt.ttf", "Arial Rounded MT Bold.ttf"}) {
        const auto b = readAll(file(name));
        ASSERT_GT(b.size(), 1000u) << name;
        // A font with TrueType outlines begins with the version bytes 0, 1, 0, 0, and one with CFF
        // outlines with "OTTO". Either is accepted whatever the file extension says.
        const bool trueType = b[0] == 0 && b[1] == 1 && b[2] == 0 && b[3] == 0;
        const bool openType = std::memcmp(b.data(), "OTTO", 4) == 0;
        EXPECT_TRUE(trueType || openType) << name;
    }
}

// One worker against three: output that depended on the order in which the files are finished
// would show up here as a difference.
TEST(GenerationRuns, GiveTheSameBytesWhateverTheThreadCount) {
    TempDir a, b;
    std::vector<std::string> argsA = subsetArgs(a.path()), argsB = subsetArgs(b.path());
    argsA.insert(argsA.end(), {"--jobs", "1"});
    argsB.insert(argsB.end(), {"--jobs", "3"});
    ASSERT_EQ(runArtgen(argsA), 0);
    ASSERT_EQ(runArtgen(argsB), 0);
    for (const char* name : kSubset) {
        if (!vp::assets::isKnownAsset(name)) {
            continue;
        }
        const auto x = readAll(fs::path(a.path()) / name);
        const auto y = readAll(fs::path(b.path()) / name);
        // Two missing files would both read as empty and compare equal, so emptiness is ruled out
        // first.
        EXPECT_FALSE(x.empty()) << name;
        EXPECT_TRUE(x == y) << name << " differs between runs";
    }
}

// What the generator prints on standard output, run through the shell with `prefix` before it.
std::string artgenOutput(const std::string& prefix, const std::string& args) {
    const std::string command =
        prefix + " " + artgen_test::artgenExe() + " " + args + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

TEST(GenerationRuns, UseTheBuildsParallelismUnlessToldTheJobs) {
    TempDir dir;
    const std::string args = dir.path() + " --only Clock.png";
    // The build's level where it says one.
    EXPECT_NE(artgenOutput("env CMAKE_BUILD_PARALLEL_LEVEL=3", args).find(" on 3 threads"),
              std::string::npos);
    // Else the CPUs it may run on: one here.
    cpu_set_t set;
    CPU_ZERO(&set);
    // Asks which CPUs this process may use and takes the lowest one, since CPU 0 may be outside
    // the set. If only 4 to 7 are allowed, the loop stops at 4, which taskset can then select.
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &set))
        ++cpu;
    // The variable is removed first, because a value inherited from a surrounding build would take
    // precedence over the CPU count.
    const std::string one = "env -u CMAKE_BUILD_PARALLEL_LEVEL taskset -c " + std::to_string(cpu);
    EXPECT_NE(artgenOutput(one, args).find(" on 1 threads"), std::string::npos);
    // --jobs over both, in either form; out of its range, the range is given.
    EXPECT_NE(
        artgenOutput("env CMAKE_BUILD_PARALLEL_LEVEL=3", args + " --jobs=2").find(" on 2 threads"),
        std::string::npos);
    EXPECT_EQ(runArtgen({dir.path(), "--jobs", "0"}), 2);
}

// In the first call the option and its value are valid and only the folder is lacking; the second
// has an unknown option as its sole argument. Both must end with status 2.
TEST(GenerationRuns, RefuseAMissingFolderArgument) {
    EXPECT_EQ(runArtgen({"--jobs", "2"}), 2);
    EXPECT_EQ(runArtgen({"--no-such-option"}), 2);
}

}  // namespace

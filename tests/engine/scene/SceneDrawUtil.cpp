// Scene drawing test helpers: test images, probes and golden comparison.
#include "tests/engine/scene/SceneDrawUtil.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace ve::test {

namespace fs = std::filesystem;

namespace {

// Builds and saves test images, reads frame pixels in bottom-left coordinates, and judges a frame
// against a stored PNG. matchesGolden looks for that PNG under VP_SOURCE_DIR when it is set,
// otherwise beside this source file's path as compiled. It then measures each pixel with
// channelDistance and passes if few enough lie beyond the tolerance. With VE_UPDATE_GOLDEN=1 it
// writes the PNG and compares nothing.
fs::path goldenDir() {
    if (const char* source = std::getenv("VP_SOURCE_DIR"))
        return fs::path(source) / "tests/engine/scene/golden";
    return fs::path(__FILE__).parent_path() / "golden";
}

// The largest difference of the four channels, not their sum: (10, 0, 0, 255) against (13, 5, 0,
// 255) gives 5.
int channelDistance(Color4B a, Color4B b) {
    int d = std::abs(int(a.r) - int(b.r));
    d = std::max(d, std::abs(int(a.g) - int(b.g)));
    d = std::max(d, std::abs(int(a.b) - int(b.b)));
    return std::max(d, std::abs(int(a.a) - int(b.a)));
}

}  // namespace

Image quadrantImage(int side) {
    Image image(side, side);
    // Rounded down, so an odd side gives the extra row and column to the bottom and right: 5
    // splits into 2 and 3.
    int half = side / 2;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            bool left = x < half, top = y < half;
            Color4B c = top ? (left ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255))
                            : (left ? Color4B(0, 0, 255, 255) : Color4B(255, 255, 255, 255));
            image.setPixel(x, y, c);
        }
    }
    return image;
}

bool writeImagePng(const std::string& dir, const std::string& name, const Image& image) {
    std::string path = (fs::path(dir) / name).string();
    if (!image.savePng(path)) {
        // This marks the test as failed but does not stop it; the false result lets the caller do
        // that.
        ADD_FAILURE() << "cannot write the test image " << path;
        return false;
    }
    return true;
}

// Row 0 is the top one, so y is turned over: in a frame 1136 high, y = 0 reads row 1135 and y =
// 1100 reads row 35.
Color4B at(const Image& frame, int x, int y) {
    return frame.pixel(x, frame.height - 1 - y);
}

::testing::AssertionResult matchesGolden(const Image& actual, const std::string& name,
                                         int tolerance, double maxDifferentFraction) {
    fs::path golden = goldenDir() / (name + ".png");
    const char* update = std::getenv("VE_UPDATE_GOLDEN");
    // Only the exact value "1" rewrites; with any other the comparison runs.
    if (update && std::string(update) == "1") {
        fs::create_directories(golden.parent_path());
        if (!actual.savePng(golden.string()))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess() << "golden written: " << golden;
    }
    std::optional<Image> expected = Image::decodePngFile(golden.string());
    if (!expected) {
        return ::testing::AssertionFailure()
               << "no golden image " << golden << " (VE_UPDATE_GOLDEN=1 writes it)";
    }
    // Checked before the loops, which use one image's bounds to read both.
    if (expected->width != actual.width || expected->height != actual.height) {
        return ::testing::AssertionFailure()
               << "size " << actual.width << "x" << actual.height << ", golden " << expected->width
               << "x" << expected->height;
    }
    size_t different = 0;
    int worst = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            int d = channelDistance(actual.pixel(x, y), expected->pixel(x, y));
            worst = std::max(worst, d);
            if (d > tolerance) {
                // Remembers the first such pixel in row order, that is the topmost, for the
                // message.
                if (different++ == 0)
                    firstX = x, firstY = y;
            }
        }
    }
    // Rounded down: 0.005 of 640 x 1136 allows 3635 pixels, while 0.005 of 10 x 10 allows none.
    size_t allowed = static_cast<size_t>(maxDifferentFraction * actual.width * actual.height);
    if (different <= allowed)
        return ::testing::AssertionSuccess();
    fs::path dump = fs::temp_directory_path() / (name + ".actual.png");
    actual.savePng(dump.string());
    // More pixels differ than are allowed, so at least one was recorded and firstX and firstY are
    // no longer -1.
    Color4B a = actual.pixel(firstX, firstY), e = expected->pixel(firstX, firstY);
    std::ostringstream out;
    out << different << " pixels differ by more than " << tolerance << " (allowed " << allowed
        << ", worst " << worst << "); first at image (" << firstX << ", " << firstY << "): ("
        << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a) << ") vs golden ("
        << int(e.r) << "," << int(e.g) << "," << int(e.b) << "," << int(e.a)
        << "); actual written to " << dump.string();
    return ::testing::AssertionFailure() << out.str();
}

}  // namespace ve::test

// The art set decoded on one thread: every PNG of the build's art set read into memory first,
// then decoded by the engine (Image::decodePngInto into one reused image, premultiplied, as the
// texture cache does) and, for reference, by libpng's simplified reader to straight RGBA.
// Counters: files, decoded MiB, and MiB decoded a second.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace {

// One art file as it sits on disk, still compressed. The path serves only as the sort key, and
// both benchmarks decode from the bytes in memory, so neither opens a file inside its decoding
// loop.
struct ArtFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The list is built on the first call and kept, so both benchmarks go through the same bytes. A
// PNG that cannot be read is left out and is not counted as a failure.
const std::vector<ArtFile>& artSet() {
    static const std::vector<ArtFile> files = [] {
        std::vector<ArtFile> out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(VP_ASSET_DIR)) {
            if (entry.path().extension() != ".png")
                continue;
            if (std::optional<std::vector<uint8_t>> bytes =
                    ve::Image::readFileBytes(entry.path().string()))
                out.push_back({entry.path().string(), std::move(*bytes)});
        }
        // Directory iteration order is unspecified; sorting by path fixes the decoding order.
        std::sort(out.begin(), out.end(),
                  [](const ArtFile& a, const ArtFile& b) { return a.name < b.name; });
        return out;
    }();
    return files;
}

// Takes the bytes of one pass, not their sum, because the rate counter multiplies by the
// iterations itself: 200 MiB a pass over 10 passes in 4 s gives 500. Failures add up over all
// passes, and one is enough to mark the run as an error.
void report(benchmark::State& state, size_t bytes, int failed) {
    state.counters["files"] = static_cast<double>(artSet().size());
    state.counters["decoded_MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(bytes) / (1 << 20),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    if (failed != 0)
        state.SkipWithError("some files did not decode");
}

void BM_ArtDecodeEngine(benchmark::State& state) {
    ve::Image scratch;
    size_t bytes = 0;
    int failed = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const ArtFile& f : artSet()) {
            failed += !ve::Image::decodePngInto(f.bytes.data(), f.bytes.size(), scratch);
            bytes += scratch.pixels.size();
        }
        benchmark::DoNotOptimize(scratch.pixels.data());
    }
    report(state, bytes, failed);
}
BENCHMARK(BM_ArtDecodeEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArtDecodeLibpng(benchmark::State& state) {
    // Kept across files, since shrinking a vector keeps its capacity and later images rarely
    // allocate.
    std::vector<uint8_t> pixels;
    size_t bytes = 0;
    int failed = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const ArtFile& f : artSet()) {
            png_image png;
            // libpng needs the struct zeroed and its version set before the read begins.
            std::memset(&png, 0, sizeof png);
            png.version = PNG_IMAGE_VERSION;
            bool ok = png_image_begin_read_from_memory(&png, f.bytes.data(), f.bytes.size());
            if (ok) {
                // Set after the header is read, which fills in the file's own format, and before
                // the size is computed from it: 100 by 50 pixels then take 20,000 bytes.
                png.format = PNG_FORMAT_RGBA;
                pixels.resize(PNG_IMAGE_SIZE(png));
                ok = png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr);
            }
            png_image_free(&png);
            failed += !ok;
            bytes += pixels.size();
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    report(state, bytes, failed);
}
BENCHMARK(BM_ArtDecodeLibpng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Key-value store speed against a store that rewrites one XML file (write, fsync, rename) on
// every flush. Both start holding 400 keys; three workloads each: (a) one set + flush, (b) 400
// sets each followed by a flush, (c) the same 400 sets with one flush (a batch). Prints the six
// medians and the ratios of like against like at the end, and (c)'s CPU time. The files go to
// VE_BENCH_DIR, or the system's temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
// Both the number of keys each store starts with and the sets made per iteration in (b) and (c).
// The benchmark names and the summary's text spell out 400, so they must change along with it.
constexpr int kKeys = 400;

std::string keyName(int i) {
    return "key_" + std::to_string(i);
}

// Empties the folder first, because the library may call a benchmark function several times while
// it settles the iteration count, and each call must start from a new store. The process id keeps
// simultaneous runs apart. main rebuilds the same parent path to delete it, so the two must stay
// in step.
fs::path benchFolder(const char* name) {
    const char* env = std::getenv("VE_BENCH_DIR");
    fs::path base = env ? fs::path(env) : fs::temp_directory_path();
    fs::path dir = base / ("ve-store-bench-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The baseline: every flush serialises all entries to XML and replaces the file atomically.
class XmlFileStore {
public:
    explicit XmlFileStore(std::string path) : path_(std::move(path)) {}
    // Touches only the map; nothing reaches the disk before flush. The signature matches the call
    // made on KeyValueStore, which lets fill serve both stores.
    void setIntegerForKey(const std::string& key, int value) {
        values_[key] = std::to_string(value);
    }
    // The cost follows the number of entries held, not the number changed: one changed key still
    // serialises all 400.
    bool flush() {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<store>\n";
        for (const auto& [key, value] : values_) {
            xml += "  <entry key=\"" + escaped(key) + "\">" + escaped(value) + "</entry>\n";
        }
        xml += "</store>\n";
        return ve::FileUtils::writeFileAtomically(path_, xml.data(), xml.size());
    }

private:
    // Looks at each input character once, so the ampersand that starts a replacement is not itself
    // escaped again. A single quote can stay as it is, since the attribute is written in double
    // quotes.
    static std::string escaped(const std::string& s) {
        std::string out;
        for (char c : s) {
            switch (c) {
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '&':
                    out += "&amp;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                default:
                    out += c;
            }
        }
        return out;
    }
    std::string path_;
    std::map<std::string, std::string> values_;
};

// Runs before the timed loop and writes the values 0 to 399. The measured sets start at 1001, so
// the first of them already differs from what is stored here.
template <typename Store>
void fill(Store& store) {
    for (int i = 0; i < kKeys; ++i)
        store.setIntegerForKey(keyName(i), i);
    // Flushed here so that the first timed flush is not charged for the 400 starting entries; a
    // failure ends the whole process.
    if (!store.flush())
        std::abort();
}

// Every set writes a new value, so none is skipped as unchanged.
int counter = 1000;

void BM_Sqlite_OneSetFlush(benchmark::State& state) {
    ve::KeyValueStore store;
    store.open((benchFolder("a") / "store.db").string());
    fill(store);
    int i = 0;
    for (auto _ : state) {
        // The index wraps at 400, so set 401 goes back to key_0: keys are overwritten and the
        // store does not grow during the run.
        store.setIntegerForKey(keyName(i++ % kKeys), ++counter);
        if (!store.flush())
            state.SkipWithError("flush failed");
    }
}

// One iteration is 400 sets with 400 flushes, so the reported time covers all of them, not a
// single flush.
void BM_Sqlite_400SetsFlushEach(benchmark::State& state) {
    ve::KeyValueStore store;
    store.open((benchFolder("b") / "store.db").string());
    fill(store);
    for (auto _ : state) {
        for (int i = 0; i < kKeys; ++i) {
            store.setIntegerForKey(keyName(i), ++counter);
            if (!store.flush())
                state.SkipWithError("flush failed");
        }
    }
}

void BM_Sqlite_400SetsOneBatch(benchmark::State& state) {
    ve::KeyValueStore store;
    store.open((benchFolder("c") / "store.db").string());
    fill(store);
    for (auto _ : state) {
        // A new batch for each iteration, opened before the first set so that it covers all 400.
        ve::KeyValueStore::Batch batch(store);
        for (int i = 0; i < kKeys; ++i) {
            store.setIntegerForKey(keyName(i), ++counter);
            store.flush();  // as the game does; the batch's end commits
        }
        // Committed explicitly inside the loop, so that the write is part of the measured time and
        // its result can be checked.
        if (!batch.commit())
            state.SkipWithError("commit failed");
    }
}

void BM_Xml_OneSetFlush(benchmark::State& state) {
    XmlFileStore store((benchFolder("xa") / "store.xml").string());
    fill(store);
    int i = 0;
    for (auto _ : state) {
        store.setIntegerForKey(keyName(i++ % kKeys), ++counter);
        if (!store.flush())
            state.SkipWithError("flush failed");
    }
}

// Each iteration serialises 400 entries 400 times, 160,000 in all, and replaces the file 400
// times.
void BM_Xml_400SetsFlushEach(benchmark::State& state) {
    XmlFileStore store((benchFolder("xb") / "store.xml").string());
    fill(store);
    for (auto _ : state) {
        for (int i = 0; i < kKeys; ++i) {
            store.setIntegerForKey(keyName(i), ++counter);
            if (!store.flush())
                state.SkipWithError("flush failed");
        }
    }
}

// The XML store has no transaction: a batch is the sets followed by one flush.
void BM_Xml_400SetsOneBatch(benchmark::State& state) {
    XmlFileStore store((benchFolder("xc") / "store.xml").string());
    fill(store);
    for (auto _ : state) {
        // These sets change only the map; the single flush below does the iteration's serialising
        // and its one file replacement.
        for (int i = 0; i < kKeys; ++i)
            store.setIntegerForKey(keyName(i), ++counter);
        if (!store.flush())
            state.SkipWithError("flush failed");
    }
}

// Wall-clock time is used because waiting for the disk takes hardly any CPU time. The unit affects
// the console table only, as the summary converts from seconds itself. Finalize looks results up
// by these function names, so a renamed benchmark would show there as 0.
BENCHMARK(BM_Sqlite_OneSetFlush)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Xml_OneSetFlush)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sqlite_400SetsFlushEach)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xml_400SetsFlushEach)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_400SetsOneBatch)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Xml_400SetsOneBatch)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Console output plus a summary: the six figures (median over repetitions when
// --benchmark_repetitions is given) and the ratios of like against like.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregate rows such as mean and median;
            // counting those as samples would distort the median taken here. The second test
            // avoids a division by zero below.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const std::string name = run.benchmark_name();
            // Cuts the suffix that UseRealTime adds: "BM_Xml_OneSetFlush/real_time" is filed as
            // "BM_Xml_OneSetFlush". A name without a slash is kept whole.
            const std::string base = name.substr(0, name.find('/'));
            // The accumulated time is in seconds for the whole run: 0.5 s over 1000 iterations is
            // stored as 0.0005 and printed as 500.0 us. Each repetition adds one sample.
            seconds_[base].push_back(run.real_accumulated_time / run.iterations);
            cpuSeconds_[base].push_back(run.cpu_accumulated_time / run.iterations);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A benchmark left out by a filter has no entry and yields 0, which also keeps median from
        // receiving an empty list.
        auto t = [&](const char* name) {
            auto it = seconds_.find(name);
            return it == seconds_.end() ? 0.0 : median(it->second);
        };
        // Above 1 means the second argument is the faster: 300 us against 100 us gives 3.0. A
        // missing measurement on either side gives 0.
        auto ratio = [](double base, double ours) { return ours > 0 ? base / ours : 0.0; };
        std::printf("\nmedian per iteration          SQLite        XML\n");
        std::printf("(a) one set + flush           %9.1f us %9.1f us\n",
                    t("BM_Sqlite_OneSetFlush") * 1e6, t("BM_Xml_OneSetFlush") * 1e6);
        std::printf("(b) 400 sets, flush each      %9.2f ms %9.2f ms\n",
                    t("BM_Sqlite_400SetsFlushEach") * 1e3, t("BM_Xml_400SetsFlushEach") * 1e3);
        std::printf("(c) 400 sets, one flush       %9.1f us %9.1f us\n",
                    t("BM_Sqlite_400SetsOneBatch") * 1e6, t("BM_Xml_400SetsOneBatch") * 1e6);
        double a = ratio(t("BM_Xml_OneSetFlush"), t("BM_Sqlite_OneSetFlush"));
        double b = ratio(t("BM_Xml_400SetsFlushEach"), t("BM_Sqlite_400SetsFlushEach"));
        double c = ratio(t("BM_Xml_400SetsOneBatch"), t("BM_Sqlite_400SetsOneBatch"));
        // Compares SQLite with itself. Both medians are in seconds, although the table shows one
        // in ms and the other in us: 40 ms against 400 us is 100x.
        double batching = ratio(t("BM_Sqlite_400SetsFlushEach"), t("BM_Sqlite_400SetsOneBatch"));
        // The threshold is only printed; the exit status does not depend on it.
        std::printf("\n(a) one set + flush:           XML / SQLite = %.1fx (needs >= 2)\n", a);
        std::printf("(b) 400 sets, flush after each: XML / SQLite = %.1fx (needs >= 2)\n", b);
        std::printf("(c) 400 sets, one flush:        XML / SQLite = %.1fx (same work)\n", c);
        std::printf("    SQLite's own batching gain (b) / (c)    = %.1fx\n", batching);
        // The calling thread's CPU: the store's own work, without the wait for the disk.
        auto cpu = [&](const char* name) {
            auto it = cpuSeconds_.find(name);
            return it == cpuSeconds_.end() ? 0.0 : median(it->second);
        };
        std::printf("(c) CPU: SQLite %.1f us, XML %.1f us: XML / SQLite = %.2fx\n",
                    cpu("BM_Sqlite_400SetsOneBatch") * 1e6, cpu("BM_Xml_400SetsOneBatch") * 1e6,
                    ratio(cpu("BM_Xml_400SetsOneBatch"), cpu("BM_Sqlite_400SetsOneBatch")));
    }

private:
    // Sorts its own copy, leaving the stored samples in order, and needs at least one value. An
    // odd count takes the middle (1, 2, 3 gives 2), an even one the mean of the middle two (1, 2,
    // 3, 4 gives 2.5).
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    // Filled side by side under the same base names, one sample per run, and read once in
    // Finalize.
    std::map<std::string, std::vector<double>> seconds_, cpuSeconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever remains is a mistyped argument; stop
    // before any store is created.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const char* env = std::getenv("VE_BENCH_DIR");
    fs::path base = env ? fs::path(env) : fs::temp_directory_path();
    // With an error code the removal does not throw, so a failed clean-up leaves the finished
    // run's exit status at 0.
    std::error_code ec;
    fs::remove_all(base / ("ve-store-bench-" + std::to_string(::getpid())), ec);
    return 0;
}

// The key-value store: typed round trips through the file, defaults, conversions, odd keys,
// commits seen by a second connection, batches, SIGKILL safety, damaged files, full and
// read-only disks.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/engine/platform/ChildProcess.h"
#include "tests/engine/platform/ChildRoles.h"
#include "tests/engine/platform/TestHelpers.h"
#include "tests/support/KillRuns.h"

namespace ve {
namespace {

namespace fs = std::filesystem;
using test::LogRecorder;
using test::ScratchDir;
using Type = KeyValueStore::Type;
using Value = KeyValueStore::Value;

// A file that cannot be opened yields an empty string, the same as an empty file. Binary mode
// keeps the bytes as they are on disk, which the comparisons of database files rely on.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The length comes from the string and not from a terminator, so
// zero bytes inside a damaged sample are written too.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool sameBits(const Value& a, const Value& b) {
    // Values of different types are never the same here, so int 1 and bool true differ. This check
    // must come first: the std::get calls below throw if b holds another alternative than a.
    if (a.index() != b.index())
        return false;
    if (auto* f = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    if (auto* d = std::get_if<double>(&a)) {
        return std::bit_cast<uint64_t>(*d) == std::bit_cast<uint64_t>(std::get<double>(b));
    }
    return a == b;
}

// Picks the typed setter from the alternative the variant holds. The cast needs the enumerators of
// Type to stand in the same order as the alternatives of Value; if one list is reordered, std::get
// throws on the mismatch.
void setValue(KeyValueStore& s, const std::string& key, const Value& v) {
    switch (static_cast<Type>(v.index())) {
        case Type::Bool:
            return s.setBoolForKey(key, std::get<bool>(v));
        case Type::Int:
            return s.setIntegerForKey(key, std::get<int>(v));
        case Type::Float:
            return s.setFloatForKey(key, std::get<float>(v));
        case Type::Double:
            return s.setDoubleForKey(key, std::get<double>(v));
        case Type::String:
            return s.setStringForKey(key, std::get<std::string>(v));
    }
}

// The counterpart of setValue: TYPE chooses the getter, not what is stored, so the conversion test
// can ask for a type other than the one written. No default is passed, so a missing key gives the
// getter's own default.
Value getValue(const KeyValueStore& s, const std::string& key, Type type) {
    switch (type) {
        case Type::Bool:
            return s.getBoolForKey(key);
        case Type::Int:
            return s.getIntegerForKey(key);
        case Type::Float:
            return s.getFloatForKey(key);
        case Type::Double:
            return s.getDoubleForKey(key);
        case Type::String:
            return s.getStringForKey(key);
    }
    // Reached only for a number that is none of the enumerators.
    return {};
}

// Gives each test its own folder and records the log from before the test body starts. A store
// local to a test body is destroyed before these members are, so its file is closed by the time
// the folder is removed.
class KeyValueStoreTest : public ::testing::Test {
protected:
    std::string dbPath() const { return dir.file("ve_store.db"); }
    ScratchDir dir;
    LogRecorder log;
};

TEST_F(KeyValueStoreTest, EveryTypeReadsBackExactlyAfterReopen) {
    // A quiet NaN whose low bits are 0x12345. A store that kept only the fact that it is a NaN
    // would bring back other bits, and sameBits would notice.
    const float nanWithPayload = std::bit_cast<float>(0x7fc12345u);
    // The extremes and the values that are easily lost on the way: signed zeros, the smallest
    // denormals, infinity and an empty string. The string with the zero byte is given its length,
    // 8, because it would otherwise end after "with".
    const std::vector<Value> values = {
        true,
        false,
        0,
        -1,
        std::numeric_limits<int>::max(),
        std::numeric_limits<int>::min(),
        0.6f,
        -0.0f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::infinity(),
        nanWithPayload,
        0.1,
        -0.0,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::quiet_NaN(),
        std::string(),
        std::string("plain"),
        std::string("with\0nul", 8),
        std::string("Größe 名前 😀 'x' \"y\" 100% %d %s"),
    };
    {
        // The inner scope destroys the writing store, so the values read below can only come from
        // the file.
        KeyValueStore store;
        ASSERT_TRUE(store.open(dbPath()));
        for (size_t i = 0; i < values.size(); ++i)
            setValue(store, std::string("k").append(std::to_string(i)), values[i]);
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore store;
    ASSERT_TRUE(store.open(dbPath()));
    for (size_t i = 0; i < values.size(); ++i) {
        std::string key = std::string("k").append(std::to_string(i));
        Type type = static_cast<Type>(values[i].index());
        EXPECT_TRUE(sameBits(getValue(store, key, type), values[i])) << key;
    }
    auto entries = store.entries();
    ASSERT_EQ(entries.size(), values.size());
    for (const auto& e : entries) {
        // Entries come sorted by key text, where "k10" stands before "k2", so the position in the
        // list says nothing about the value. The index is taken from the key instead: "k10" gives
        // 10.
        size_t i = std::stoul(e.key.substr(1));
        EXPECT_EQ(e.type, static_cast<Type>(values[i].index())) << e.key;
        EXPECT_TRUE(sameBits(e.value, values[i])) << e.key;
    }
    // Creating a store, saving and reopening it are ordinary events and must not log a line.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, MissingKeysReadAsTheDefaults) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(dbPath()));
    EXPECT_FALSE(store.getBoolForKey("none"));
    EXPECT_EQ(store.getIntegerForKey("none"), 0);
    EXPECT_EQ(store.getFloatForKey("none"), 0.0f);
    EXPECT_EQ(store.getDoubleForKey("none"), 0.0);
    EXPECT_EQ(store.getStringForKey("none"), "");
    EXPECT_TRUE(store.getBoolForKey("none", true));
    EXPECT_EQ(store.getIntegerForKey("none", 7), 7);
    EXPECT_EQ(store.getFloatForKey("none", 2.5f), 2.5f);
    EXPECT_EQ(store.getDoubleForKey("none", -3.0), -3.0);
    EXPECT_EQ(store.getStringForKey("none", "d"), "d");

    // A deleted key reads as missing again, also after a reopen.
    store.setIntegerForKey("gone", 5);
    store.setIntegerForKey("kept", 6);
    // Puts both rows into the file first, so that the delete has to remove a committed row and not
    // just drop a pending write.
    ASSERT_TRUE(store.flush());
    store.deleteValueForKey("gone");
    ASSERT_TRUE(store.flush());
    // Opening again on the same object replaces what it held in memory with what the file holds.
    // "kept" shows that the file really was read, since an empty store would also report "gone" as
    // missing.
    ASSERT_TRUE(store.open(dbPath()));
    EXPECT_EQ(store.getIntegerForKey("gone", -1), -1);
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_EQ(store.getIntegerForKey("kept"), 6);
}

TEST_F(KeyValueStoreTest, ReadingWithAnotherTypeConverts) {
    struct Case {
        Value stored;
        Type readAs;
        Value expected;
    };
    // The rules the cases pin down: fractions are cut toward zero (-2.9f gives -2), numbers too
    // large for int stop at its maximum, and NaN becomes 0. Text must be a number as a whole, so
    // "12abc" and, for int, "4.5" give 0. As a double, 0.6f is the widened float, not 0.6; as text
    // it is the short "0.6".
    const std::vector<Case> cases = {
        {true, Type::Int, 1},
        {true, Type::Float, 1.0f},
        {true, Type::String, std::string("true")},
        {7, Type::Bool, true},
        {0, Type::Bool, false},
        {7, Type::Float, 7.0f},
        {-7, Type::Double, -7.0},
        {-7, Type::String, std::string("-7")},
        {2.9f, Type::Int, 2},
        {-2.9f, Type::Int, -2},
        {0.5f, Type::Bool, true},
        {0.6f, Type::Double, static_cast<double>(0.6f)},
        {0.6f, Type::String, std::string("0.6")},
        {1e300, Type::Int, std::numeric_limits<int>::max()},
        {1e300, Type::Float, std::numeric_limits<float>::infinity()},
        {std::numeric_limits<double>::quiet_NaN(), Type::Int, 0},
        {std::string("42"), Type::Int, 42},
        {std::string("4.5"), Type::Int, 0},
        {std::string("4.5"), Type::Float, 4.5f},
        {std::string("1e3"), Type::Double, 1000.0},
        {std::string("TRUE"), Type::Bool, true},
        {std::string("0"), Type::Bool, false},
        {std::string("yes"), Type::Bool, false},
        {std::string("12abc"), Type::Int, 0},
    };
    KeyValueStore store;
    ASSERT_TRUE(store.open(dbPath()));
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string key = std::string("c").append(std::to_string(i));
        setValue(store, key, cases[i].stored);
        // Nothing is flushed, so the conversion works on values still waiting to be written.
        // sameBits also checks that the result has the expected type.
        EXPECT_TRUE(sameBits(getValue(store, key, cases[i].readAs), cases[i].expected))
            << "case " << i;
    }
}

TEST_F(KeyValueStoreTest, OddKeysAndValuesAreStoredFaithfully) {
    // Quotes, the "?1" and the SQL fragment would break a store that pasted keys into its
    // statements, and the percent signs one that used them as a format. The empty key and the key
    // with invalid UTF-8 are ordinary keys too.
    const std::vector<std::string> keys = {
        "with space",           "it's",      "say \"hi\"", "100%",    "%d %s %n %%",
        "'; DROP TABLE kv; --", "Größe",     "名前",       "emoji 😀", "caf\xe9 (not UTF-8)",
        "back\\slash",          "new\nline", "tab\there",  "",        "?1",
    };
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(dbPath()));
        for (const std::string& k : keys)
            store.setStringForKey(k, "v:" + k);
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore store;
    ASSERT_TRUE(store.open(dbPath()));
    auto entries = store.entries();
    std::vector<std::string> sorted = keys;
    // std::string compares bytes as unsigned values, and entries() must give the same order: the
    // empty key first, keys starting with a non-ASCII letter after the ASCII ones.
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(entries.size(), sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(entries[i].key, sorted[i]);
        EXPECT_EQ(entries[i].text(), "v:" + sorted[i]);
    }
    EXPECT_EQ(store.integrityCheck(), "ok");
}

// The text of a float is the shortest that reads back as the same float, so 0.6f shows as "0.6"
// and not with the digits it gets when widened to double. Negative zero keeps its sign. No flush
// is made, so entries() also has to include pending writes.
TEST_F(KeyValueStoreTest, EntryTextIsTheShortestExactForm) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(dbPath()));
    store.setBoolForKey("a", false);
    store.setIntegerForKey("b", -12);
    store.setFloatForKey("c", 0.6f);
    store.setDoubleForKey("d", 0.1);
    store.setFloatForKey("e", -0.0f);
    store.setStringForKey("f", "x y");
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& e : store.entries())
        got.emplace_back(e.key, e.text());
    const std::vector<std::pair<std::string, std::string>> want = {
        {"a", "false"}, {"b", "-12"}, {"c", "0.6"}, {"d", "0.1"}, {"e", "-0"}, {"f", "x y"}};
    EXPECT_EQ(got, want);
}

// A second connection sees only what is committed: a flush commits, a write alone does not,
// and inside a batch nothing is committed until the batch ends, flushes included.
TEST_F(KeyValueStoreTest, FlushCommitsAndABatchCommitsOnlyAtItsEnd) {
    KeyValueStore writer;
    ASSERT_TRUE(writer.open(dbPath()));
    // Opens a new connection for each question, so the answer comes from the committed state of
    // the file and not from the writer's memory or from an earlier reader's view.
    auto committed = [&](const std::string& key) {
        KeyValueStore reader;
        EXPECT_TRUE(reader.open(dbPath()));
        return reader.hasKey(key);
    };
    writer.setIntegerForKey("single", 1);
    EXPECT_FALSE(committed("single"));
    ASSERT_TRUE(writer.flush());
    EXPECT_TRUE(committed("single"));

    {
        KeyValueStore::Batch batch(writer);
        for (int i = 0; i < 5; ++i) {
            writer.setIntegerForKey("batch/" + std::to_string(i), i);
            // Inside a batch a flush reports success although nothing is committed yet; code that
            // flushes after each write can thus run unchanged within a batch.
            EXPECT_TRUE(writer.flush());
        }
        {
            // A nested batch ends here without committing anything by itself: its key joins the
            // outer batch and appears only with that one, as the checks after this scope show.
            KeyValueStore::Batch inner(writer);
            writer.setIntegerForKey("batch/inner", 9);
        }
        EXPECT_FALSE(committed("batch/0"));
        EXPECT_FALSE(committed("batch/inner"));
        EXPECT_EQ(writer.getIntegerForKey("batch/4"), 4);  // visible to its own reads
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_TRUE(committed("batch/0"));
    EXPECT_TRUE(committed("batch/4"));
    EXPECT_TRUE(committed("batch/inner"));
    EXPECT_TRUE(log.lines().empty());
}

// A batch's rows are written together at its end, in groups: every size around a group's (and
// a key set twice, every type, deletes among the sets) reads back exactly after a reopen.
TEST_F(KeyValueStoreTest, BatchesOfEverySizeReadBackExactly) {
    // One value of each type, used in turn by row number: row 7 gets 7 % 5 = 2, the float. None is
    // a NaN or a zero, so plain == is enough when they are read back.
    const std::vector<Value> kinds = {true, -7, 1.5f, -2.25, std::string("t\xe9xt")};
    // The sizes lie just below, on and just above 32, on its double, and at 100 = 3 * 32 + 4,
    // which leaves a short remainder. The single row covers a batch with no full group.
    for (int rows : {1, 31, 32, 33, 64, 100}) {
        SCOPED_TRACE("rows " + std::to_string(rows));
        const std::string path = dir.file("batch" + std::to_string(rows) + ".db");
        auto key = [](int i) { return "k/" + std::to_string(i); };
        {
            KeyValueStore writer;
            ASSERT_TRUE(writer.open(path));
            // Committed before the batch starts, so the delete in the middle of it has a row in
            // the file to remove.
            writer.setIntegerForKey("gone", 1);
            ASSERT_TRUE(writer.flush());
            KeyValueStore::Batch batch(writer);
            for (int i = 0; i < rows; ++i) {
                setValue(writer, key(i), kinds[i % kinds.size()]);
                if (i == rows / 2)
                    writer.deleteValueForKey("gone");
            }
            // Row 0 first held a bool, so the second write changes the type as well as the value.
            // It must replace the row, not add one: the entry count below stays at ROWS.
            writer.setStringForKey(key(0), "last");  // set twice: the last value counts
            ASSERT_TRUE(batch.commit());
        }
        KeyValueStore reader;
        ASSERT_TRUE(reader.open(path));
        EXPECT_FALSE(reader.hasKey("gone"));
        EXPECT_EQ(reader.entries().size(), static_cast<size_t>(rows));
        EXPECT_EQ(reader.getStringForKey(key(0)), "last");
        // Starts at 1 because key 0 was overwritten and has been checked above.
        for (int i = 1; i < rows; ++i) {
            const Value& v = kinds[i % kinds.size()];
            EXPECT_EQ(getValue(reader, key(i), static_cast<Type>(v.index())), v) << key(i);
        }
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, ProcessWideInstanceOpensInTheWritableFolder) {
    std::string saved = FileUtils::instance().getWritablePath();
    FileUtils::instance().setWritablePath(dir.path());
    // Drops an instance that earlier code in this process may have left open in another folder;
    // the next getInstance() then opens in the folder set above.
    KeyValueStore::destroyInstance();
    KeyValueStore::getInstance().setIntegerForKey("x", 3);
    EXPECT_TRUE(KeyValueStore::getInstance().flush());
    EXPECT_EQ(KeyValueStore::getInstance().path(), dir.file(KeyValueStore::kDefaultFileName));
    // Without this the value would be read from the same object's memory. The new instance has to
    // find it in the file.
    KeyValueStore::destroyInstance();
    EXPECT_EQ(KeyValueStore::getInstance().getIntegerForKey("x"), 3);
    // The instance goes before the path is put back, so that later users of getInstance() open a
    // store in the restored folder and not in this test's scratch folder.
    KeyValueStore::destroyInstance();
    FileUtils::instance().setWritablePath(saved);
}

// A writer child flushes numbered keys (or batches) and is killed at random moments; after
// each kill the store opens cleanly, passes the integrity check, holds every key whose flush
// returned, and holds each batch whole or not at all.
TEST_F(KeyValueStoreTest, FlushedValuesSurviveSigkillAndTheFileStaysSound) {
    // The seed fixes the random delays and appears in the trace of a failure, so a failed run can
    // be repeated with the same delays, though the exact moment of a kill still depends on the
    // machine.
    const uint64_t seed = test::killSeed(20240611);
    Random::seed(seed);
    // These carry progress across the rounds: the number the next child starts from, and the
    // highest one a child reported as committed. -1 means that none has been reported yet.
    int nextKey = 0;
    int nextBatch = 0;
    int lastFlushed = -1;
    int lastBatch = -1;
    const int rounds = test::killRounds(40);
    SCOPED_TRACE("VE_KILL_SEED=" + std::to_string(seed));
    for (int round = 0; round < rounds; ++round) {
        // Even rounds write single keys, odd rounds write batches, all into the same file, so each
        // kind also has to survive the kills of the other.
        bool batches = round % 2 == 1;
        test::ChildProcess child;
        std::string arg = dbPath() + "|" + std::to_string(batches ? nextBatch : nextKey) + "|" +
                          (batches ? "batch" : "keys");
        ASSERT_TRUE(child.start(test::kRoleStoreWriter, arg)) << std::strerror(errno);
        std::string line;
        int got = -1;
        // Takes the number from a report such as "flushed 12" or "batch 3" and ignores other
        // lines, among them the "ready" that a round killed at its start may still deliver.
        auto take = [&](const std::string& l) {
            if (l.rfind("flushed ", 0) == 0 || l.rfind("batch ", 0) == 0) {
                got = std::stoi(l.substr(l.find(' ') + 1));
            }
        };
        // Every eighth round is killed while it starts and opens the store; the others at a
        // random moment after the open, half of them only after a first commit, so the test
        // writes something whatever the machine's speed.
        if (round % 8 != 0) {
            ASSERT_TRUE(child.readLine(line));
            ASSERT_EQ(line, "ready");
            // Rounds 1, 4 and 5 wait for a first commit, rounds 2, 3, 6 and 7 do not, and so on in
            // steps of eight, so both kinds of writer are killed in both ways.
            if ((round / 2) % 2 == 0) {
                ASSERT_TRUE(child.readLine(line));
                take(line);
            }
            ::usleep(static_cast<useconds_t>(Random::intIn(0, 20000)));
        }
        child.killNow();
        // Reports printed before the kill can still be in the pipe. They stand for flushes that
        // returned, so they must be counted or the checks below would demand too little.
        while (child.readLine(line))
            take(line);
        int status = child.wait();
        // A child that ended on its own, for instance after failing to open the store, would leave
        // nothing to test, so that fails the test.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << status;
        if (batches && got >= 0)
            lastBatch = std::max(lastBatch, got);
        if (!batches && got >= 0)
            lastFlushed = std::max(lastFlushed, got);

        KeyValueStore store;
        ASSERT_TRUE(store.open(dbPath())) << "round " << round;
        ASSERT_FALSE(store.recoveredFromDamage()) << "round " << round;
        ASSERT_EQ(store.integrityCheck(), "ok") << "round " << round;
        // Goes back to key 0 each round, so a kill that harms keys of an earlier round is caught
        // as well. The default -1 cannot be mistaken for a saved value, as k * 7 + 1 is at least
        // 1. Key 3, for example, must hold 22 and the float 1.0.
        for (int k = 0; k <= lastFlushed; ++k) {
            ASSERT_EQ(store.getIntegerForKey(test::writerIntKey(k), -1), test::writerIntValue(k))
                << "round " << round << " key " << k;
            if (k % 3 == 0) {
                ASSERT_EQ(store.getFloatForKey(test::writerFloatKey(k), -1.0f),
                          test::writerFloatValue(k));
            }
        }
        // Batches up to the last one reported are whole; later ones are whole or absent.
        for (int b = 0; b <= lastBatch + 1; ++b) {
            int present = 0;
            for (int i = 0; i < test::kBatchSize; ++i) {
                int v = store.getIntegerForKey(test::writerBatchKey(b, i), -1);
                if (v != -1) {
                    ASSERT_EQ(v, test::writerBatchValue(b, i));
                    ++present;
                }
            }
            if (b <= lastBatch) {
                ASSERT_EQ(present, test::kBatchSize) << "round " << round << " batch " << b;
            } else {
                ASSERT_TRUE(present == 0 || present == test::kBatchSize)
                    << "round " << round << " batch " << b << " has " << present;
            }
        }
        // The next child resumes after the last report. If the number after it was committed
        // unreported, it is written again with the same values, which are computed from the number
        // alone.
        nextKey = lastFlushed + 1;
        nextBatch = lastBatch + 1;
    }
    // Guards against a run in which each child died too early to commit, where the loops above
    // would have had almost nothing to check.
    EXPECT_GT(lastFlushed, 0);
    EXPECT_GT(lastBatch, 0);
    EXPECT_TRUE(log.matching("unreadable").empty());
}

// Gives the bytes of a sound store with KEYS rows. The batch is declared after the store, so it
// ends first and commits while the store is still open; the file is read only when both are gone.
std::string makeStoreBytes(const std::string& path, int keys) {
    {
        KeyValueStore store;
        EXPECT_TRUE(store.open(path));
        KeyValueStore::Batch batch(store);
        for (int i = 0; i < keys; ++i) {
            store.setStringForKey("key " + std::to_string(i), std::string(40, 'v'));
        }
    }
    return readFile(path);
}

TEST_F(KeyValueStoreTest, DamagedFileIsReportedMovedAsideAndReplaced) {
    ScratchDir sample;
    const std::string good = makeStoreBytes(sample.file("good.db"), 400);
    // The cases below cut or overwrite up to the fifth page. Eight pages of 4096 bytes make sure
    // that each of them hits real content and not the end of the file.
    ASSERT_GE(good.size(), 8u * 4096u);
    // Works on a copy, so the cases do not add up, and stops at the end of the file instead of
    // growing it.
    auto overwrite = [&](size_t at, size_t n, char c) {
        std::string bytes = good;
        for (size_t i = at; i < at + n && i < bytes.size(); ++i)
            bytes[i] = c;
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case breaks the file at another depth: no database at all, a length that does not fit
    // the header, a damaged header field, or damaged pages behind a sound header. The last kind
    // passes a glance at the header and shows only when the content is read.
    const std::vector<Case> cases = {
        {"text file", "<?xml version=\"1.0\"?><map><entry key=\"a\">1</entry></map>\n"},
        {"truncated to 1 byte", good.substr(0, 1)},
        {"truncated inside the header", good.substr(0, 60)},
        {"truncated to one page", good.substr(0, 4096)},
        {"truncated mid-page", good.substr(0, 3 * 4096 + 1000)},
        {"truncated at half", good.substr(0, good.size() / 2)},
        {"header magic overwritten", overwrite(0, 16, 'Z')},
        {"table root page overwritten", overwrite(4096, 4096, '\x5a')},
        {"interior pages zeroed", overwrite(2 * 4096, 3 * 4096, '\0')},
        {"schema format number unknown", overwrite(44, 4, '\x7f')},
        {"schema page zeroed", overwrite(100, 4096 - 100, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so the file moved aside is ".corrupt-1" each time.
        ScratchDir d;
        std::string path = d.file("ve_store.db");
        writeFile(path, c.bytes);
        // The recorder lives as long as the test, so the lines of the previous case are dropped
        // before counting.
        log.clear();
        KeyValueStore store;
        EXPECT_TRUE(store.open(path));
        EXPECT_TRUE(store.recoveredFromDamage());
        auto reports = log.matching("unreadable");
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_NE(reports[0].find(path + ".corrupt-1"), std::string::npos) << reports[0];
        EXPECT_EQ(reports[0].find('\n'), std::string::npos) << "one line: " << reports[0];
        // The damaged bytes are kept as they were; the fresh store starts empty and works.
        EXPECT_EQ(readFile(path + ".corrupt-1"), c.bytes);
        EXPECT_TRUE(store.entries().empty());
        EXPECT_FALSE(store.getBoolForKey("isGameLaunchFirstTime"));
        store.setIntegerForKey("after", 1);
        EXPECT_TRUE(store.flush());
        // The flag describes the latest open only: the replacement file is sound, so the same
        // object now reports no damage.
        ASSERT_TRUE(store.open(path));
        EXPECT_FALSE(store.recoveredFromDamage());
        EXPECT_EQ(store.getIntegerForKey("after"), 1);
    }
}

TEST_F(KeyValueStoreTest, SecondDamagedFileGetsTheNextFreeName) {
    // An earlier damaged file may be all that is left of a player's progress, so its name is taken
    // and must be passed over, not overwritten.
    writeFile(dbPath() + ".corrupt-1", "older");
    writeFile(dbPath(), "not a database at all, just some text that is long enough");
    KeyValueStore store;
    EXPECT_TRUE(store.open(dbPath()));
    EXPECT_EQ(readFile(dbPath() + ".corrupt-1"), "older");
    EXPECT_TRUE(fs::exists(dbPath() + ".corrupt-2"));
}

// A sound file whose header names a write version SQLite does not know opens read-only: the
// store must not stay unable to save for good. It moves the file aside and carries what it
// could read into the fresh store.
TEST_F(KeyValueStoreTest, FileSqliteWillNotWriteIsReplacedKeepingWhatItHeld) {
    ScratchDir sample;
    std::string bytes = makeStoreBytes(sample.file("good.db"), 3);
    // Only the write version changes. The read version in the next byte stays valid, which is why
    // SQLite can still read the rows.
    bytes[18] = 47;  // file format write version
    writeFile(dbPath(), bytes);
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(dbPath()));
        EXPECT_TRUE(store.recoveredFromDamage());
        EXPECT_EQ(store.getStringForKey("key 2"), std::string(40, 'v'));
        EXPECT_EQ(log.matching("unreadable").size(), 1u);
        store.setIntegerForKey("after", 5);
        EXPECT_TRUE(store.flush());
    }
    // The file set aside equals the original byte for byte, so carrying its rows over must not
    // have written to it.
    EXPECT_EQ(readFile(dbPath() + ".corrupt-1"), bytes);
    KeyValueStore store;
    ASSERT_TRUE(store.open(dbPath()));
    EXPECT_FALSE(store.recoveredFromDamage());
    EXPECT_EQ(store.getIntegerForKey("after"), 5);
    EXPECT_EQ(store.getStringForKey("key 0"), std::string(40, 'v'));
}

// Neither an empty file (what a kill during the very first open can leave) nor a WAL torn by a
// crash is damage: the first is a fresh store, told in one line, the second is ignored from the
// torn frame on.
TEST_F(KeyValueStoreTest, EmptyFileAndTornWalAreNotDamage) {
    writeFile(dbPath(), "");
    {
        KeyValueStore store;
        EXPECT_TRUE(store.open(dbPath()));
        EXPECT_FALSE(store.recoveredFromDamage());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.matching(dbPath() + " is empty (0 bytes").size(), 1u);
        log.clear();
        store.setIntegerForKey("a", 1);
        EXPECT_TRUE(store.flush());
    }
    // The store above has to be closed by now. If "a" were still only in its WAL, writing over
    // that file would lose it and the check below would fail.
    writeFile(dbPath() + "-wal", std::string(5000, '\x37'));
    KeyValueStore store;
    EXPECT_TRUE(store.open(dbPath()));
    EXPECT_FALSE(store.recoveredFromDamage());
    EXPECT_EQ(store.getIntegerForKey("a"), 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, MalformedRowsAreSkippedAndTheRestIsKept) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(dbPath()));
        store.setIntegerForKey("good", 3);
        ASSERT_TRUE(store.flush());
    }
    // The rows are inserted through SQLite directly because the store's typed setters cannot
    // produce them: a type number that does not exist, a bool of 5, and a string row holding an
    // integer.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES('bad type', 99, 1);"
                           "INSERT INTO kv VALUES('bad bool', 0, 5);"
                           "INSERT INTO kv VALUES('bad string', 4, 12)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    KeyValueStore store;
    EXPECT_TRUE(store.open(dbPath()));
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.getIntegerForKey("good"), 3);
    // The three rows are reported together in one line, and they do not make the file count as
    // damaged as a whole: the good row stays.
    EXPECT_EQ(log.matching("skipped 3 malformed").size(), 1u);
}

TEST_F(KeyValueStoreTest, FolderThatCannotHoldAStoreIsReportedAndNothingIsMoved) {
    fs::create_directory(dbPath());  // a folder where the file should be
    KeyValueStore store;
    // A path that cannot be used is not damage, so nothing is renamed. The store still works in
    // memory: "x" can be set and read below, and only the flushes fail.
    EXPECT_FALSE(store.open(dbPath()));
    EXPECT_FALSE(store.recoveredFromDamage());
    EXPECT_EQ(log.matching("cannot be written").size(), 1u);
    EXPECT_TRUE(fs::is_directory(dbPath()));
    store.setIntegerForKey("x", 1);
    EXPECT_EQ(store.getIntegerForKey("x"), 1);
    EXPECT_FALSE(store.flush());
    store.setIntegerForKey("y", 2);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(log.matching("flush failed").size(), 1u) << "one line until a flush succeeds";
}

// Runs one role in a child, since mounts and file size limits would otherwise affect the test
// process itself. Success is exit status 0 and output starting with "ok"; status 3 means the
// machine does not allow the setup. A skip or a failed ASSERT returns only from this function, so
// the caller goes on after it.
void runDiskChild(const char* role, const std::string& arg, bool mayBeUnsupported) {
    test::ChildProcess child;
    ASSERT_TRUE(child.start(role, arg));
    // Reading to the end before waiting matters: a child with much to print would block on a full
    // pipe while the parent waited for its exit.
    std::string out = child.readRest();
    int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status)) << out;
    if (mayBeUnsupported && WEXITSTATUS(status) == 3)
        GTEST_SKIP() << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_EQ(out.rfind("ok", 0), 0u) << out;
}

// A full disk, made real by a 512 KiB tmpfs (in a private mount namespace), then the same with
// a file size limit (EFBIG instead of ENOSPC), which needs no privilege.
TEST_F(KeyValueStoreTest, FullDiskMakesFlushFailAndFreedSpaceSavesThePendingWrites) {
    // The variant that needs no privilege runs first and may not be skipped, so a machine that
    // refuses the tmpfs still tests a failing write.
    runDiskChild(test::kRoleFullDisk, dir.path() + "|rlimit", false);
    ScratchDir other;
    runDiskChild(test::kRoleFullDisk, other.path() + "|tmpfs", true);
}

// Root ignores file permissions, so the folder is made read-only with a read-only bind mount.
TEST_F(KeyValueStoreTest, ReadOnlyDiskKeepsTheValuesReadableAndMakesFlushFail) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(dbPath()));
        store.setIntegerForKey("kept", 42);
        ASSERT_TRUE(store.flush());
    }
    // Taken after the store is closed, so the comparison below sees just what the child did.
    // Neither a changed byte nor a file moved aside is acceptable on a disk that cannot be
    // written.
    std::string before = readFile(dbPath());
    runDiskChild(test::kRoleReadOnly, dir.path(), true);
    EXPECT_EQ(readFile(dbPath()), before);
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos);
    }
}

// Saves the keys the child expects, saved/0 = 4242 up to saved/39 = 4281. They are committed when
// the batch ends at the close of the function, just before the store itself is destroyed.
void writeSavedProgress(const std::string& path) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    KeyValueStore::Batch batch(store);
    for (int i = 0; i < test::kSavedKeys; ++i)
        store.setIntegerForKey(test::savedKey(i), test::savedValue(i));
}

// A writable store in a folder that is not: the saved progress shows, and once the folder is
// writable again the session's changes are saved on top of it.
TEST_F(KeyValueStoreTest, ReadOnlyFolderShowsTheSavedProgressAndWritesOnceItCan) {
    writeSavedProgress(dbPath());
    runDiskChild(test::kRoleReadOnlyFolder, dir.path(), true);
}

// A disk full before the store opens (0, 4 and 16 KiB free): the same, once space comes back.
TEST_F(KeyValueStoreTest, DiskFullAtStartShowsTheSavedProgressAndWritesOnceSpaceIsBack) {
    // Each amount gets its own folder and newly written progress, so what one child saves once it
    // has space cannot help the next. The progress is written here, before the child makes space
    // scarce.
    for (const char* freeKb : {"0", "4", "16"}) {
        SCOPED_TRACE(std::string(freeKb) + " KiB free");
        ScratchDir folder;
        writeSavedProgress(folder.file("ve_store.db"));
        runDiskChild(test::kRoleFullAtStart, folder.path() + "|" + freeKb, true);
    }
}

}  // namespace
}  // namespace ve

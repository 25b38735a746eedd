// The persistent key-value store: typed values under string keys in one SQLite database (WAL
// journal) in the app's writable folder, with durable flushes, atomic batches and recovery from
// an unreadable file. Every entry is also held in memory, so reads never touch the disk.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ve {

class KeyValueStore {
public:
    enum class Type { Bool = 0, Int = 1, Float = 2, Double = 3, String = 4 };
    using Value = std::variant<bool, int, float, double, std::string>;  // in Type order

    struct Entry {
        std::string key;
        Type type;
        Value value;
        // The value as text: "true"/"false", decimal integers, floats and doubles in the
        // shortest form that reads back to the same bits ("nan", "inf" and "-0" included).
        std::string text() const;
    };

    // Groups every write made while it lives into one atomic, durable commit at its end: after
    // a kill either all of them or none are on disk. flush() inside a batch commits nothing
    // and returns true; the batch's end does the commit. Batches nest; the outermost commits.
    // Writes made before the batch and not flushed yet join its commit.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store = KeyValueStore::getInstance());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends the batch now; returns what the commit returned (true for an inner batch).
        bool commit();

    private:
        KeyValueStore* store_;
        bool open_ = true;
    };

    static constexpr const char* kDefaultFileName = "ve_store.db";

    // The process-wide store. Created on first use and opened on
    // FileUtils::instance().getWritablePath() + kDefaultFileName.
    static KeyValueStore& getInstance();
    // Closes (flushing) and deletes the process-wide store; the next getInstance() opens a new
    // one in the writable folder of that moment. Tests call it between cases.
    static void destroyInstance();

    KeyValueStore() = default;
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (creating it when absent) the database at PATH, closing any open one first, and
    // loads every entry. A file that is not a database or is damaged is reported in one log
    // line, renamed to PATH.corrupt-N (with its -wal) and replaced by a fresh store. A file
    // that cannot be opened for writing (read-only folder or file, a disk full at start) is
    // read when possible and left alone, with one log line; the store then works in memory,
    // and each flush of a change tries to open it for writing again: once that works, the
    // session's changes are written over what the file holds. Returns true when writes can be
    // made durable.
    bool open(const std::string& path);
    // Commits what is pending (as flush does) and closes the database. Returns the flush result.
    bool close();
    bool isOpen() const;
    // True when open() found a damaged file and replaced it (until the next open()).
    bool recoveredFromDamage() const;
    const std::string& path() const { return path_; }

    // Typed reads; DEF when the key is missing. A key stored with another type converts:
    //  - to bool: numbers are true when non-zero; strings "true"/"false" (any case) or a number.
    //  - to int: bool is 0/1; floats and doubles truncate toward zero, clamped to the int range
    //    (NaN gives DEF); strings that are a whole decimal number, else DEF.
    //  - to float/double: bool is 0/1, ints convert, float<->double converts; strings that are
    //    a whole number in decimal or exponent form, else DEF.
    //  - to string: the Entry::text() form.
    bool getBoolForKey(const std::string& key, bool def = false) const;
    int getIntegerForKey(const std::string& key, int def = 0) const;
    float getFloatForKey(const std::string& key, float def = 0.0f) const;
    double getDoubleForKey(const std::string& key, double def = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& def = {}) const;
    bool hasKey(const std::string& key) const;

    // Writes. The value is visible to reads at once and written into the open transaction;
    // it is durable only after flush() (or the end of the enclosing batch). Writing the value
    // a key already holds, with the same type, writes nothing.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Makes every write so far durable (one COMMIT, fsynced: synchronous=FULL in WAL mode).
    // Returns false when that failed (read-only or full disk, no database), logging why once
    // until a flush succeeds again; the failed writes stay pending and are written again by
    // the next flush.
    bool flush();

    // Tests: called after each write that changes a key (a set or a delete), with the key, on
    // the writer's thread and outside the store's lock (a kill test stops the process there).
    using WriteHook = std::function<void(const std::string& key)>;
    void setWriteHook(WriteHook hook);

    // Every key with its type and value, sorted by key (byte order).
    std::vector<Entry> entries() const;

    void beginBatch();
    // Ends a batch; the outermost end commits and returns the flush result.
    bool endBatch();

    // Runs SQLite's full integrity check; "ok" when the file is sound, else the first problem.
    std::string integrityCheck();

private:
    enum class OpenResult { Ok, Damaged, Unwritable };

    void set(const std::string& key, Value value);
    void writeThrough(const std::string& key);
    bool writeRow(const std::string& key);
    // Every pending key in one go (a batch's end, or a commit starting over).
    bool writeRows();
    static void bindValue(sqlite3_stmt* s, int first, const std::string& key, const Value& v);
    bool commitPending();
    bool exec(const char* sql);
    OpenResult openDatabase(const std::string& path, std::string& why);
    OpenResult openReadOnly(const std::string& path, std::string& why);
    // After an open that could not write: opens path_ for writing again, keeping the session's
    // values; true when it could.
    bool reopenForWriting();
    int loadRows(std::string& why);
    void closeDatabase();
    void rollbackIfOpen();
    void logSqlError(const char* what);
    const Value* find(const std::string& key) const;

    mutable std::mutex mutex_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* upsertMany_ = nullptr;  // kRowsPerUpsert rows a statement
    sqlite3_stmt* erase_ = nullptr;
    bool recovered_ = false;
    // Inside reopenForWriting: what open() told once is not told again.
    bool reopening_ = false;
    // A write transaction is open on db_ (BEGIN IMMEDIATE, not yet committed).
    bool inTransaction_ = false;
    // A write into the open transaction failed, SQLite rolled it back, or a batch keeps its
    // rows for its end: the next commit starts over and writes every pending key.
    bool rewriteNeeded_ = false;
    // One log line per failure episode for write-through errors, and one for failed flushes
    // (until a flush succeeds again).
    bool writeErrorLogged_ = false;
    bool flushFailureLogged_ = false;
    int batchDepth_ = 0;
    WriteHook writeHook_;
    std::map<std::string, Value, std::less<>> values_;
    // Keys changed (set or deleted) since the last successful commit.
    std::set<std::string, std::less<>> pending_;
};

}  // namespace ve

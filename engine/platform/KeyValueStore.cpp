// The SQLite key-value store: an in-memory copy of every entry for reads, a write transaction
// that setters write into and flush() commits, and the open/recover sequence.
#include "engine/platform/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebStorage.h"
#endif

namespace ve {
namespace {

// Changes go first into values_, the map that answers the getters, and the changed key into
// pending_; outside a batch the row is also written at once into an open transaction. That
// transaction is committed by flush(), by close() or by the end of the outermost batch. A key
// leaves pending_ only after a successful commit or in close(), so a failed write can be redone
// from values_, where a pending key with no value means a delete. rewriteNeeded_ says the open
// transaction lacks some pending rows and must be replaced by a full rewrite. When opening fails,
// db_ stays null while reads and writes go on in memory, and a later commit tries to open the file
// again.
constexpr const char* kTag = "store";

// Storage: the value column holds an INTEGER for bools and ints, the IEEE bit pattern as an
// INTEGER for floats and doubles (REAL would turn NaN into NULL), and TEXT for strings.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kErase = "DELETE FROM kv WHERE key = ?1";
// A batch's rows go in groups of this many a statement: one statement's fixed cost (its run,
// its seek from the root) shared by the group.
constexpr int kRowsPerUpsert = 32;

// Bare question marks are numbered from left to right, so row r, counted from 0, takes parameters
// 3r+1 to 3r+3. writeRows() binds by that rule; 32 rows make 96 parameters.
std::string upsertManySql() {
    std::string sql = "INSERT INTO kv(key, type, value) VALUES";
    for (int i = 0; i < kRowsPerUpsert; ++i)
        sql += i == 0 ? "(?,?,?)" : ",(?,?,?)";
    return sql + " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
}

std::mutex instanceMutex;
std::unique_ptr<KeyValueStore> instance;

// lstat does not follow links, so a dangling symbolic link counts as existing and its name is not
// reused for a file moved aside. A failure of lstat for whatever reason counts as absent.
bool fileExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Damage of the file itself, as opposed to a folder or disk that refuses access.
bool isDamage(int rc) {
    // An extended code keeps its primary code in the low byte. SQLITE_IOERR_SHORT_READ (522) is
    // compared whole, because its low byte, 10, is shared by I/O errors that speak of the disk and
    // not of the content.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || rc == SQLITE_IOERR_SHORT_READ;
}

// A file SQLite opened read-write but then answers with a plain error ("unsupported file
// format", a kv table of another shape) holds content it cannot use: damage too, not a folder
// that refuses writes.
bool isDamagedContent(int rc, bool existed) {
    return isDamage(rc) || (existed && (rc & 0xff) == SQLITE_ERROR);
}

// SQLite's reports (an integrity check's above all) may span lines; a log line must not.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// A created or renamed file survives a power loss only once its folder is synced as well. This is
// best effort: a folder that cannot be opened is passed over. A bare file name has an empty parent
// path, hence the ".".
void syncFolderOf(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// openDatabase() turns both refusals into Damaged; they differ only in the reason that is logged.
enum class Header { Usable, NotADatabase, WriteRefused };

// What the first bytes say. Usable: an empty file (created by an open that was killed before
// its first commit) or SQLite's 16-byte header; unreadable files pass too, opening them reports
// why. A header naming a write version SQLite does not know (byte 18 above 2) opens read-only,
// so nothing could ever be saved into it.
Header readHeader(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Header::Usable;
    unsigned char head[20];
    ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n <= 0)
        return Header::Usable;
    // The text has 15 characters, and the 16th byte compared is its terminating zero, which
    // belongs to the header. The length test comes first, so a file of 1 to 15 bytes is refused
    // without looking at bytes that were never read.
    if (n < 16 || std::memcmp(head, "SQLite format 3", 16) != 0)
        return Header::NotADatabase;
    // Byte 18 was filled only if at least 19 bytes were read.
    if (n >= 19 && head[18] > 2)
        return Header::WriteRefused;
    return Header::Usable;
}

// Percent-escapes a path for a "file:" URI.
std::string uriEscaped(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned so that bytes above 127 index the hex table correctly. A space
    // becomes %20, and a question mark becomes %3F, which keeps it from starting the URI's query
    // part.
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Without a precision, to_chars gives the fewest digits that parse back to the same value,
// whatever the locale: 0.1f gives "0.1", not the longer digits of its double value.
template <typename T>
std::string shortest(T v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

// The number must fill the whole string: "12" passes, while "12px", " 12" and "+12" fail, as does
// a value outside T's range. Use the output only when this returns true, since "12px" may already
// have stored 12.
template <typename T>
bool parseWhole(const std::string& s, T& out) {
    if (s.empty())
        return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// The word must be given in lower case; only s is folded, and only for ASCII letters.
bool equalLower(const std::string& s, const char* word) {
    size_t n = std::strlen(word);
    if (s.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// Floats are compared by bits, so setting the same NaN again is no change, while going from 0.0 to
// -0.0 is one. A change of type alone also counts: int 1 and bool true differ.
bool sameValue(const KeyValueStore::Value& a, const KeyValueStore::Value& b) {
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

// The limits are tested before the cast because casting a double outside int's range is undefined.
// So 3e9 gives 2147483647, -3.9 gives -3, and NaN gives the default.
int toInt(double v, int def) {
    if (std::isnan(v))
        return def;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);  // truncates toward zero
}

// Returns false when the string has no numeric meaning.
bool stringToDouble(const std::string& s, double& out) {
    if (equalLower(s, "true")) {
        out = 1.0;
        return true;
    }
    if (equalLower(s, "false")) {
        out = 0.0;
        return true;
    }
    return parseWhole(s, out);
}

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The persistent flag tells SQLite that the statement will be kept and reused. On failure the
// result is null and the reason can still be read from the connection with sqlite3_errmsg.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return Statement(stmt);
}

// Runs a statement that returns one text row (pragmas) into OUT; returns the SQLite code.
int singleText(sqlite3* db, const char* sql, std::string& out) {
    // Only the first row is read, so a check that finds several problems reports one. A statement
    // that yields no row also returns SQLITE_OK and leaves the output string as it was.
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

// ---- Entry ----

std::string KeyValueStore::Entry::text() const {
    // The type must match the alternative held in value, or std::get throws. This file builds each
    // Entry with the type taken from the variant's index, which keeps the two in step.
    switch (type) {
        case Type::Bool:
            return std::get<bool>(value) ? "true" : "false";
        case Type::Int:
            return std::to_string(std::get<int>(value));
        case Type::Float:
            return shortest(std::get<float>(value));
        case Type::Double:
            return shortest(std::get<double>(value));
        case Type::String:
            return std::get<std::string>(value);
    }
    return {};
}

// ---- Batch ----

KeyValueStore::Batch::Batch(KeyValueStore& store) : store_(&store) {
    store_->beginBatch();
}

KeyValueStore::Batch::~Batch() {
    // A batch that was not committed by hand is committed here, with the result dropped; leaving
    // the scope does not undo its changes. Call commit() to learn whether they were saved.
    if (open_)
        store_->endBatch();
}

bool KeyValueStore::Batch::commit() {
    if (!open_)
        return true;
    // Cleared before the call so that the destructor cannot end the same batch twice and lower the
    // depth that belongs to an enclosing batch. A second commit() returns true whatever the first
    // one returned.
    open_ = false;
    return store_->endBatch();
}

// ---- process-wide instance ----

KeyValueStore& KeyValueStore::getInstance() {
    // The first call creates and opens the store under the lock, so threads racing here share one
    // instance. The result of open() is not passed on; after a failure the instance still works
    // from memory, and isOpen() tells.
    std::lock_guard lock(instanceMutex);
    if (!instance) {
        instance = std::make_unique<KeyValueStore>();
        instance->open(FileUtils::instance().getWritablePath() + kDefaultFileName);
    }
    return *instance;
}

// The store's destructor commits what is pending. References handed out by getInstance() dangle
// from here on, and the next getInstance() opens the file anew.
void KeyValueStore::destroyInstance() {
    std::lock_guard lock(instanceMutex);
    instance.reset();
}

KeyValueStore::~KeyValueStore() {
    close();
}

// ---- open / close ----

bool KeyValueStore::open(const std::string& path) {
    // close() takes mutex_ itself, so it must run before the lock below. It commits what an
    // earlier open left pending and resets the state.
    close();
    std::lock_guard lock(mutex_);
    path_ = path;
    recovered_ = false;
    std::string why;
    OpenResult result = openDatabase(path, why);
    if (result == OpenResult::Damaged) {
        closeDatabase();
        values_.clear();
        std::string aside = path + ".corrupt-";
        // Takes the first free number, so files set aside earlier are kept: with .corrupt-1 and
        // .corrupt-2 present, this one becomes .corrupt-3.
        int n = 1;
        while (fileExists(aside + std::to_string(n)))
            ++n;
        aside += std::to_string(n);
        // What still reads whole (a sound file SQLite will not write, say) moves on.
        std::string readWhy;
        // Unwritable is the good outcome here: openReadOnly() returns it after a successful read,
        // with the rows in values_. They are held apart because openDatabase() below loads the
        // fresh file into values_. The read must come before the rename, while the file still has
        // its old name.
        std::map<std::string, Value, std::less<>> salvaged;
        if (openReadOnly(path, readWhy) == OpenResult::Unwritable)
            salvaged.swap(values_);
        values_.clear();
        bool moved = ::rename(path.c_str(), aside.c_str()) == 0;
        // Saved at once, before another call can overwrite errno for the message below.
        int err = errno;
        if (moved) {
            // The WAL belongs to the damaged file; keep it beside it. The -shm is only an index.
            ::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
            ::unlink((path + "-shm").c_str());
            syncFolderOf(path);
            recovered_ = true;
            VE_LOGE(kTag,
                    "key-value store %s is unreadable (%s); moved it to %s and started a "
                    "fresh store%s",
                    path.c_str(), oneLine(why).c_str(), aside.c_str(),
                    salvaged.empty() ? "" : " with the entries that could still be read");
            result = openDatabase(path, why);
            if (result == OpenResult::Ok && !salvaged.empty()) {
                for (auto& [key, value] : salvaged) {
                    // Marking each key as pending makes commitPending() write it into the fresh
                    // file. If that commit fails, the keys stay pending and the next flush tries
                    // again.
                    pending_.insert(key);
                    values_.insert_or_assign(key, std::move(value));
                }
                if (!commitPending())
                    VE_LOGE(kTag, "key-value store %s: the entries read back could not be saved",
                            path.c_str());
            }
        } else {
            VE_LOGE(kTag,
                    "key-value store %s is unreadable (%s) and cannot be moved aside (%s); "
                    "nothing will be saved",
                    path.c_str(), oneLine(why).c_str(), std::strerror(err));
            return false;
        }
    }
    if (result != OpenResult::Ok) {
        // What is on disk is still shown (a read-only folder, a disk full at start): the
        // saved progress reads, and later flushes try to write again.
        values_.clear();
        std::string readWhy;
        size_t shown = 0;
        if (fileExists(path) && openReadOnly(path, readWhy) == OpenResult::Unwritable)
            shown = values_.size();
        else
            values_.clear();
        VE_LOGE(kTag,
                "key-value store %s cannot be written (%s); %zu saved entries shown read-only, "
                "changes kept in memory and written when a later flush can",
                path.c_str(), oneLine(why).c_str(), shown);
        // A false result does not end the store's use: path_ stays set and db_ null, which is the
        // state in which commitPending() tries reopenForWriting().
        return false;
    }
    return true;
}

// Called with mutex_ held, from commitPending(), when there is no connection. Disk and memory are
// merged: with a=1, b=2 on disk and a session that set a=5 and deleted b, the result is a=5
// without b. A damaged file is not moved aside here; the attempt just fails.
bool KeyValueStore::reopenForWriting() {
    if (path_.empty() || db_)
        return db_ != nullptr;
    std::map<std::string, Value, std::less<>> session;
    // openDatabase() loads the disk's rows into values_, so the session's entries wait outside and
    // are swapped back unchanged if it fails.
    session.swap(values_);
    std::string why;
    // Silences the warning about an empty file, which would otherwise come back with each attempt.
    reopening_ = true;
    OpenResult result = openDatabase(path_, why);
    reopening_ = false;
    if (result != OpenResult::Ok) {
        closeDatabase();
        values_.swap(session);
        return false;
    }
    // The rows on disk, with what this session changed on top.
    for (const std::string& key : pending_) {
        // A pending key missing from the session was deleted in it, so the row just loaded from
        // disk must go too.
        auto it = session.find(key);
        if (it == session.end())
            values_.erase(key);
        else
            values_.insert_or_assign(key, std::move(it->second));
    }
    // try_emplace leaves keys that are already there alone: the disk's row wins for a key the
    // session did not change, and the pending values placed above are not replaced by their
    // moved-from remains.
    for (auto& [key, value] : session)
        values_.try_emplace(key, std::move(value));
    // The new connection has no transaction holding these changes, so the commit that follows must
    // write each pending key.
    rewriteNeeded_ = true;
    VE_LOGI(kTag, "key-value store %s can be written again; saving %zu changes", path_.c_str(),
            pending_.size());
    return true;
}

// Expects db_ to be null. On Ok, db_ is open with its three write statements ready; with the other
// results it is closed again. values_ may hold rows even when the result is Unwritable, so callers
// clear or swap it themselves.
KeyValueStore::OpenResult KeyValueStore::openDatabase(const std::string& path, std::string& why) {
    // Asked before SQLite opens the file, because the open may create it. The answer decides later
    // whether a plain error can be blamed on old content and whether the folder needs syncing.
    bool existed = fileExists(path);
    struct stat st;
    if (existed && !reopening_ && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size == 0) {
        VE_LOGW(kTag,
                "key-value store %s is empty (0 bytes: a first open stopped before its first "
                "commit, or the file was emptied); starting a fresh store",
                path.c_str());
    }
    // SQLite takes a file shorter than a page for an empty database and would write over it.
    if (existed) {
        switch (readHeader(path)) {
            case Header::NotADatabase:
                why = "not an SQLite database";
                return OpenResult::Damaged;
            case Header::WriteRefused:
                why = "a file format SQLite will not write";
                return OpenResult::Damaged;
            case Header::Usable:
                break;
        }
    }
    // NOMUTEX turns off SQLite's own locking of the connection, so each use of db_ must hold
    // mutex_.
    int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails; it carries the message and
        // still has to be closed.
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        closeDatabase();
        return OpenResult::Unwritable;
    }
    // Without extended codes isDamage() would never see SQLITE_IOERR_SHORT_READ, only the general
    // I/O error.
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to 5000 ms for another connection's lock before giving up with SQLITE_BUSY. The
    // wait happens with mutex_ held, so readers wait as well.
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // SQLite falls back to a read-only handle when the file cannot be opened for writing.
    bool readOnly = sqlite3_db_readonly(db_, "main") != 0;

    auto fail = [&](int code) {
        // The message belongs to the handle, so it is copied before the handle is closed.
        why = sqlite3_errmsg(db_);
        closeDatabase();
        return isDamagedContent(code, existed) ? OpenResult::Damaged : OpenResult::Unwritable;
    };

    if (readOnly)
        return openReadOnly(path, why);

    // FULL: a COMMIT returns only once the WAL is fsynced. Checkpoints every 100 pages keep
    // the WAL small, so after the first round commits overwrite it in place (no size change
    // for fdatasync to journal).
    std::string mode;
    // SQLite answers with the mode now in force, which may be another one without any error. That
    // is tested only after the check and the load, so damage is reported ahead of a refused WAL.
    rc = singleText(db_, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK)
        return fail(rc);
    rc = sqlite3_exec(db_,
                      "PRAGMA synchronous=FULL; PRAGMA cell_size_check=ON; "
                      "PRAGMA wal_autocheckpoint=100; PRAGMA journal_size_limit=1048576",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    std::string check;
    rc = singleText(db_, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK)
        return fail(rc);
    if (check != "ok") {
        why = "damaged: " + check;
        closeDatabase();
        return OpenResult::Damaged;
    }
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    // The schema statement does nothing when some kv table exists, whatever its columns. If key,
    // type or value is missing, the SELECT in loadRows() fails with a plain error, which counts as
    // damage for a file that existed.
    rc = loadRows(why);
    if (rc != SQLITE_OK) {
        closeDatabase();
        return isDamagedContent(rc, existed) ? OpenResult::Damaged : OpenResult::Unwritable;
    }
    if (mode != "wal") {
        why = "journal mode " + mode;
        closeDatabase();
        return OpenResult::Unwritable;
    }
    // release() hands the raw pointers to the members; from then on closeDatabase() must finalize
    // them.
    upsert_ = prepare(db_, kUpsert).release();
    upsertMany_ = prepare(db_, upsertManySql().c_str()).release();
    erase_ = prepare(db_, kErase).release();
    if (!upsert_ || !upsertMany_ || !erase_) {
        why = sqlite3_errmsg(db_);
        closeDatabase();
        return OpenResult::Unwritable;
    }
    // The new file's folder entry must survive a power loss too.
    if (!existed)
        syncFolderOf(path);
    return OpenResult::Ok;
}

// Does not return Ok: Unwritable covers both a successful read and a file that could not be read,
// and the contents of values_ tell them apart. Damaged means the content itself is bad. The
// connection is closed on each way out.
KeyValueStore::OpenResult KeyValueStore::openReadOnly(const std::string& path, std::string& why) {
    // Read what is there so the game keeps its progress; nothing can be made durable. A WAL
    // database needs its -shm index to be read; when that cannot be created either, the file
    // is read as immutable (which ignores a WAL left by a crash).
    for (bool immutable : {false, true}) {
        // Drops the writable handle that openDatabase() may still hold on the first pass, and the
        // failed one on the second.
        closeDatabase();
        // The immutable option can only be given in a URI, hence the escaping: "/a b.db" becomes
        // "file:/a%20b.db?immutable=1".
        std::string name = immutable ? "file:" + uriEscaped(path) + "?immutable=1" : path;
        int rc =
            sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            std::string check;
            rc = singleText(db_, "PRAGMA quick_check", check);
            if (rc == SQLITE_OK && check != "ok") {
                why = "damaged: " + check;
                closeDatabase();
                return OpenResult::Damaged;
            }
            if (rc == SQLITE_OK)
                rc = loadRows(why);
        }
        // Success and damage both settle the matter. Other errors, such as a missing -shm that
        // cannot be created, go on to the immutable attempt.
        if (rc == SQLITE_OK || isDamage(rc)) {
            closeDatabase();
            if (rc != SQLITE_OK)
                return OpenResult::Damaged;
            why = "the file or its folder is read-only";
            return OpenResult::Unwritable;
        }
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    }
    closeDatabase();
    return OpenResult::Unwritable;
}

// Adds to values_ without clearing it first, so callers start with an empty map. On an error the
// map is emptied, so a partial read is never taken for the whole store.
int KeyValueStore::loadRows(std::string& why) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return rc;
    }
    int skipped = 0;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = stmt.get();
        // SQLite does not enforce the declared column types, so each row's actual types are
        // checked before use. A bad row is skipped and does not fail the load.
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT ||
            sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
            ++skipped;
            continue;
        }
        // Text first, then its length, as SQLite asks.
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        // The stored number is the index of the variant's alternative, as bindValue() writes it.
        // Reordering Type or the alternatives of Value would misread existing files.
        int64_t type = sqlite3_column_int64(s, 1);
        int valueType = sqlite3_column_type(s, 2);
        bool isInt = valueType == SQLITE_INTEGER;
        int64_t n = isInt ? sqlite3_column_int64(s, 2) : 0;
        Value v;
        if (type == static_cast<int>(Type::Bool) && isInt && (n == 0 || n == 1)) {
            v = n != 0;
        } else if (type == static_cast<int>(Type::Int) && isInt &&
                   n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            v = static_cast<int>(n);
        } else if (type == static_cast<int>(Type::Float) && isInt && n >= 0 &&
                   n <= std::numeric_limits<uint32_t>::max()) {
            // The bits are stored as an unsigned 32-bit number: 1.0f is 1065353216 and -1.0f is
            // 3212836864, which is above int's maximum. The range test therefore uses uint32_t's
            // limits.
            v = std::bit_cast<float>(static_cast<uint32_t>(n));
        } else if (type == static_cast<int>(Type::Double) && isInt) {
            // No range test is needed, as each 64-bit pattern is some double; those with the sign
            // bit set are stored as negative integers.
            v = std::bit_cast<double>(n);
        } else if (type == static_cast<int>(Type::String) && valueType == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            v = std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 2)));
        } else {
            // The skipped row stays in the file. Setting its key again replaces it through the
            // upsert.
            ++skipped;
            continue;
        }
        values_.insert_or_assign(std::move(key), std::move(v));
    }
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        values_.clear();
        return rc;
    }
    if (skipped > 0) {
        VE_LOGW(kTag, "key-value store %s: skipped %d malformed entries", path_.c_str(), skipped);
    }
    return SQLITE_OK;
}

// Commits even in the middle of a batch. When it returns false the unsaved changes are gone,
// because memory is cleared regardless. path_ is kept, so a set followed by a flush after close()
// opens the file again.
bool KeyValueStore::close() {
    std::lock_guard lock(mutex_);
    bool ok = true;
    if (!pending_.empty())
        ok = commitPending();
    closeDatabase();
    values_.clear();
    pending_.clear();
    batchDepth_ = 0;
    rewriteNeeded_ = false;
    writeErrorLogged_ = false;
    flushFailureLogged_ = false;
    return ok;
}

// Leaves values_ and pending_ alone, so rows written but not committed can be written again later.
// Does nothing without a connection.
void KeyValueStore::closeDatabase() {
    if (!db_)
        return;
    rollbackIfOpen();
    // sqlite3_close refuses to close a connection that still has statements, so they are finalized
    // first. Finalizing a null pointer does nothing, which covers an open that stopped before they
    // were prepared.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(upsertMany_);
    sqlite3_finalize(erase_);
    upsert_ = upsertMany_ = erase_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
    inTransaction_ = false;
}

// True only with a writable connection; entries shown from a read-only file leave this false.
bool KeyValueStore::isOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

bool KeyValueStore::recoveredFromDamage() const {
    std::lock_guard lock(mutex_);
    return recovered_;
}

// ---- reads ----

const KeyValueStore::Value* KeyValueStore::find(const std::string& key) const {
    // The caller must hold mutex_ and keep holding it while using the pointer, since a later set
    // or delete may change or free the entry.
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool KeyValueStore::hasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return find(key) != nullptr;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool def) const {
    std::lock_guard lock(mutex_);
    const Value* v = find(key);
    if (!v)
        return def;
    if (auto* b = std::get_if<bool>(v))
        return *b;
    if (auto* i = std::get_if<int>(v))
        return *i != 0;
    if (auto* f = std::get_if<float>(v))
        return *f != 0.0f;
    if (auto* d = std::get_if<double>(v))
        return *d != 0.0;
    // Text counts as its number or as the words true and false: "0" gives false, "2" gives true,
    // and "yes" gives the default.
    double parsed;
    return stringToDouble(std::get<std::string>(*v), parsed) ? parsed != 0.0 : def;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int def) const {
    std::lock_guard lock(mutex_);
    const Value* v = find(key);
    if (!v)
        return def;
    if (auto* b = std::get_if<bool>(v))
        return *b ? 1 : 0;
    if (auto* i = std::get_if<int>(v))
        return *i;
    if (auto* f = std::get_if<float>(v))
        return toInt(*f, def);
    if (auto* d = std::get_if<double>(v))
        return toInt(*d, def);
    const std::string& s = std::get<std::string>(*v);
    // Text must be a whole int: "42" gives 42, but "3.7" and "3000000000" give the default. Stored
    // floats and doubles behave otherwise, being truncated and clamped by toInt().
    int parsed;
    if (parseWhole(s, parsed))
        return parsed;
    if (equalLower(s, "true"))
        return 1;
    if (equalLower(s, "false"))
        return 0;
    return def;
}

float KeyValueStore::getFloatForKey(const std::string& key, float def) const {
    std::lock_guard lock(mutex_);
    const Value* v = find(key);
    if (!v)
        return def;
    if (auto* b = std::get_if<bool>(v))
        return *b ? 1.0f : 0.0f;
    if (auto* i = std::get_if<int>(v))
        return static_cast<float>(*i);
    if (auto* f = std::get_if<float>(v))
        return *f;
    if (auto* d = std::get_if<double>(v))
        return static_cast<float>(*d);
    const std::string& s = std::get<std::string>(*v);
    // Parsed straight to float, so text made from a float gives back the same float with no second
    // rounding through double. The double route below serves the words true and false.
    float parsed;
    if (parseWhole(s, parsed))
        return parsed;
    double word;
    return stringToDouble(s, word) ? static_cast<float>(word) : def;
}

double KeyValueStore::getDoubleForKey(const std::string& key, double def) const {
    std::lock_guard lock(mutex_);
    const Value* v = find(key);
    if (!v)
        return def;
    if (auto* b = std::get_if<bool>(v))
        return *b ? 1.0 : 0.0;
    if (auto* i = std::get_if<int>(v))
        return *i;
    // The widening is exact and shows the float's rounding: a stored 0.1f reads as about
    // 0.100000001490116, while getStringForKey() gives "0.1".
    if (auto* f = std::get_if<float>(v))
        return *f;
    if (auto* d = std::get_if<double>(v))
        return *d;
    double parsed;
    return stringToDouble(std::get<std::string>(*v), parsed) ? parsed : def;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end())
        return def;
    // A value of another type is converted to text and not refused: a stored true gives "true".
    // The default is used only when the key is absent.
    Entry e{it->first, static_cast<Type>(it->second.index()), it->second};
    return e.text();
}

// Returns copies in key order, so the caller can go through them without the lock while the store
// changes.
std::vector<KeyValueStore::Entry> KeyValueStore::entries() const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        out.push_back(Entry{key, static_cast<Type>(value.index()), value});
    }
    return out;
}

// ---- writes ----

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    set(key, value);
}
void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    set(key, value);
}
void KeyValueStore::setFloatForKey(const std::string& key, float value) {
    set(key, value);
}
void KeyValueStore::setDoubleForKey(const std::string& key, double value) {
    set(key, value);
}
void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    set(key, value);
}

// The alternative held by value becomes the stored type, so setting an int over a float changes
// the type on disk. An equal value returns early, with no write and no hook call.
void KeyValueStore::set(const std::string& key, Value value) {
    WriteHook hook;
    {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        if (it != values_.end()) {
            if (sameValue(it->second, value))
                return;
            it->second = std::move(value);
        } else {
            values_.emplace(key, std::move(value));
        }
        writeThrough(key);
        // Copied under the lock and called after it is released, so the hook may call back into
        // the store. It runs for each change made in memory, even when the row could not be
        // written.
        hook = writeHook_;
    }
    if (hook)
        hook(key);
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
    WriteHook hook;
    {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        if (it == values_.end())
            return;
        // Erased before writeThrough(), because writeRow() takes a key missing from values_ as a
        // delete. Deleting an absent key returned above, without a write or a hook call.
        values_.erase(it);
        writeThrough(key);
        hook = writeHook_;
    }
    if (hook)
        hook(key);
}

// A set or delete running on another thread may still call the previous hook once after this
// returns, from the copy it took. An empty hook turns the calls off.
void KeyValueStore::setWriteHook(WriteHook hook) {
    std::lock_guard lock(mutex_);
    writeHook_ = std::move(hook);
}

void KeyValueStore::writeThrough(const std::string& key) {
    // Recorded before anything can fail, so a later commit knows about the key in every case.
    // values_ must already hold the new state. If a transaction was open when a batch began, the
    // batch's rows still go straight into it.
    pending_.insert(key);
    // Inside a batch the rows wait for its end, which writes them together (writeRows): a
    // key set many times is written once, the rest in multi-row statements.
    if (batchDepth_ > 0 && !inTransaction_)
        rewriteNeeded_ = true;
    if (!db_ || rewriteNeeded_)
        return;  // the next commit writes every pending key
    if (!inTransaction_) {
        // IMMEDIATE takes the write lock now, so a lock held by another connection shows up here
        // and not at a later row.
        if (!exec("BEGIN IMMEDIATE")) {
            rewriteNeeded_ = true;
            return;
        }
        inTransaction_ = true;
    }
    // After one failed row the transaction is incomplete. The flag stops further writes into it
    // and makes the commit start over with all pending keys.
    if (!writeRow(key))
        rewriteNeeded_ = true;
}

// Fills parameters first to first+2. SQLITE_STATIC means SQLite keeps the pointers without
// copying, so key and v must stay unchanged until the statement has run and its bindings are
// cleared.
void KeyValueStore::bindValue(sqlite3_stmt* s, int first, const std::string& key, const Value& v) {
    sqlite3_bind_text64(s, first, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(s, first + 1, static_cast<int>(v.index()));
    if (auto* b = std::get_if<bool>(&v)) {
        sqlite3_bind_int(s, first + 2, *b ? 1 : 0);
    } else if (auto* i = std::get_if<int>(&v)) {
        sqlite3_bind_int(s, first + 2, *i);
    } else if (auto* f = std::get_if<float>(&v)) {
        // Passing through uint32_t keeps the number non-negative for negative floats, as
        // loadRows() requires.
        sqlite3_bind_int64(s, first + 2, std::bit_cast<uint32_t>(*f));
    } else if (auto* d = std::get_if<double>(&v)) {
        sqlite3_bind_int64(s, first + 2, std::bit_cast<int64_t>(*d));
    } else {
        const std::string& str = std::get<std::string>(v);
        sqlite3_bind_text64(s, first + 2, str.data(), str.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
}

// Whether the key is in values_ decides between upsert and delete. Deleting a key that never
// reached the disk changes no row and still succeeds.
bool KeyValueStore::writeRow(const std::string& key) {
    auto it = values_.find(key);
    sqlite3_stmt* s = it == values_.end() ? erase_ : upsert_;
    if (it != values_.end())
        bindValue(s, 1, key, it->second);
    else
        sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    int rc = sqlite3_step(s);
    // Reset makes the statement ready for the next row, and clearing drops the pointers into the
    // key and value, which may not live on.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        // Logged once, then silent until a commit succeeds or the store is closed, so a full disk
        // does not fill the log.
        if (!writeErrorLogged_) {
            writeErrorLogged_ = true;
            logSqlError("cannot write");
        }
        return false;
    }
    return true;
}

// Needs an open transaction. With 70 values to store, two groups of 32 run as single statements
// and the last 6 go through writeRow(). The first failure stops the work, and commitPending()
// rolls back what was written.
bool KeyValueStore::writeRows() {
    sqlite3_stmt* s = upsertMany_;
    int rows = 0;
    auto runGroup = [&] {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        rows = 0;
        if (rc == SQLITE_DONE)
            return true;
        if (!writeErrorLogged_) {
            writeErrorLogged_ = true;
            logSqlError("cannot write");
        }
        return false;
    };
    // Keys in order (the set's), so the groups' seeks walk the tree forwards. A group that is
    // not full, and every delete, goes one row at a time.
    std::vector<const std::string*> tail;
    for (const std::string& key : pending_) {
        auto it = values_.find(key);
        if (it == values_.end()) {
            if (!writeRow(key))
                return false;
            continue;
        }
        // Remembers the keys bound so far, in case the group never fills. The pointers stay valid
        // because pending_ is not changed in this loop.
        tail.push_back(&key);
        // Row 0 binds parameters 1 to 3, and row 31 binds 94 to 96.
        bindValue(s, rows * 3 + 1, key, it->second);
        if (++rows == kRowsPerUpsert) {
            tail.clear();
            if (!runGroup())
                return false;
        }
    }
    if (rows > 0) {
        // A group that is not full cannot run: its unbound parameters would be NULL, which the NOT
        // NULL columns reject. Its bindings are dropped and its rows are written singly.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        for (const std::string* key : tail) {
            if (!writeRow(*key))
                return false;
        }
    }
    return true;
}

bool KeyValueStore::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    if (!writeErrorLogged_) {
        writeErrorLogged_ = true;
        logSqlError(sql);
    }
    return false;
}

void KeyValueStore::rollbackIfOpen() {
    // Asks SQLite and not inTransaction_, because SQLite may already have ended the transaction
    // after an error, and a ROLLBACK without one is itself an error.
    if (db_ && !sqlite3_get_autocommit(db_)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    inTransaction_ = false;
}

// Needs an open connection and must come before another SQLite call replaces the message.
void KeyValueStore::logSqlError(const char* what) {
    VE_LOGE(kTag, "key-value store %s: %s: %s", path_.c_str(), what,
            oneLine(sqlite3_errmsg(db_)).c_str());
}

bool KeyValueStore::flush() {
    std::lock_guard lock(mutex_);
    // True here means only that the flush was left to the batch; nothing has reached the disk yet.
    if (batchDepth_ > 0)
        return true;  // the batch's end commits
    return commitPending();
}

// The caller holds mutex_. Normally the rows are already in the open transaction and only COMMIT
// remains; otherwise the transaction is replaced and each pending key is written again from
// values_.
bool KeyValueStore::commitPending() {
    if (pending_.empty())
        return true;
    if (!db_ && !reopenForWriting()) {
        if (!flushFailureLogged_) {
            flushFailureLogged_ = true;
            VE_LOGE(kTag,
                    "key-value store %s: flush failed: no writable database (%zu changes "
                    "not saved)",
                    path_.c_str(), pending_.size());
        }
        return false;
    }
    // SQLite rolls a transaction back by itself after some errors (a full disk, I/O errors).
    if (inTransaction_ && sqlite3_get_autocommit(db_)) {
        inTransaction_ = false;
        // The rows written into that transaction went with it, but pending_ still names them.
        rewriteNeeded_ = true;
    }
    bool ok = true;
    if (rewriteNeeded_ || !inTransaction_) {
        // Drops a partly written transaction, since BEGIN would fail inside it. Nothing is lost,
        // as the rows can be made again from values_.
        rollbackIfOpen();
        ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        inTransaction_ = ok;
        ok = ok && writeRows();
    }
    // With synchronous=FULL in WAL mode, COMMIT returns once the WAL is fsynced.
    ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        if (!flushFailureLogged_) {
            flushFailureLogged_ = true;
            VE_LOGE(kTag, "key-value store %s: flush failed (%zu changes not saved): %s",
                    path_.c_str(), pending_.size(), oneLine(sqlite3_errmsg(db_)).c_str());
        }
        // Rolled back only after the message was logged, because a successful ROLLBACK would
        // replace it. pending_ stays as it is, so the next flush tries the same changes again.
        rollbackIfOpen();
        rewriteNeeded_ = true;
        return false;
    }
    inTransaction_ = false;
    rewriteNeeded_ = false;
    // Clearing both flags lets a new failure after this success be logged again.
    writeErrorLogged_ = false;
    flushFailureLogged_ = false;
    pending_.clear();
#ifdef __EMSCRIPTEN__
    web::persistWritableFolder();
#endif
    return true;
}

void KeyValueStore::beginBatch() {
    std::lock_guard lock(mutex_);
    // Batches nest by counting, and only the end of the outermost one commits.
    ++batchDepth_;
}

bool KeyValueStore::endBatch() {
    std::lock_guard lock(mutex_);
    // Reached, for example, when close() reset the depth while a Batch object was still alive.
    if (batchDepth_ == 0) {
        VE_LOGW(kTag, "endBatch without beginBatch");
        return false;
    }
    // The end of an inner batch returns true without writing anything; only the outermost end
    // reports whether the changes were saved.
    if (--batchDepth_ > 0)
        return true;
    return commitPending();
}

// Returns "ok" or the first problem found, and "not open" when there is no writable connection. It
// holds mutex_ throughout, so reads and writes wait, and it sees rows not yet committed because it
// uses the same connection.
std::string KeyValueStore::integrityCheck() {
    std::lock_guard lock(mutex_);
    if (!db_)
        return "not open";
    std::string result;
    int rc = singleText(db_, "PRAGMA integrity_check", result);
    return rc == SQLITE_OK ? result : std::string(sqlite3_errmsg(db_));
}

}  // namespace ve

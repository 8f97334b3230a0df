#include "platform/engine/PrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>

#include "platform/engine/Assert.h"
#include "platform/engine/Log.h"

namespace kb {
namespace {

constexpr const char* kMemory = ":memory:";

// One prepared statement, finalized with its owner.
class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const char* sql) {
    if (prepare(db, sql) != SQLITE_OK) {
      std::string message = std::string(sql) + ": " + sqlite3_errmsg(db);
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
      throw PrefStoreError(message);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&& other) noexcept {
    std::swap(stmt_, other.stmt_);
    return *this;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  // Non-throwing form: the SQLite result code.
  int prepare(sqlite3* db, const char* sql) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    return sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool is_corruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool file_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string utc_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Companions SQLite keeps beside a database; they belong to it and travel with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool same_value(const PrefStore::Kind kind, int32_t i, float f, int32_t oi, float of) {
  if (kind == PrefStore::Kind::Int) return i == oi;
  return std::bit_cast<uint32_t>(f) == std::bit_cast<uint32_t>(of);
}

// A float row holds a widened float32; a finite value past the float range (written by another
// tool) would read as infinity.
bool fits_float(double d) {
  return std::isinf(d) || std::fabs(d) <= std::numeric_limits<float>::max();
}

const char* kind_name(PrefStore::Kind kind) {
  return kind == PrefStore::Kind::Int ? "an int" : "a float";
}

}  // namespace

// The connection and the writer thread's own state. Touched by the constructor and destructor
// on the main thread, and in between only by the writer thread.
struct PrefStore::Db {
  sqlite3* db = nullptr;
  Statement upsert, begin, commit, rollback;
  Map pending;  // writes of failed commits, retried with the next attempt
  uint64_t pending_seq = 0;
  uint64_t failures_in_row = 0;

  ~Db() {
    upsert = {};
    begin = {};
    commit = {};
    rollback = {};
    // The last connection to close checkpoints the journal into the file and removes it.
    if (db) sqlite3_close_v2(db);
  }

  std::string error() const { return sqlite3_errmsg(db); }

  // Runs a statement without parameters or rows.
  void exec(const char* sql) {
    Statement s(db, sql);
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) throw PrefStoreError(std::string(sql) + ": " + error());
  }

  // Prepares a query of the load. Corruption fails; other failures throw.
  Status prepare(const char* sql, Statement& out, const std::string& path) {
    int r = out.prepare(db, sql);
    if (r == SQLITE_OK) return {};
    return failed_read(r, path);
  }

  // Runs a query of the load to its end, each row to on_row. Corruption fails; other failures
  // throw.
  template <class F>
  Status run(const Statement& s, const std::string& path, F&& on_row) {
    int r;
    while ((r = sqlite3_step(s.get())) == SQLITE_ROW) on_row(s.get());
    if (r == SQLITE_DONE) return {};
    return failed_read(r, path);
  }

  Status failed_read(int rc, const std::string& path) const {
    if (is_corruption(rc)) return Status::failure(error());
    throw PrefStoreError("cannot read the save file " + path + ": " + error());
  }

  bool step_done(const Statement& s) {
    int rc = sqlite3_step(s.get());
    sqlite3_reset(s.get());
    return rc == SQLITE_DONE;
  }
};

PrefStore::PrefStore(std::string path) : path_(std::move(path)) {
  try {
    if (path_ != kMemory) lock_file();
    open_database();
    start_writer();
  } catch (...) {
    db_.reset();
    if (lock_fd_ >= 0) ::close(lock_fd_);
    throw;
  }
}

PrefStore::~PrefStore() {
  end_frame();  // writes made after the last frame are saved too
  stop_writer();
  db_.reset();
  if (lock_fd_ >= 0) ::close(lock_fd_);  // releases the lock
}

void PrefStore::open_database() {
  if (Status loaded = try_load(); !loaded.ok()) {
    move_aside(loaded.message());
    values_.clear();
    if (!try_load().ok()) throw PrefStoreError("cannot start a new save file at " + path_);
  }
  create_schema();
}

// Opens the file and loads every row. Fails when the file is not a valid store (it is then left
// exactly as found); throws when the file cannot be used for another reason (no permission, I/O
// error), which must not cost the player the save.
Status PrefStore::try_load() {
  if (Status s = check_header(); !s.ok()) return s;
  open_connection();
  if (Status s = check_integrity(); !s.ok()) return s;
  bool empty = false;
  if (Status s = check_schema(empty); !s.ok() || empty) return s;
  return load_rows();
}

// A file that does not even start like a database is refused before SQLite opens it, so SQLite
// never touches the journal files beside it.
Status PrefStore::check_header() const {
  if (path_ == kMemory) return {};
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char header[16] = {};
  ssize_t got = ::read(fd, header, sizeof header);
  ::close(fd);
  if (got > 0 && (got < 16 || std::memcmp(header, "SQLite format 3", 16) != 0))
    return Status::failure("it is not an SQLite database");
  return {};
}

void PrefStore::open_connection() {
  db_ = std::make_unique<Db>();
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_->db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db_->db ? db_->error() : sqlite3_errstr(rc);
    throw PrefStoreError("cannot open the save file " + path_ + ": " + message);
  }
  // Until the file is known to be good, closing must not checkpoint into it or drop its journal.
  sqlite3_db_config(db_->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db_->db, 2000);
}

Status PrefStore::check_integrity() {
  Statement check;
  if (Status s = db_->prepare("PRAGMA integrity_check", check, path_); !s.ok()) return s;
  std::string verdict;
  Status done = db_->run(check, path_, [&](sqlite3_stmt* s) {
    if (verdict.empty()) verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  });
  if (!done.ok()) return done;
  if (verdict != "ok") return Status::failure("integrity check: " + verdict);
  return {};
}

// A database with no table at all holds nothing: a new store killed before its first commit.
Status PrefStore::check_schema(bool& empty) {
  Statement tables;
  if (Status s = db_->prepare("SELECT name FROM sqlite_schema WHERE type = 'table'", tables, path_);
      !s.ok()) {
    return s;
  }
  bool any_table = false, has_prefs = false;
  Status listed = db_->run(tables, path_, [&](sqlite3_stmt* s) {
    std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    any_table = true;
    if (sqlite3_stricmp(name.c_str(), "prefs") == 0) has_prefs = true;
  });
  if (!listed.ok()) return listed;
  empty = !any_table;
  if (empty) return {};
  if (!has_prefs) return Status::failure("it has no prefs table");

  Statement columns;
  if (Status s = db_->prepare("PRAGMA table_info(prefs)", columns, path_); !s.ok()) return s;
  int seen = 0;
  bool key_ok = false, kind_ok = false, value_ok = false;
  Status read = db_->run(columns, path_, [&](sqlite3_stmt* s) {
    std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    const unsigned char* type = sqlite3_column_text(s, 2);
    int pk = sqlite3_column_int(s, 5);
    ++seen;
    if (sqlite3_stricmp(name.c_str(), "key") == 0) {
      key_ok = pk == 1 && type && sqlite3_stricmp(reinterpret_cast<const char*>(type), "TEXT") == 0;
    } else if (sqlite3_stricmp(name.c_str(), "kind") == 0) {
      kind_ok = true;
    } else if (sqlite3_stricmp(name.c_str(), "value") == 0) {
      value_ok = true;
    }
  });
  if (!read.ok()) return read;
  if (seen != 3 || !key_ok || !kind_ok || !value_ok) {
    return Status::failure(
        "the prefs table has other columns than key TEXT PRIMARY KEY, kind, value");
  }
  return {};
}

Status PrefStore::load_rows() {
  Statement rows;
  if (Status s = db_->prepare("SELECT key, kind, value FROM prefs", rows, path_); !s.ok()) return s;
  Map loaded;
  Status read = db_->run(rows, path_, [&](sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
      kb::log::warning("save file " + path_ + ": ignored a row whose key is not text");
      return;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    int value_type = sqlite3_column_type(s, 2);
    int64_t kind = sqlite3_column_type(s, 1) == SQLITE_INTEGER ? sqlite3_column_int64(s, 1) : -1;
    Value v;
    if (kind == 0 && value_type == SQLITE_INTEGER && sqlite3_column_int64(s, 2) >= INT32_MIN &&
        sqlite3_column_int64(s, 2) <= INT32_MAX) {
      v.kind = Kind::Int;
      v.i = static_cast<int32_t>(sqlite3_column_int64(s, 2));
    } else if (kind == 1 && (value_type == SQLITE_FLOAT || value_type == SQLITE_INTEGER) &&
               fits_float(sqlite3_column_double(s, 2))) {
      v.kind = Kind::Float;
      v.f = static_cast<float>(sqlite3_column_double(s, 2));
    } else {
      // One unreadable row is not worth the rest of the save: it reads 0 until written again.
      kb::log::warning("save file " + path_ + ": ignored the unreadable value of key \"" + key +
                       "\"");
      return;
    }
    loaded.emplace(std::move(key), v);
  });
  if (!read.ok()) return read;
  values_ = std::move(loaded);
  return {};
}

// Moves the file that is not a store, with its companions, to <path>.corrupt-<UTC time>.
void PrefStore::move_aside(const std::string& reason) {
  db_.reset();
  std::string stamp = utc_stamp();
  std::string target = path_ + ".corrupt-" + stamp;
  for (int n = 2; file_exists(target) || file_exists(target + "-wal") ||
                  file_exists(target + "-shm") || file_exists(target + "-journal");
       ++n) {
    target = path_ + ".corrupt-" + stamp + "-" + std::to_string(n);
  }
  if (::rename(path_.c_str(), target.c_str()) != 0) {
    throw PrefStoreError("the save file " + path_ +
                         " is not a valid store and cannot be moved to " + target + ": " +
                         std::strerror(errno));
  }
  for (const char* suffix : kCompanions) {
    std::string from = path_ + suffix;
    if (file_exists(from) && ::rename(from.c_str(), (target + suffix).c_str()) != 0) {
      throw PrefStoreError("cannot move " + from + " beside " + target + ": " +
                           std::strerror(errno));
    }
  }
  moved_aside_ = target;
  // The lock went with the moved file: the new one at the same name is locked before use.
  lock_file();
  kb::log::error("the save file " + path_ + " is not a valid store (" + reason + "); moved it to " +
                 target + " and started an empty store");
}

void PrefStore::create_schema() {
  Db& d = *db_;
  {
    std::string wanted = journal_mode();
    Statement mode(d.db, ("PRAGMA journal_mode=" + wanted).c_str());
    std::string got;
    if (sqlite3_step(mode.get()) == SQLITE_ROW) {
      got = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    }
    // In another journal mode (a file system without shared memory has no WAL) commits stay
    // atomic, only slower.
    if (got != wanted && path_ != kMemory) {
      kb::log::warning("the save file " + path_ + " cannot use journal mode " + wanted +
                       "; journal mode " + (got.empty() ? d.error() : got));
    }
  }
  d.exec("PRAGMA synchronous=NORMAL");
  d.exec(
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value NOT "
      "NULL)");
  sqlite3_db_config(d.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  d.upsert =
      Statement(d.db,
                "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  d.begin = Statement(d.db, "BEGIN IMMEDIATE");
  d.commit = Statement(d.db, "COMMIT");
  d.rollback = Statement(d.db, "ROLLBACK");
}

const PrefStore::Value* PrefStore::find_as(std::string_view key, Kind kind) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if (it->second.kind != kind) {
    if (warned_.emplace(key).second) {
      kb::log::warning("pref \"" + std::string(key) + "\" holds " + kind_name(it->second.kind) +
                       " but was read as " + kind_name(kind) + "; it reads 0");
    }
    return nullptr;
  }
  return &it->second;
}

int32_t PrefStore::get_int(std::string_view key) const {
  const Value* v = find_as(key, Kind::Int);
  return v ? v->i : 0;
}

float PrefStore::get_float(std::string_view key) const {
  const Value* v = find_as(key, Kind::Float);
  return v ? v->f : 0.0f;
}

void PrefStore::set_int(std::string_view key, int32_t value) {
  KB_ASSERT_MAIN_THREAD();
  Value v;
  v.kind = Kind::Int;
  v.i = value;
  set_value(key, v);
}

void PrefStore::set_float(std::string_view key, float value) {
  KB_ASSERT_MAIN_THREAD();
  // SQLite stores NaN as NULL, which the table refuses: a NaN would block every later commit.
  if (std::isnan(value)) {
    // Once per key; the prefix keeps these apart from the type warnings.
    if (warned_.emplace("\x01nan:" + std::string(key)).second) {
      kb::log::warning("pref \"" + std::string(key) + "\": refused a NaN write");
    }
    return;
  }
  Value v;
  v.kind = Kind::Float;
  v.f = value;
  set_value(key, v);
}

// Each key holds one type. The game never mixes them, so a write of the other type replaces the
// kind with the value: the store holds whatever was written last, as the game asked.
void PrefStore::set_value(std::string_view key, const Value& value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), value).first;
  } else {
    Value& old = it->second;
    if (old.kind == value.kind && same_value(value.kind, value.i, value.f, old.i, old.f)) return;
    old.kind = value.kind;
    old.i = value.i;
    old.f = value.f;
  }
  if (!it->second.dirty) {
    it->second.dirty = true;
    dirty_.push_back(it);
  }
}

std::optional<PrefStore::Kind> PrefStore::kind_of(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second.kind;
}

std::vector<PrefStore::Entry> PrefStore::dump() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, v] : values_) {
    out.push_back({key, v.kind, v.kind == Kind::Int ? double(v.i) : double(v.f)});
  }
  return out;
}

void PrefStore::end_frame(uint64_t frame) {
  KB_ASSERT_MAIN_THREAD();
  last_frame_ = frame;
  if (dirty_.empty()) return;
  Batch batch{handed_ + 1, frame, {}};
  batch.writes.reserve(dirty_.size());
  for (auto it : dirty_) {
    it->second.dirty = false;
    batch.writes.push_back({it->first, it->second});
  }
  dirty_.clear();
  ++handed_;
  in_flight_.emplace_back(handed_, frame);
  hand_over(std::move(batch));
  committed_frame();  // drops what the writer has committed, so the list stays short
}

uint64_t PrefStore::committed_frame() const {
  uint64_t committed = committed_.load();
  while (!in_flight_.empty() && in_flight_.front().first <= committed) in_flight_.pop_front();
  // Frames that handed nothing over are on disk as soon as everything before them is.
  if (in_flight_.empty()) return last_frame_;
  uint64_t oldest = in_flight_.front().second;
  return oldest > 0 ? oldest - 1 : 0;
}

// Commits the writes of these batches, with those of failed commits before them, in one
// transaction; on failure they are kept for the next attempt.
void PrefStore::write_out(std::vector<Batch>& batches) {
  Db& d = *db_;
  try {
    // Batches that queued up while the disk was slow go out together; the newest value wins.
    Map writes = std::move(d.pending);
    d.pending.clear();
    uint64_t last = d.pending_seq;
    for (Batch& b : batches) {
      for (Write& w : b.writes) writes.insert_or_assign(std::move(w.key), w.value);
      last = b.seq;
    }
    if (writes.empty()) return;
    auto t0 = std::chrono::steady_clock::now();
    if (commit(writes)) {
      auto ns = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now() - t0)
                                          .count());
      commits_.fetch_add(1);
      commit_total_ns_.fetch_add(ns);
      if (ns > commit_max_ns_.load()) commit_max_ns_.store(ns);
      committed_.store(last);
    } else {
      d.pending = std::move(writes);
      d.pending_seq = last;
    }
  } catch (const std::exception& e) {
    kb::log::error(std::string("save file writer: ") + e.what());
  }
}

bool PrefStore::has_unsaved() const { return !db_->pending.empty(); }

void PrefStore::report_unsaved() const {
  if (!has_unsaved()) return;
  kb::log::error("the save file " + path_ + " could not be written; " +
                 std::to_string(db_->pending.size()) + " changed values were not saved");
}

// Writes one batch in one transaction. On failure the transaction is rolled back, the error is
// logged once per run of failures, and the caller keeps the writes for the next attempt.
bool PrefStore::commit(const Map& writes) {
  Db& d = *db_;
  bool ok = d.step_done(d.begin);
  for (auto it = writes.begin(); ok && it != writes.end(); ++it) {
    sqlite3_stmt* s = d.upsert.get();
    const Value& v = it->second;
    sqlite3_bind_text(s, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
    sqlite3_bind_int(s, 2, static_cast<int>(v.kind));
    if (v.kind == Kind::Int) {
      sqlite3_bind_int(s, 3, v.i);
    } else {
      sqlite3_bind_double(s, 3, v.f);
    }
    ok = d.step_done(d.upsert);
    sqlite3_clear_bindings(s);
  }
  if (ok) ok = d.step_done(d.commit);
  if (ok) {
    if (d.failures_in_row > 0) {
      kb::log::info("the save file " + path_ + " is written again after " +
                    std::to_string(d.failures_in_row) + " failed attempts");
    }
    d.failures_in_row = 0;
    return true;
  }
  std::string message = d.error();
  if (!sqlite3_get_autocommit(d.db)) d.step_done(d.rollback);
  failed_.fetch_add(1);
  if (d.failures_in_row++ == 0) {
    kb::log::error("cannot write the save file " + path_ + ": " + message + "; " +
                   std::to_string(writes.size()) + " changed values kept for a retry");
  }
  return false;
}

}  // namespace kb

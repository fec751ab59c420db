/*
 * Wraps an SQLite connection and its prepared statements, turning engine result codes into
 * DbError. Quoted() puts table and field names into the SQL text, while row values are bound to
 * parameters. A RowInserter prepares one INSERT and runs it again for each row; it must be
 * destroyed before Close(), which SQLite refuses while a statement is still open. The reading
 * functions collect their whole result before returning, and a Finalizer releases their statement
 * even when an error is thrown.
 */
#include "db/Database.h"

#include <sqlite3.h>

#include <cstring>

namespace plat::db {
namespace {

// An identifier in double quotes (a quote inside is doubled).
std::string Quoted(const std::string& name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// The engine's description of a failure; for one of the file (a read, a
// write, a full disk, a file that cannot be opened) the system's cause when
// the engine kept it ("File too large" rather than "disk I/O error").
std::string Description(sqlite3* db, int code, const char* engineText = nullptr) {
  // An extended code keeps its primary code in the low byte: 778 (SQLITE_IOERR_WRITE) gives 10,
  // SQLITE_IOERR.
  const int primary = code & 0xFF;
  int cause = db ? sqlite3_system_errno(db) : 0;
  // The engine's own record of the cause is overwritten by what it does after
  // a failed write (rolling back); the file's record is not.
  if (db && cause == 0) sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &cause);
  if (cause != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
    return std::strerror(cause);
  if (engineText) return engineText;
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

[[noreturn]] void Throw(sqlite3* db, int code) { throw DbError(Description(db, code), code); }

void Check(sqlite3* db, int code) {
  if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) Throw(db, code);
}

sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  Check(db, sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr));
  return stmt;
}

struct Finalizer {
  sqlite3_stmt* stmt;
  ~Finalizer() { sqlite3_finalize(stmt); }
};

}  // namespace

std::string CreateTableSql(const Table& table) {
  std::string sql = "CREATE TABLE " + Quoted(table.name) + " (";
  for (std::size_t i = 0; i < table.fields.size(); ++i) {
    const Field& f = table.fields[i];
    if (i) sql += ", ";
    sql += Quoted(f.name);
    // This declaration makes the column an alias of the rowid, so the rowid order of ReadTable()
    // is also the order of this key.
    if (f.type == FieldType::AutoIncrement) sql += " INTEGER PRIMARY KEY AUTOINCREMENT";
    else sql += " VARCHAR(" + std::to_string(f.size) + ")";
  }
  return sql + ")";
}

Database::Database(const std::string& path, bool create) {
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  const int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (code != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, so the description is read from
    // it before it is closed. The closing has to happen here because the destructor does not run
    // for a constructor that throws.
    const DbError error(Description(db_, code), code);
    sqlite3_close(db_);
    db_ = nullptr;
    throw error;
  }
  sqlite3_extended_result_codes(db_, 0);
}

Database::~Database() {
  if (db_) sqlite3_close_v2(db_);
}

void Database::CreateTable(const Table& table) {
  const std::string sql = CreateTableSql(table);
  Execute(sql.c_str());
}

void Database::Execute(const char* sql) {
  char* error = nullptr;
  const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    // Copied into a string first, because the engine's message is freed before the throw.
    const std::string text = Description(db_, code, error ? error : sqlite3_errstr(code));
    sqlite3_free(error);
    throw DbError(text, code);
  }
}

void Database::Close() {
  if (!db_) return;
  const int code = sqlite3_close(db_);
  // A refused close leaves the connection open; db_ is kept, so the message can be read and the
  // destructor can still close it.
  if (code != SQLITE_OK) Throw(db_, code);
  db_ = nullptr;
}

RowInserter::RowInserter(Database& db, const std::string& table, const std::vector<std::string>& fields)
    : db_(db), count_(fields.size()) {
  std::string names, marks;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    names += (i ? ", " : "") + Quoted(fields[i]);
    marks += i ? ", ?" : "?";
  }
  stmt_ = Prepare(db.Handle(), "INSERT INTO " + Quoted(table) + " (" + names + ") VALUES (" + marks + ")");
}

RowInserter::~RowInserter() { sqlite3_finalize(stmt_); }

void RowInserter::Insert(const std::vector<std::optional<std::string>>& values) {
  sqlite3* db = db_.Handle();
  Check(db, sqlite3_reset(stmt_));
  // A reset keeps the old bindings; without clearing them, a nullopt would repeat the previous
  // row's value instead of storing null.
  Check(db, sqlite3_clear_bindings(stmt_));
  for (std::size_t i = 0; i < count_ && i < values.size(); ++i) {
    if (!values[i]) continue;
    Check(db, sqlite3_bind_text(stmt_, static_cast<int>(i + 1), values[i]->data(),
                                static_cast<int>(values[i]->size()), SQLITE_TRANSIENT));
  }
  Check(db, sqlite3_step(stmt_));
}

TableRows ReadTable(Database& db, const std::string& table) {
  sqlite3* h = db.Handle();
  sqlite3_stmt* stmt = Prepare(h, "SELECT * FROM " + Quoted(table) + " ORDER BY rowid");
  Finalizer done{stmt};
  TableRows out;
  const int n = sqlite3_column_count(stmt);
  for (int i = 0; i < n; ++i) out.fields.emplace_back(sqlite3_column_name(stmt, i));
  int code;
  while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
    auto& row = out.rows.emplace_back();
    for (int i = 0; i < n; ++i) {
      if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
        row.emplace_back();
      } else {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        // The byte count is asked for after the conversion to text, so it is the length of the
        // UTF-8 form, and zero bytes inside a value are kept.
        row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
      }
    }
  }
  // The loop ends on any code but SQLITE_ROW: SQLITE_DONE passes here, while an error throws
  // instead of returning part of the table.
  Check(h, code);
  return out;
}

std::vector<std::pair<std::string, std::string>> TableFields(Database& db, const std::string& table) {
  sqlite3* h = db.Handle();
  sqlite3_stmt* stmt = Prepare(h, "SELECT name, type FROM pragma_table_info(?) ORDER BY cid");
  Finalizer done{stmt};
  Check(h, sqlite3_bind_text(stmt, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_TRANSIENT));
  std::vector<std::pair<std::string, std::string>> out;
  int code;
  while ((code = sqlite3_step(stmt)) == SQLITE_ROW)
    out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                     reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
  Check(h, code);
  return out;
}

}  // namespace plat::db

// A database file with tables of named, typed fields, over SQLite. Table and
// field definitions are the program's own constants; values only ever reach
// the database as bound parameters of prepared statements, so no text from
// data is ever part of an SQL statement.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "notify/UserError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat::db {

// A failure of the database engine: the database file cannot be written
// ("保存文件失败！"), with the engine's description as the cause (for a
// failure of the file, the system's cause when there is one) and its error code.
class DbError : public plat::FileFailure {
 public:
  DbError(const std::string& description, int code)
      : plat::FileFailure(plat::kSaveFailedMessage, {}, description), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

enum class FieldType {
  Text,           // variable-length text of at most `size` characters
  AutoIncrement,  // 32-bit integer numbered by the database, the table's key
};

struct Field {
  std::string name;
  FieldType type = FieldType::Text;
  int size = 0;  // characters, for text
};

struct Table {
  std::string name;
  std::vector<Field> fields;
};

// The statement that creates a table (names quoted, sizes declared).
std::string CreateTableSql(const Table& table);

class Database {
 public:
  // Opens `path` for reading and writing; `create` makes a new file when there
  // is none. Throws DbError.
  Database(const std::string& path, bool create);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void CreateTable(const Table& table);
  // Runs a fixed statement of the program (never one built from data).
  void Execute(const char* sql);
  void Begin() { Execute("BEGIN"); }
  void Commit() { Execute("COMMIT"); }
  // Closes the file; throws DbError when the engine cannot finish it.
  void Close();

  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Adds rows to one table: each row gives values for the first fields named
// at construction, in that order; a missing value (nullopt) stays null.
class RowInserter {
 public:
  RowInserter(Database& db, const std::string& table, const std::vector<std::string>& fields);
  ~RowInserter();
  RowInserter(const RowInserter&) = delete;
  RowInserter& operator=(const RowInserter&) = delete;

  // Values are UTF-8 texts. Throws DbError.
  void Insert(const std::vector<std::optional<std::string>>& values);

 private:
  Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::size_t count_ = 0;
};

// A table's rows read back as texts (null as nullopt), in the order of its
// key, with the names of its fields; for tests and tools.
struct TableRows {
  std::vector<std::string> fields;
  std::vector<std::vector<std::optional<std::string>>> rows;
};
TableRows ReadTable(Database& db, const std::string& table);

// The declared fields of a table (name, declared type), in order.
std::vector<std::pair<std::string, std::string>> TableFields(Database& db, const std::string& table);

}  // namespace plat::db

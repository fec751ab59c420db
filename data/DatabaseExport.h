// CDatabaseExport: writes a rebound data file into a database file of two
// tables, "报表数据" (seven rows about the project) and "构件数据" (one row per
// component, the invalid ones included).
//
// The database is built in a temporary file beside the target; Finish puts it
// in place of the target, so an existing file is replaced only by a complete
// database. Every failure throws a plat::FileFailure with the message for the
// user; the caller shows it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HTFile.h"
#include "db/Database.h"

namespace plat {
class SafeFile;
}

class CDatabaseExport {
 public:
  CDatabaseExport();
  ~CDatabaseExport();  // an unfinished database is removed

  const CHTFile* m_pFile = nullptr;
  // The database being written (a temporary file until Finish).
  std::string m_strPath;

  // Creates the database for `path` with both tables, empty; throws
  // "  创建数据库失败！ 原因：%s (%d)" (an error), the reason naming the file
  // and the cause.
  void CreateDatabase(const std::string& path);
  // Fill the tables (the database created and the file set); throw the
  // creation message, its reason the engine's naming the file (a warning).
  void WriteReportTable();
  void WriteComponentTable();
  // Replaces the target by the finished database; throws the creation message.
  void Finish();

  // The two tables: names, fields, types and sizes.
  static const plat::db::Table& ReportTable();
  static const plat::db::Table& ComponentTable();
  // The rows as they are written (UTF-8 texts; nullopt leaves a field null).
  // The report rows take the time of export as "%Y-%m-%d %H:%M:%S".
  static std::vector<std::vector<std::optional<std::string>>> ReportRows(const CHTFile& file, const std::string& now);
  static std::vector<std::optional<std::string>> ComponentRow(const CompData& comp);

 private:
  std::unique_ptr<plat::SafeFile> target_;
  std::string targetPath_;  // the file the database becomes, as messages name it
};

// The whole export of `file` into the database `path`; throws plat::FileFailure
// as the steps do, and leaves no database then. No success message (the
// caller shows it).
void ExportDatabase(const CHTFile& file, const std::string& path);

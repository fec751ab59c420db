/*
 * Copies a data file into two text tables in stages that share one temporary database.
 * CreateDatabase makes it with both tables empty, the two write methods each open it again and add
 * their rows in a transaction of their own, and Finish commits it to the target path. m_strPath
 * links the stages: it is filled only when creation succeeded, and the write methods refuse to run
 * without it. The static row builders need no database; they return values in the order of the
 * table's fields without the key.
 */
#include "DatabaseExport.h"

#include <ctime>
#include <stdexcept>

#include "RebUtil.h"
#include "archive/SafeFile.h"
#include "notify/UserError.h"
#include "text/CFormat.h"

using plat::db::Field;
using plat::db::FieldType;
using plat::db::Table;

namespace {

// Used for the fields of the table and for the loops over a row, so the two stay in step. Test
// areas after the tenth have no field and are not exported.
constexpr int kAreaFields = 10;

using Value = std::optional<std::string>;

// A text as the tables store it: UTF-8, and a single blank for an empty text.
Value Stored(const std::string& utf8) { return utf8.empty() ? std::string(" ") : utf8; }
// Taking the array by reference keeps its size N in the type, which a pointer parameter would
// lose.
template <std::size_t N> Value StoredField(const char (&field)[N]) { return Stored(plat::GetFieldUtf8(field)); }

// Without the key, the automatically numbered field is left for the engine to fill. Values are
// matched to names by position, so the component table's 34 fields give 33 names for the 33 values
// of ComponentRow.
std::vector<std::string> FieldNames(const Table& t, bool withKey) {
  std::vector<std::string> names;
  for (const Field& f : t.fields)
    if (withKey || f.type != FieldType::AutoIncrement) names.push_back(f.name);
  return names;
}

// The database is a temporary file until Finish: whatever fails, no database
// is created at the path chosen.
plat::FileFailure CreateFailure(const std::string& reason, int code, plat::Icon icon = plat::Icon::Error) {
  return plat::FileFailure(plat::Format("  创建数据库失败！ 原因：%s (%d)\n\n", reason.c_str(), code), icon);
}

// The tables are written into a created database from a data file.
void RequireReady(const CDatabaseExport& db) {
  // Calling the steps out of order is a programming error and not a failure to show the user,
  // hence logic_error instead of the FileFailure used elsewhere here.
  if (!db.m_pFile || db.m_strPath.empty())
    throw std::logic_error("the database export has no database or no data file");
}

// Local time. The text takes 19 characters and its terminator, which fit the buffer.
std::string NowText() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// What the user is told of a failure of the engine: the file they chose and the cause.
std::string EngineFailure(const std::string& target, const plat::db::DbError& e) {
  // Names the chosen path because the engine itself works on the temporary file, whose name would
  // mean nothing to the user.
  return "cannot write " + target + ": " + e.Cause();
}

// Writes rows into one table of the database at `path` in one transaction;
// throws the engine's message naming `target`, the file the database becomes.
void WriteRows(const std::string& path, const std::string& target, const Table& table,
               const std::vector<std::vector<Value>>& rows) {
  try {
    plat::db::Database db(path, false);
    db.Begin();
    {
      // The block ends the inserter's life before the transaction is committed and the database
      // closed.
      plat::db::RowInserter insert(db, table.name, FieldNames(table, false));
      for (const auto& row : rows) insert.Insert(row);
    }
    db.Commit();
    // Closed inside the try, so that a DbError raised by closing also becomes the user's message.
    db.Close();
  } catch (const plat::db::DbError& e) {
    throw CreateFailure(EngineFailure(target, e), e.Code(), plat::Icon::Warning);
  }
}

}  // namespace

const Table& CDatabaseExport::ReportTable() {
  static const Table t{"报表数据", {{"项目栏", FieldType::Text, 80}, {"项目值", FieldType::Text, 80}}};
  return t;
}

// The order of the fields is a contract with ComponentRow, which supplies bare values: a field
// added, removed or moved here needs the same change there.
const Table& CDatabaseExport::ComponentTable() {
  static const Table t = [] {
    Table c{"构件数据", {{"序号", FieldType::AutoIncrement, 0}}};
    for (const char* name : {"构件名称", "构件编号", "检测时间", "浇注日期", "龄期", "砼设计等级", "检测参数", "强度Min",
                             "强度StdEV", "强度Avg", "构件强度", "测区数"})
      c.fields.push_back({name, FieldType::Text, 80});
    // The number is padded to two digits, giving names from 测区01 to 测区10.
    for (int i = 1; i <= kAreaFields; ++i) c.fields.push_back({plat::Format("测区%02d回弹数据", i), FieldType::Text, 160});
    c.fields.push_back({"构件碳化深度", FieldType::Text, 80});
    for (int i = 1; i <= kAreaFields; ++i) c.fields.push_back({plat::Format("测区%02d碳化深度", i), FieldType::Text, 80});
    return c;
  }();
  return t;
}

// The total comes from the header's count. The rows are name and value pairs, so a new item needs
// no change to the table.
std::vector<std::vector<Value>> CDatabaseExport::ReportRows(const CHTFile& file, const std::string& now) {
  const CommonInfo& h = file.m_Header;
  // The instrument number is taken from the first component alone; with no components it is stored
  // as a blank.
  const std::string hammer = file.CompCount() > 0 ? plat::GetFieldUtf8(file.m_Components[0].m_HammerNo) : "";
  return {
      {Stored("仪器编号"), Stored(hammer)},
      {Stored("传感器编号"), Stored(" ")},
      {Stored("委托单位"), StoredField(h.m_ClientUnit)},
      {Stored("委托编号"), StoredField(h.m_ConsignNo)},
      {Stored("导入时间"), Stored(now)},
      {Stored("工程名称"), StoredField(h.m_ProjectName)},
      {Stored("构件总数"), Stored(plat::Format("%d", h.m_CompCount))},
  };
}

std::vector<Value> CDatabaseExport::ComponentRow(const CompData& c) {
  // Limits the count to the records present and to the ten fields: 12 areas give 10, a count of 8
  // with 6 records gives 6, and a negative count gives 0. The loops below index m_Areas on the
  // strength of this, and the area count field shows the limited number.
  const int areas = std::min<int>(std::max<int>(0, std::min<int>(c.m_AreaCount, static_cast<int>(c.m_Areas.size()))),
                                  kAreaFields);
  // The standard deviation and the mean are stored as a blank when they are 0.001 or less, so a
  // value that was not calculated does not appear as zero; the minimum and the estimate are
  // written as numbers in any case.
  std::vector<Value> row = {
      StoredField(c.m_Name),
      StoredField(c.m_Code),
      StoredField(c.m_TestDate),
      StoredField(c.m_CastDate),
      Stored(plat::Format("%d", AgeInDays(plat::GetField(c.m_CastDate), plat::GetField(c.m_TestDate)))),
      Stored(plat::Format("C%d", c.m_DesignGrade)),
      Stored("0110"),
      Stored(plat::Format("%.1f", c.m_Min)),
      Stored(c.m_Sd > 0.001f ? plat::Format("%.2f", c.m_Sd) : ""),
      Stored(c.m_Mean > 0.001f ? plat::Format("%.1f", c.m_Mean) : ""),
      Stored(plat::Format("%.1f", c.m_Estimate)),
      Stored(plat::Format("%d", areas)),
  };
  for (int i = 0; i < kAreaFields; ++i) {
    // An area the component does not have leaves its field null, which differs from the blank of
    // an empty text. The value must still be added, or the later ones would shift into the wrong
    // fields.
    if (i >= areas) {
      row.emplace_back();
      continue;
    }
    std::string readings;
    // Readings 35 and 8 become "35 08 ", with the blank after the last one kept.
    for (const std::int16_t r : c.m_Areas[i].m_Readings) readings += plat::Format("%02d ", r);
    row.push_back(Stored(readings));
  }
  row.push_back(Stored(plat::Format("%d", ShownTenths(c.m_Carbonation))));
  for (int i = 0; i < kAreaFields; ++i) {
    if (i >= areas) {
      row.emplace_back();
      continue;
    }
    const int tenths = ShownTenths(c.m_Areas[i].m_Carbonation);
    // A negative depth gives a blank here, whereas the component's own depth above is written
    // whatever its sign.
    row.push_back(Stored(tenths >= 0 ? plat::Format("%d", tenths) : ""));
  }
  return row;
}

// Defined here because the header only declares SafeFile, and the unique_ptr needs the complete
// type to destroy it.
CDatabaseExport::CDatabaseExport() = default;
CDatabaseExport::~CDatabaseExport() = default;

// Drops any earlier unfinished database first. m_strPath stays empty until the last line, so after
// a failure the write methods refuse to run.
void CDatabaseExport::CreateDatabase(const std::string& path) {
  target_.reset();
  m_strPath.clear();
  targetPath_ = path;
  try {
    target_ = std::make_unique<plat::SafeFile>(plat::ToNativePath(path));
  } catch (const std::exception& e) {
    throw CreateFailure(plat::CauseOf(e), 0);
  }
  try {
    plat::db::Database db(target_->TempPath(), false);
    db.Begin();
    db.CreateTable(ReportTable());
    db.CreateTable(ComponentTable());
    db.Commit();
    db.Close();
  } catch (const plat::db::DbError& e) {
    // Gives up the temporary file before the error leaves.
    target_.reset();
    throw CreateFailure(EngineFailure(path, e), e.Code());
  }
  m_strPath = target_->TempPath();
}

void CDatabaseExport::WriteReportTable() {
  RequireReady(*this);
  WriteRows(m_strPath, targetPath_, ReportTable(), ReportRows(*m_pFile, NowText()));
}

void CDatabaseExport::WriteComponentTable() {
  RequireReady(*this);
  std::vector<std::vector<Value>> rows;
  // All rows are built before the database is opened, so the transaction covers nothing but the
  // inserts.
  for (int i = 0; i < m_pFile->CompCount(); ++i) rows.push_back(ComponentRow(m_pFile->m_Components[i]));
  WriteRows(m_strPath, targetPath_, ComponentTable(), rows);
}

void CDatabaseExport::Finish() {
  if (!target_) throw std::logic_error("the database export has no database to finish");
  try {
    target_->Commit();
  } catch (const std::exception& e) {
    // After a failed commit nothing can be continued: the temporary file is given up and the path
    // cleared, and an export has to start again with CreateDatabase.
    target_.reset();
    m_strPath.clear();
    throw CreateFailure(plat::CauseOf(e), 0);
  }
  target_.reset();
}

// The file is borrowed for the length of the call. If a step throws, the destructor of db gives up
// the temporary file on the way out.
void ExportDatabase(const CHTFile& file, const std::string& path) {
  CDatabaseExport db;
  db.CreateDatabase(path);
  db.m_pFile = &file;
  db.WriteReportTable();
  db.WriteComponentTable();
  db.Finish();
}

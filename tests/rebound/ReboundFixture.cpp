/*
 * Prepares a program folder for each Rebound test and builds the data, curve and recorder files
 * the tests use. SetUp has to run first: it fills the Tools folder from which MakeCurve takes its
 * template and makes this folder the program folder. The other helpers work through files, so what
 * a test reads back is what was really stored.
 */
#include "ReboundFixture.h"

#include <QDir>
#include <QFile>
#include <fstream>
#include <sstream>

#include "Fixtures.h"
#include "RebCurve.h"
#include "fs/Paths.h"
#include "text/GbkText.h"
#include "ui/Profile.h"

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

void ReboundTest::SetUp() {
  ProgramTest::SetUp();
  QDir().mkpath(QString::fromStdString(folder_ + "/Tools"));
  for (const std::string& f : plat::ListFiles(std::string(SUITE_DIR) + "/Tools", "*.cve"))
    QFile::copy(QString::fromStdString(f), QString::fromStdString(folder_ + "/Tools/" + GetFileName(f)));
  UseProgramFolder(folder_);
}

CReboundDoc& ReboundTest::Start(const std::vector<std::string>& args) {
  EXPECT_TRUE(StartProgram(args));
  return Doc();
}

// Flushes the running program's profile first, so that settings it still holds in memory reach the
// file before a second Profile object reads it.
std::string ReboundTest::ProfileValue(const std::string& key) {
  if (plat::Profile* p = plat::CurrentProfile()) {
    p->Flush();
  }
  plat::Profile p("Rebound");
  return p.GetString("Rebound", key);
}

void ReboundTest::SetProfileValue(const std::string& key, const std::string& value) {
  plat::Profile p("Rebound");
  p.WriteString("Rebound", key, value);
}

// Loads a raw image and then overwrites its counts: 2 components with 3 areas give totals of 6.
// The product is cast to 16 bits, so it must not exceed 32767.
void ReboundTest::MakeDataFile(const std::string& path, int comps, int areas, const std::string& project) {
  CHTFile f;
  LoadBytes(f, RawFile(3, comps, areas));
  CommonInfo& h = f.m_Header;
  h.m_AreaTotal = static_cast<std::int16_t>(comps * areas);
  h.m_ValidCompCount = static_cast<std::int16_t>(comps);
  h.m_ValidAreaCount = static_cast<std::int16_t>(comps * areas);
  plat::SetFieldUtf8(h.m_ProjectName, project);
  for (int i = 0; i < comps; ++i) plat::SetFieldUtf8(f.m_Components[i].m_Name, project + std::to_string(i + 1));
  f.m_WriteVersion = 3;
  f.Store(path);
}

void ReboundTest::MakeCurve(const std::string& nameUtf8, int regulation, float a) {
  const auto shipped = plat::ListFiles(folder_ + "/Tools", "*.cve");
  ASSERT_FALSE(shipped.empty());
  CRebCurve curve;
  curve.Load(shipped.front());
  plat::SetFieldUtf8(curve.m_Name, nameUtf8);
  curve.m_Regulation = regulation;
  curve.m_A = a;
  // Name hash and regulation form the file name, so the same pair made twice replaces its file.
  curve.Store(folder_ + "/Tools/made-" + std::to_string(qHash(QString::fromStdString(nameUtf8))) + "-" +
              std::to_string(regulation) + ".cve");
}

std::string ReboundTest::InstallRecorder(const std::string& suitePath) {
  const std::string program = plat::ProgramPath(suitePath);
  QDir().mkpath(QString::fromStdString(GetFolderOfPath(program)));
  QFile::copy(ARG_RECORDER, QString::fromStdString(program));
  return program;
}

std::vector<std::string> ReboundTest::RecordedArgs(const std::string& program) {
  const QString record = QString::fromStdString(program + ".args");
  // After ten seconds without a record the list comes back empty, just as for a program started
  // without arguments.
  WaitUntil([&] { return QFile::exists(record); }, 10000);
  std::vector<std::string> lines;
  std::ifstream in(record.toStdString());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

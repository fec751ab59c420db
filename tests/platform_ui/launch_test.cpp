// Programs start detached with an argument list (a path with blanks stays one
// argument, shell characters stay text); a missing program only gives false.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>

#include "PollUntil.h"
#include "ScriptedPrompts.h"
#include "ui/Launch.h"
#include "ui/Prompts.h"

namespace {

// The started program runs detached, so its record is polled for, with a limit of ten seconds. It
// is read one argument per line; if the file never appears, the open fails and the result is
// empty.
std::vector<std::string> WaitForArgs(const std::string& recordFile) {
  PollUntil([&] { return QFile::exists(QString::fromStdString(recordFile)); }, std::chrono::seconds(10));
  std::vector<std::string> lines;
  std::ifstream in(recordFile);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Launch, ArgumentsReachTheProgramAsGiven) {
  QTemporaryDir dir;
  const std::string program = dir.path().toStdString() + "/工具 目录/Carrow";
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/工具 目录"));
  ASSERT_TRUE(QFile::copy(ARG_RECORDER, QString::fromStdString(program)));
  // A shell or a joined command line would split the first at its blank, end a command at the
  // semicolon and expand the third; three unchanged lines rule that out.
  const std::vector<std::string> args = {"/数据/a b.htd", "x;rm -rf y", "$HOME"};
  ASSERT_TRUE(plat::StartProgram(program, args));
  EXPECT_EQ(WaitForArgs(program + ".args"), args);
}

TEST(Launch, MissingProgramGivesFalse) {
  QTemporaryDir dir;
  EXPECT_FALSE(plat::StartProgram(dir.path().toStdString() + "/Tools/Tolvane"));
}

TEST(Launch, HelpPageGoesToTheViewerAndAMissingPageIsReported) {
  QTemporaryDir dir;
  const std::string page = dir.path().toStdString() + "/Help/H472.html";
  // An ofstream creates no folders, so Help must exist before the page is written.
  QDir().mkpath(dir.path() + "/Help");
  std::ofstream(page) << "<html></html>";
  plat::ScriptedPrompts script;
  plat::ScopedPrompts use(&script);
  std::vector<std::string> opened;
  plat::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_TRUE(plat::OpenHelpPage(page));
  EXPECT_FALSE(plat::OpenHelpPage(page + ".missing"));
  // The opener holds a reference to the local list, so it must not outlive this test.
  plat::SetUrlOpener(nullptr);
  // A single entry shows that the missing page never reached the opener.
  EXPECT_EQ(opened, std::vector<std::string>{"file://" + page});
  EXPECT_EQ(script.MessageTexts(), std::vector<std::string>{"找不到帮助文件：" + page + ".missing"});
}

}  // namespace

// Start-up: the command line with its launch file, the outside-launch tests
// and the write-back check after a store.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <unistd.h>

#include "../platform/FifoWatchdog.h"
#include "../platform_ui/QtWait.h"
#include "ReboundFixture.h"
#include "import_fixtures.h"
#include "text/GbkText.h"

namespace {

using plat::G;

class AppTest : public ReboundTest {
 protected:
  // A launch file with the given values of the seven keys (missing ones left out).
  std::string MakeLaunchFile(const std::string& name, const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string text = "[activexinn]\r\n";
    for (const auto& [k, v] : keys) text += k + "=" + G(v) + "\r\n";
    const std::string path = Path(name);
    WriteBytes(path, text);
    return path;
  }
  std::vector<std::pair<std::string, std::string>> AllKeys(const std::string& port, const std::string& authority) {
    return {{"m_Filename", "a.htd"}, {"m_FID", "F-1"}, {"m_Username", "用户"}, {"m_UploadUrl", "http://x"},
            {"m_Port", port},        {"m_IP", "10.0.0.1"}, {"m_Authority", authority}};
  }
};

TEST_F(AppTest, CommandLineFileAndLaunchFile) {
  const std::string data = Path("项目 一/a.htd");
  MakeDataFile(data, 2, 3);
  const std::string launch = MakeLaunchFile("l.ini", AllKeys("8080", "W"));
  CReboundDoc& doc = Start({"-x", data + "##" + launch});
  EXPECT_EQ(App().m_strCmdLineFile, data);
  EXPECT_EQ(doc.GetPathName(), data);
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 2);
  EXPECT_EQ(App().m_Launch.m_Username, G("用户"));
  EXPECT_EQ(App().m_Launch.m_Authority, "W");
  EXPECT_EQ(App().m_Launch.m_UploadUrl, "http://x");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(launch)));
  EXPECT_TRUE(App().IsExternalLaunch(true));
  EXPECT_TRUE(App().IsExternalLaunch(false));
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Rebound 1.0 - a.htd");
}

// The launch file is read once and only when it is no larger than a launch
// file can be: a larger one (or a FIFO) gives no value, and is not waited on.
TEST_F(AppTest, ALaunchFileLargerThanItsLayoutIsNotRead) {
  const std::string launch = MakeLaunchFile("l.ini", AllKeys("8080", "W"));
  ASSERT_EQ(::truncate(launch.c_str(), static_cast<off_t>(kLaunchFileMaxBytes)), 0);  // the largest: read
  LaunchInfo info;
  ReadLaunchIni(launch, info);
  EXPECT_EQ(info.m_Port, "8080");
  EXPECT_EQ(info.m_Username, G("用户"));
  for (const std::uint64_t size : {kLaunchFileMaxBytes + 1, std::uint64_t{1} << 30}) {
    ASSERT_EQ(::truncate(launch.c_str(), static_cast<off_t>(size)), 0);  // sparse: no disk space
    LaunchInfo none;
    ReadLaunchIni(launch, none);
    EXPECT_EQ(none.m_Port, "") << size;
    EXPECT_EQ(none.m_Filename, "") << size;
  }
  const std::string fifo = Path("launch.fifo");
  ASSERT_TRUE(testing_fifo::MakeFifo(fifo));
  testing_fifo::FifoWatchdog watchdog(fifo);
  LaunchInfo none;
  ReadLaunchIni(fifo, none);
  EXPECT_FALSE(watchdog.Stop()) << "the launch file was waited on";
  EXPECT_EQ(none.m_FID, "");
}

// Only a launch file that was read is deleted: a folder, a FIFO or a file
// larger than a launch file can be stays where it is, and is told once with
// the cause; the data file opens all the same.
TEST_F(AppTest, ALaunchFileThatIsNotReadIsNotDeleted) {
  const std::string data = Path("a.htd");
  MakeDataFile(data, 1, 2);
  const std::string folder = Path("launch-folder"), fifo = Path("launch.fifo"), large = Path("large.ini");
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(testing_fifo::MakeFifo(fifo));
  WriteBytes(large, "[activexinn]\r\nm_FID=F-1\r\n");
  ASSERT_EQ(::truncate(large.c_str(), 100 << 20), 0);  // sparse: no disk space
  const struct {
    std::string launch, cause;
  } cases[] = {
      {folder, "cannot open " + folder + ": not a regular file"},
      {fifo, "cannot open " + fifo + ": not a regular file"},
      {large, "cannot read " + large + ": larger than " + std::to_string(kLaunchFileMaxBytes) + " bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.launch);
    testing_fifo::FifoWatchdog watchdog(fifo);
    CReboundDoc& doc = Start({data + "##" + c.launch});
    EXPECT_FALSE(watchdog.Stop()) << "the launch file was waited on";
    EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"无法读取启动文件，该文件未被删除。\n" + c.cause});
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(c.launch)));
    EXPECT_FALSE(App().IsExternalLaunch(true));
    EXPECT_EQ(doc.GetPathName(), data);
    Stop();
    script_.Clear();
  }
  // a file that was read is deleted whether or not it held the section
  WriteBytes(Path("noise.ini"), "no section here");
  Start({data + "##" + Path("noise.ini")});
  EXPECT_TRUE(script_.MessageTexts().empty());
  EXPECT_FALSE(std::filesystem::exists(Path("noise.ini")));
}

TEST_F(AppTest, OutsideLaunchTests) {
  enum Launch { kFile, kMissingFile, kNone };
  struct Case {
    const char* name;
    Launch launch;
    std::vector<std::pair<std::string, std::string>> keys;
    bool dataTest, fullTest;
  } cases[] = {
      {"all keys", kFile, AllKeys("8080", "W"), true, true},
      {"no port", kFile, AllKeys("", "W"), true, false},
      {"no FID", kFile, {{"m_Username", "u"}, {"m_Port", "1"}, {"m_IP", "i"}}, false, false},
      {"launch file missing", kMissingFile, {}, false, false},
      {"no launch file", kNone, {}, false, false},
  };
  const std::string data = Path("a.htd");
  MakeDataFile(data, 1, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string arg = data;
    if (c.launch == kFile) arg += "##" + MakeLaunchFile("l.ini", c.keys);
    if (c.launch == kMissingFile) arg += "##" + Path("missing.ini");
    Start({arg});
    EXPECT_EQ(App().IsExternalLaunch(true), c.dataTest);
    EXPECT_EQ(App().IsExternalLaunch(false), c.fullTest);
    EXPECT_TRUE(script_.MessageTexts().empty());
    Stop();
  }
}

TEST_F(AppTest, WriteBackWarningAfterAStoreWithoutTheRight) {
  struct Case {
    const char* name;
    std::string port, authority;
    bool warned;
  } cases[] = {
      {"right in the other case", "8080", "w", false},
      {"no right", "8080", "X", true},
      {"not a full outside launch", "", "X", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = Path("a.htd");
    MakeDataFile(data, 1, 2);
    const std::string before = ReadBytes(data);
    CReboundDoc& doc = Start({data + "##" + MakeLaunchFile("l.ini", AllKeys(c.port, c.authority))});
    script_.Clear();
    doc.SetModifiedFlag(true);
    Run(cmd::FileSave);
    EXPECT_EQ(script_.MessageTexts(),
              c.warned ? std::vector<std::string>{"您没有修改数据的权限，不能回传"} : std::vector<std::string>{});
    EXPECT_TRUE(script_.FileRequests().empty());  // stored to the launcher's file, no name asked
    EXPECT_FALSE(doc.IsModified());              // written whatever the right
    EXPECT_NE(ReadBytes(data), before);           // computed values were written back
    Stop();
  }
}

TEST_F(AppTest, LaunchersFileIsTheTargetOnlyWhileItIsTheOpenDocument) {
  // An instrument file as the launcher's file: stored as a.htd beside it.
  const std::string data = Path("a.HT");
  const std::string htd = Path("a.htd");
  const std::string instrument = fixture::HtFile({fixture::OldRecord{}});
  WriteBytes(data, instrument);
  Start({data + "##" + MakeLaunchFile("l.ini", AllKeys("8080", "W"))});
  EXPECT_EQ(Doc().GetPathName(), htd);
  Run(cmd::FileSave);
  EXPECT_TRUE(script_.FileRequests().empty());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(htd)));
  EXPECT_EQ(App().m_strCmdLineFile, htd);
  EXPECT_EQ(ReadBytes(data), instrument);

  // After Save As to another file, Save goes to that file.
  const std::string other = Path("other.htd");
  script_.QueueFiles({other});
  Run(cmd::FileSaveAs);
  std::remove(other.c_str());
  Doc().SetModifiedFlag(true);
  Run(cmd::FileSave);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(other)));
}

// A FIFO as the profile: Rebound starts at once with the defaults and says
// so; the FIFO is neither read nor replaced, also when a setting changes.
TEST_F(AppTest, AProfileThatIsAFifoIsNotWaitedOn) {
  const std::string fifo = Path("profile/Rebound.ini");
  ASSERT_TRUE(testing_fifo::MakeFifo(fifo));
  const std::string data = Path("a.htd");
  MakeDataFile(data, 2, 3);
  testing_fifo::FifoWatchdog watchdog(fifo);
  CReboundDoc& doc = Start({data});
  EXPECT_FALSE(watchdog.Stop()) << "Rebound waited on its profile";
  EXPECT_EQ(script_.MessageTexts(),
            std::vector<std::string>{"无法读取配置文件，程序使用默认设置，本次运行中的设置不会保存。\ncannot open " + fifo +
                                     ": not a regular file"});
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 2);
  EXPECT_EQ(App().RecentFiles()->Entries(), std::vector<std::string>{data});  // kept for the run
  Stop();
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
}

TEST_F(AppTest, StartFileThatCannotBeOpenedEndsTheProgram) {
  const std::string bad = Path("bad.htd");
  WriteBytes(bad, "not a data file");
  app_ = std::make_unique<CReboundApp>();
  app_->m_bShowMainWindow = false;
  app_->m_Args = {bad};
  EXPECT_FALSE(app_->InitInstance());
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"文件格式不正确！\n" + bad + ": unexpected end of file"});
}

// What the user sees of a start with a file: the window painted at once with
// a new document, the file's data once it has been read.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(CReboundApp& app) : app_(app) { qApp->installEventFilter(this); }
  ~PaintWatch() override { qApp->removeEventFilter(this); }
  bool painted = false;          // the main window painted
  bool paintedNewDocument = false;  // its first paint showed a new document
  bool readAfterPaint = false;   // the file's name came into the caption after the first paint

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(o);
    QWidget* frame = app_.GetFrame();
    if (w && frame && w->window() == frame) {
      if (e->type() == QEvent::Paint && !painted) {
        painted = true;
        paintedNewDocument = app_.GetDoc()->GetPathName().empty();
      }
      if (e->type() == QEvent::WindowTitleChange && w == frame && frame->windowTitle().contains("a.htd"))
        readAfterPaint = painted;
    }
    return false;
  }

 private:
  CReboundApp& app_;
};

TEST_F(AppTest, ShownWindowIsPaintedBeforeTheStartFileIsRead) {
  const std::string data = Path("a.htd");
  MakeDataFile(data, 2, 3);
  app_ = std::make_unique<CReboundApp>();
  app_->m_Args = {data};
  PaintWatch watch(*app_);
  ASSERT_TRUE(app_->InitInstance());
  EXPECT_TRUE(Frame().isVisible());
  ASSERT_TRUE(WaitUntil([&] { return Doc().GetPathName() == data; }));
  EXPECT_TRUE(watch.painted);
  EXPECT_TRUE(watch.paintedNewDocument);
  EXPECT_TRUE(watch.readAfterPaint);
  EXPECT_EQ(Doc().m_File.m_Header.m_CompCount, 2);
  EXPECT_TRUE(script_.MessageTexts().empty());
}

TEST_F(AppTest, ShownStartFileThatCannotBeOpenedEndsTheProgramAfterItsMessage) {
  const std::string bad = Path("bad.htd");
  WriteBytes(bad, "not a data file");
  app_ = std::make_unique<CReboundApp>();
  app_->m_Args = {bad};
  ASSERT_TRUE(app_->InitInstance());
  QTimer guard;  // a program that never ends fails the test
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(15000);
  EXPECT_EQ(QApplication::exec(), 1);
  EXPECT_FALSE(Frame().isVisible());
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"文件格式不正确！\n" + bad + ": unexpected end of file"});
}

TEST_F(AppTest, AboutBox) {
  Start();
  bool shown = false;
  script_.QueueDialog(dlg::About, [&](plat::Dialog& d) {
    shown = d.windowTitle().toStdString() == "关于 Rebound";
    d.Click(plat::kIdOk);
  });
  EXPECT_TRUE(Run(cmd::AppAbout));
  EXPECT_TRUE(shown);
}

}  // namespace

// The frame built from command tables: menu items and toolbar buttons follow
// the update handlers of the route, commands reach the active view first, the
// caption follows the document, and the save question guards New and close.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <fstream>

#include "ScriptedPrompts.h"
#include "notify/UserError.h"
#include "ui/Application.h"
#include "ui/Frame.h"

namespace {

class TextView : public plat::View {
 public:
  QLabel label;
  int updates = 0;
  QWidget* Widget() override { return &label; }
  void OnUpdate(plat::View*, long, void*) override { ++updates; }
};

class TextDoc : public plat::Document {
 public:
  std::string content;
  void DeleteContents() override { content.clear(); }
  void LoadFile(const std::string& path) override {
    std::ifstream in(path);
    if (!in) throw plat::InputFailure(plat::kOpenFailedMessage);
    std::getline(in, content);
  }
  void StoreFile(const std::string& path) override {
    std::ofstream out(path);
    if (!out) throw plat::FileFailure(plat::kSaveFailedMessage);
    out << content << "\n";
  }
};

class TestApp : public plat::Application {
 public:
  TestApp() : plat::Application("FrameTest", "测试") {}
};

plat::CommandTables Tables() {
  plat::CommandTables t;
  t.menu = {{"文件(&F)",
             0,
             {{"新建(&N)\tCtrl+N", plat::stdcmd::FileNew, {}},
              {"保存(&S)\tCtrl+S", plat::stdcmd::FileSave, {}},
              plat::MenuEntry::Separator(),
              {"最近文件", plat::stdcmd::FileMruFirst, {}},
              {"视图命令", 100, {}},
              {"未实现", 101, {}}}}};
  t.toolbar = {{plat::stdcmd::FileNew, "file-new"}, {0, ""}, {100, ""}};
  t.accelerators = {{"Ctrl+N", plat::stdcmd::FileNew}, {"F6", 102}};
  t.texts = {{100, "视图的命令", "视图"}};
  return t;
}

struct FrameFixture : ::testing::Test {
  QTemporaryDir dir;
  plat::ScriptedPrompts script;
  plat::ScopedPrompts use{&script};
  std::unique_ptr<TestApp> app;
  TextDoc* doc = nullptr;
  plat::FrameWindow* frame = nullptr;
  TextView view;

  void SetUp() override {
    qputenv("SUITE_PROFILE_DIR", dir.path().toUtf8());
    app = std::make_unique<TestApp>();
    app->LoadStdProfileSettings(16);
    auto d = std::make_unique<TextDoc>();
    auto f = std::make_unique<plat::FrameWindow>(*app);
    doc = d.get();
    frame = f.get();
    frame->BuildCommandUi(Tables());
    doc->AddView(&view);
    app->SetDocTemplate({"测试 1.0", "Text", "文本文件 (*.txt)", ".txt"}, std::move(d), std::move(f));
  }
  void TearDown() override {
    doc->RemoveView(&view);
    app.reset();
    qunsetenv("SUITE_PROFILE_DIR");
  }
  std::string Path(const char* name) { return dir.path().toStdString() + "/" + name; }
};

TEST_F(FrameFixture, ActionsFollowTheRouteAndTheActiveView) {
  view.OnCommand(100, [this] { doc->content = "view"; });
  view.OnCommandUpdate(100, [](plat::CommandUi& ui) { ui.SetCheck(true); });
  frame->UpdateCommandUi();
  EXPECT_FALSE(frame->ActionOf(100)->isEnabled());  // the view is not active
  EXPECT_FALSE(frame->ActionOf(101)->isEnabled());  // no handler anywhere
  EXPECT_FALSE(frame->ActionOf(102)->isEnabled());  // a shortcut without handler
  EXPECT_TRUE(frame->ActionOf(plat::stdcmd::FileNew)->isEnabled());
  EXPECT_EQ(frame->ActionOf(plat::stdcmd::FileNew)->shortcut(), QKeySequence("Ctrl+N"));
  EXPECT_EQ(frame->ActionOf(100)->statusTip().toStdString(), "视图的命令");

  frame->SetActiveView(&view);
  frame->UpdateCommandUi();
  EXPECT_TRUE(frame->ActionOf(100)->isEnabled());
  EXPECT_TRUE(frame->ActionOf(100)->isChecked());
  frame->ActionOf(100)->trigger();
  EXPECT_EQ(doc->content, "view");
}

TEST_F(FrameFixture, SaveQuestionGuardsNewAndCaptionFollowsTheDocument) {
  EXPECT_EQ(frame->windowTitle().toStdString(), "测试 1.0 - 无标题");
  doc->content = "abc";
  doc->SetModifiedFlag(true);

  // Cancel keeps the document; No discards it; Yes on an untitled document asks for a name.
  script.QueueAnswer(plat::Answer::Cancel);
  EXPECT_FALSE(frame->ExecuteCommand(plat::stdcmd::FileNew) && doc->content.empty());
  EXPECT_EQ(doc->content, "abc");

  script.QueueAnswer(plat::Answer::Yes);
  script.QueueFiles({Path("saved")});
  frame->ExecuteCommand(plat::stdcmd::FileNew);
  EXPECT_TRUE(doc->content.empty());
  ASSERT_EQ(script.FileRequests().size(), 1u);
  EXPECT_EQ(script.FileRequests()[0].initialName, "Text.txt");
  EXPECT_TRUE(script.FileRequests()[0].confirmOverwrite);
  std::ifstream saved(Path("saved.txt"));
  std::string line;
  std::getline(saved, line);
  EXPECT_EQ(line, "abc");
  EXPECT_GE(view.updates, 1);

  // The store made the file the most recent one; opening it again goes through the list.
  ASSERT_EQ(app->RecentFiles()->Entries().size(), 1u);
  frame->ExecuteCommand(plat::stdcmd::FileMruFirst);
  EXPECT_EQ(doc->content, "abc");
  EXPECT_EQ(frame->windowTitle().toStdString(), "测试 1.0 - saved.txt");

  // An entry whose file is gone is dropped from the list after the failure message.
  std::remove(Path("saved.txt").c_str());
  frame->ExecuteCommand(plat::stdcmd::FileMruFirst);
  EXPECT_EQ(script.MessageTexts().back(), "打开文件失败！");
  EXPECT_TRUE(app->RecentFiles()->Entries().empty());
  EXPECT_FALSE(frame->Query(plat::stdcmd::FileMruFirst).enabled);
}

// The recent files take the place of the disabled placeholder 最近文件, which
// shows only while the list is empty.
TEST_F(FrameFixture, RecentFilesTakeThePlaceholdersPlace) {
  QMenu* file = frame->menuBar()->actions().front()->menu();
  ASSERT_TRUE(file);
  auto shown = [file] {
    emit file->aboutToShow();
    std::vector<std::string> texts;
    for (QAction* a : file->actions())
      if (a->isVisible()) texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return texts;
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"新建(&N)\tCtrl+N", "保存(&S)\tCtrl+S", "-", "最近文件", "视图命令",
                                               "未实现"}));
  app->AddToRecentFileList("/data/a.txt");
  app->AddToRecentFileList("/data/b.txt");
  EXPECT_EQ(shown(), (std::vector<std::string>{"新建(&N)\tCtrl+N", "保存(&S)\tCtrl+S", "-", "&1 /data/b.txt",
                                               "&2 /data/a.txt", "视图命令", "未实现"}));
}

TEST_F(FrameFixture, CloseAsksTheSaveQuestionOfAModifiedDocument) {
  frame->show();
  doc->SetModifiedFlag(true);
  script.QueueAnswer(plat::Answer::Cancel);
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  script.QueueAnswer(plat::Answer::No);
  EXPECT_TRUE(frame->close());
  EXPECT_EQ(script.MessageTexts().size(), 2u);
}

}  // namespace

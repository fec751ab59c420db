// The base of the window tests of every program (Rebound, Marlock, Sindle,
// Carrow, and the instrument programs through InstrumentWindowTest.h): a
// folder of the test's own with a profile of its own in it, every message
// box, file dialog and modal dialog answered from a script (`script_`), the
// messages of background code shown through the same script, and all of it
// put back after the test, however it ends. The waiting helpers come with
// it: WaitUntil and WaitUntilSettled (QtWait.h), PollUntil (PollUntil.h).
//
//   class SindleTest : public WindowTest<> {
//     void SetUp() override { WindowTest::SetUp(); UseProgramFolder(folder_); }
//   };
//
// A program whose application object runs in the test (Rebound, Marlock)
// takes ProgramTest<App>, which starts and ends it.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QByteArray>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "PollUntil.h"
#include "QtWait.h"
#include "ScriptedPrompts.h"
#include "fs/Paths.h"
#include "notify/Messages.h"
#include "ui/Prompts.h"

template <class Prompts = plat::ScriptedPrompts>
class WindowTest : public ::testing::Test {
 protected:
  // `name` begins the name of the test's folder.
  explicit WindowTest(std::string name = "window_test") : name_(std::move(name)) {}

  void SetUp() override {
    std::string folder = (std::filesystem::temp_directory_path() / (name_ + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    dir_ = folder;
    folder_ = folder;
    qputenv("SUITE_PROFILE_DIR", QByteArray::fromStdString(folder_ + "/profile"));
    usePrompts_ = std::make_unique<plat::ScopedPrompts>(&script_);
    useSink_ = std::make_unique<plat::ScopedMessageSink>(&sink_);
  }
  void TearDown() override {
    useSink_.reset();
    usePrompts_.reset();
    if (ownProgramFolder_) plat::SetProgramFolder("");
    qunsetenv("SUITE_PROFILE_DIR");
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  // The program looks for its files in `folder` until the test ends.
  void UseProgramFolder(const std::string& folder) {
    plat::SetProgramFolder(folder);
    ownProgramFolder_ = true;
  }

  // A path in the test's folder; the folders on the way are made.
  std::string Path(const std::string& name) const {
    const std::filesystem::path p = dir_ / name;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    return p.string();
  }

  // The texts of the message boxes shown so far.
  std::vector<std::string> Messages() const { return script_.MessageTexts(); }
  bool Shown(const std::string& text) const {
    const std::vector<std::string> m = Messages();
    return std::find(m.begin(), m.end(), text) != m.end();
  }

  std::filesystem::path dir_;
  std::string folder_;
  Prompts script_;
  plat::UiMessageSink sink_;

 private:
  std::string name_;
  bool ownProgramFolder_ = false;
  std::unique_ptr<plat::ScopedPrompts> usePrompts_;
  std::unique_ptr<plat::ScopedMessageSink> useSink_;
};

// A program run in-process: its application object, started with a command
// line and its window built but not shown; ended before the base puts the
// rest back.
template <class App>
class ProgramTest : public WindowTest<> {
 protected:
  using WindowTest::WindowTest;

  void TearDown() override {
    app_.reset();
    WindowTest::TearDown();
  }
  bool StartProgram(const std::vector<std::string>& args) {
    app_ = std::make_unique<App>();
    app_->m_bShowMainWindow = false;
    app_->m_Args = args;
    return app_->InitInstance();
  }
  // Ends the program as a restart would (the document's close step runs).
  void Stop() {
    if (app_) app_->CloseAll();
    app_.reset();
  }

  std::unique_ptr<App> app_;
};

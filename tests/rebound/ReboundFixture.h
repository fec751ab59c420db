// Rebound in-process on the shared window-test base: a program folder of its
// own (with the shipped curve files), a profile of its own, and every message
// box, file dialog and modal dialog answered from a script.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../platform_ui/WindowTest.h"
#include "HTFile.h"
#include "MainFrame.h"
#include "ReboundApp.h"
#include "ReboundDoc.h"
#include "Resource.h"
#include "ui/Dialog.h"
#include "ui/Prompts.h"

class ReboundTest : public ProgramTest<CReboundApp> {
 protected:
  void SetUp() override;

  // Starts Rebound with a command line; the window is built but not shown.
  CReboundDoc& Start(const std::vector<std::string>& args = {});
  CReboundApp& App() { return *app_; }
  CReboundDoc& Doc() { return *app_->GetDoc(); }
  CMainFrame& Frame() { return *static_cast<CMainFrame*>(app_->GetFrame()); }
  // Runs a command through the frame's routing; false when it is disabled.
  bool Run(int id) { return Frame().ExecuteCommand(id); }
  plat::CommandUi State(int id) { return Frame().Query(id); }

  // The profile value of section "Rebound", read from its file.
  std::string ProfileValue(const std::string& key);
  void SetProfileValue(const std::string& key, const std::string& value);
  // A version-3 data file of `comps` components with `areas` test areas each,
  // its counts set, its project named `project` and its components project + 1, 2 ...
  void MakeDataFile(const std::string& path, int comps, int areas, const std::string& project = "工程");
  // A curve file in Tools made from a shipped one, with another name and kind.
  void MakeCurve(const std::string& nameUtf8, int regulation, float a);
  // Places the argument recorder as a program of the suite ("\Tools\Carrow.exe").
  std::string InstallRecorder(const std::string& suitePath);
  // The arguments a recorder was started with (waits until it has written them).
  std::vector<std::string> RecordedArgs(const std::string& program);
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

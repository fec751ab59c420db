// The fixture of the instrument programs' window tests (Tolvane, Dunmere and
// its settings dialog, Pellisor): a folder of the test's own, message boxes
// and file dialogs answered from a script, the simulated instrument on a
// pseudo-terminal found through SUITE_SERIAL_PORTS, and all of it put back
// after the test. The window (`Window`) is the test's to make.
//
//   class DunmereWindow : public InstrumentWindowTest<CDunmereDlg> {
//    protected:
//     DunmereWindow() : InstrumentWindowTest("dunmere_test") {}
//     void SetUp() override { InstrumentWindowTest::SetUp(); ... }
//   };
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "serial/PortDiscovery.h"
#include "ui/Prompts.h"
#undef signals  // the simulator's lines have a member of that name
#include "PtySimulator.h"

template <class Window, class Prompts = plat::ScriptedPrompts>
class InstrumentWindowTest : public ::testing::Test {
 protected:
  enum class Sysfs { Own, System };

  // `name` names the test's folder (with the process id); with Sysfs::Own
  // the ports come from SUITE_SERIAL_PORTS alone.
  explicit InstrumentWindowTest(std::string name, Sysfs sysfs = Sysfs::Own) : name_(std::move(name)), sysfs_(sysfs) {}

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / (name_ + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    if (sysfs_ == Sysfs::Own) plat::SetSysfsRoot((dir_ / "nosys").string());
    plat::SetMessageSink(&sink_);
    plat::SetPrompts(&prompts_);
  }
  void TearDown() override {
    dlg_.reset();
    if (pty_) pty_->Stop();
    pty_.reset();  // before the test's device goes
    plat::SetPrompts(nullptr);
    plat::SetMessageSink(nullptr);
    ::unsetenv(plat::kSerialPortsVariable);
    if (sysfs_ == Sysfs::Own) plat::SetSysfsRoot("");
    std::filesystem::remove_all(dir_);
  }

  // `device` on a new pseudo-terminal at `baud` (0: at once), found as port
  // `number` of the USB bridge.
  void StartLine(sim::SimDevice& device, int number, int baud = 0) {
    pty_ = std::make_unique<sim::PtySimulator>(device, baud);
    ASSERT_TRUE(pty_->Start());
    ::setenv(plat::kSerialPortsVariable, pty_->PortEntry(number).c_str(), 1);
  }
  // `device` on a new pseudo-terminal, found as port `number` through a path
  // in the test's folder that stays the same (a link made to point at the new
  // terminal at once), as a simulator started again is. The terminal before
  // stops first; a test that replaces its device lets go of that terminal
  // (pty_.reset()) before the device goes.
  void StartLineBehindLink(sim::SimDevice& device, int number) {
    if (pty_) pty_->Stop();
    pty_ = std::make_unique<sim::PtySimulator>(device);
    ASSERT_TRUE(pty_->Start());
    const std::filesystem::path link = dir_ / "tty-line", fresh = dir_ / "tty-line.new";
    std::filesystem::remove(fresh);
    std::filesystem::create_symlink(pty_->DevicePath(), fresh);
    std::filesystem::rename(fresh, link);  // replaces the old link at once
    ::setenv(plat::kSerialPortsVariable, (std::to_string(number) + "=" + link.string() + ",10C4:EA60").c_str(), 1);
  }

  // Whether this process holds the device `path` open (a device node that
  // went away shows as "<path> (deleted)").
  static bool HoldsDevice(const std::string& path) {
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
      const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
      if (!ec && (target == path || target == path + " (deleted)")) return true;
    }
    return false;
  }

  // The texts of the message boxes shown so far.
  std::vector<std::string> Messages() const { return prompts_.MessageTexts(); }
  bool Shown(const std::string& text) const {
    const std::vector<std::string> m = Messages();
    return std::find(m.begin(), m.end(), text) != m.end();
  }

  std::filesystem::path dir_;
  Prompts prompts_;
  plat::UiMessageSink sink_;
  std::unique_ptr<sim::PtySimulator> pty_;
  std::unique_ptr<Window> dlg_;

 private:
  std::string name_;
  Sysfs sysfs_;
};

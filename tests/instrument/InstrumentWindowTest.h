// The fixture of the instrument programs' window tests (Tolvane, Dunmere and
// its settings dialog, Pellisor), on the shared window-test base
// (platform_ui/WindowTest.h): a folder of the test's own, message boxes and
// file dialogs answered from a script, the simulated instrument on a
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

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../platform_ui/WindowTest.h"
#include "ScriptedPrompts.h"
#include "serial/PortDiscovery.h"
#include "ui/Prompts.h"
#undef signals  // the simulator's lines have a member of that name
#include "PtySimulator.h"

template <class Window, class Prompts = plat::ScriptedPrompts>
class InstrumentWindowTest : public WindowTest<Prompts> {
 protected:
  enum class Sysfs { Own, System };
  using Base = WindowTest<Prompts>;
  using Base::dir_;

  // `name` begins the name of the test's folder; with Sysfs::Own the ports
  // come from SUITE_SERIAL_PORTS alone.
  explicit InstrumentWindowTest(std::string name, Sysfs sysfs = Sysfs::Own) : Base(std::move(name)), sysfs_(sysfs) {}

  void SetUp() override {
    Base::SetUp();
    if (sysfs_ == Sysfs::Own) plat::SetSysfsRoot((dir_ / "nosys").string());
  }
  void TearDown() override {
    dlg_.reset();
    if (pty_) pty_->Stop();
    pty_.reset();  // before the test's device goes
    ::unsetenv(plat::kSerialPortsVariable);
    if (sysfs_ == Sysfs::Own) plat::SetSysfsRoot("");
    Base::TearDown();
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

  // For checks that nothing more happens: waits until the instrument's line
  // has come to rest and `windowIdle` holds (WaitUntilSettled).
  bool Settle(const std::function<bool()>& windowIdle = {}) {
    return WaitUntilSettled([&] { return (!pty_ || pty_->Idle()) && (!windowIdle || windowIdle()); });
  }

  using Base::Messages;
  using Base::Shown;
  Prompts& prompts_ = this->script_;
  std::unique_ptr<sim::PtySimulator> pty_;
  std::unique_ptr<Window> dlg_;

 private:
  Sysfs sysfs_;
};

// The simulated instrument's pseudo-terminal as the only serial port there is:
// port `number` of the USB bridge through SUITE_SERIAL_PORTS, with no sysfs
// to find other ports in. Both are put back when it goes, however the test
// ends. With the wait of the tests that watch a link's threads (PollUntil).
//
//   sim::PtySimulator line(device);
//   ASSERT_TRUE(line.Start());
//   SimulatedPort port(line, 7);
#pragma once
#include <stdlib.h>

#include "../platform_ui/PollUntil.h"
#include "PtySimulator.h"
#include "serial/PortDiscovery.h"

class SimulatedPort {
 public:
  // `line` has started: its device path is known.
  SimulatedPort(const sim::PtySimulator& line, int number) {
    plat::SetSysfsRoot("/nonexistent/sysfs");
    ::setenv(plat::kSerialPortsVariable, line.PortEntry(number).c_str(), 1);
  }
  ~SimulatedPort() {
    ::unsetenv(plat::kSerialPortsVariable);
    plat::SetSysfsRoot("");
  }
  SimulatedPort(const SimulatedPort&) = delete;
  SimulatedPort& operator=(const SimulatedPort&) = delete;
};

/*
 * Lists the serial ports that can be opened and forwards a port's arrival notices to a window
 * through a thread of its own.
 */
#include "SerialKit.h"

#include <fcntl.h>
#include <unistd.h>

#include "serial/PortDiscovery.h"
#include "text/CFormat.h"

std::vector<int> ListFreePorts() {
  std::vector<int> free;
  for (const plat::SerialPortEntry& e : plat::EnumerateSerialPorts().ports) {
    if (e.number < 1 || e.number > 50) continue;
    // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the port
    // from becoming the controlling terminal.
    const int fd = ::open(e.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    const bool tty = ::isatty(fd);
    ::close(fd);
    if (tty) free.push_back(e.number);
  }
  return free;
}

std::string PortName(int number) { return plat::ComPortName(number); }

PortEventRelay::PortEventRelay(plat::MessageWindow& window) : window_(window) {
  On(plat::kSerialReceiveMessage,
     [this](const plat::ThreadMessage&) { window_.PostMessage(kComEventMessage, kComEventReceived, 0); });
  Start();
}

PortEventRelay::~PortEventRelay() {
  // Detached first, so the port no longer posts to a thread that is stopping.
  Detach();
  Stop();
}

void PortEventRelay::Attach(plat::SerialPort& port) {
  Detach();
  port_ = &port;
  port.SetNotifyThread(this);
}

void PortEventRelay::Detach() {
  if (port_) port_->SetNotifyThread(nullptr);
  port_ = nullptr;
}

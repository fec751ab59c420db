// What Rebound's send and receive dialogs need of the serial ports beyond
// plat::SerialPort: the list of free ports by number, and the events of an
// open port delivered to a window on the user-interface thread.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "message/MessageThread.h"
#include "serial/SerialPort.h"

// Numbers 1 to 50 of the ports that exist and can be opened now.
std::vector<int> ListFreePorts();
// "COM7" for port 7.
std::string PortName(int number);

// The event a port's window receives: wParam carries the event mask.
inline constexpr unsigned kComEventMessage = 0xC000;
inline constexpr unsigned kComEventReceived = 0x0001;  // bytes arrived

// Passes the arrival notifications of a port to a window: the port's listener
// posts to this thread, which posts kComEventMessage to the window. Attach
// after the port is open; Detach (or destruction) before it closes.
class PortEventRelay : public plat::MessageThread {
 public:
  explicit PortEventRelay(plat::MessageWindow& window);
  ~PortEventRelay() override;
  void Attach(plat::SerialPort& port);
  void Detach();

 private:
  plat::MessageWindow& window_;
  plat::SerialPort* port_ = nullptr;
};

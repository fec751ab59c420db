// Which serial ports exist, by number, and which belong to a USB bridge.
//
// Ports come from two sources:
//  - sysfs: every /sys/class/tty/<name> with a device link; its number
//    follows from the name (ttyS<k> is k+1 for k 0-9, ttyUSB<k> is 11+k and
//    ttyACM<k> is 31+k for k 0-19; other names get no number), its device is
//    /dev/<name>, and its USB vendor and product ids are read from idVendor
//    and idProduct of the nearest USB device above it;
//  - the environment variable SUITE_SERIAL_PORTS, which adds ports (and
//    replaces a sysfs port of the same number):
//        <number>=<device path>[,<vid>:<pid>][;<number>=...]
//    e.g. SUITE_SERIAL_PORTS='7=/dev/pts/4,10C4:EA60' makes /dev/pts/4 port 7
//    with the ids of the USB-to-UART bridge, so that a simulator on a
//    pseudo-terminal is found exactly like the real bridge.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

inline constexpr char kSerialPortsVariable[] = "SUITE_SERIAL_PORTS";
inline constexpr std::uint16_t kBridgeVendorId = 0x10C4;
inline constexpr std::uint16_t kBridgeProductId = 0xEA60;

struct SerialPortEntry {
  int number = 0;
  std::string device;   // e.g. /dev/ttyUSB0
  int vendorId = -1;    // -1 when not a USB device
  int productId = -1;
};

struct PortEnumeration {
  // False when the port list itself could not be read (no sysfs tty class
  // and no port in the environment variable).
  bool ok = false;
  std::vector<SerialPortEntry> ports;  // ascending by number
};

// The sysfs root used by EnumerateSerialPorts() ("/sys" unless set; tests
// point it at a tree of their own).
std::string SysfsRoot();
void SetSysfsRoot(const std::string& root);

// The number a tty name gets ("ttyUSB0" -> 11), or 0 for none.
int PortNumberOfTtyName(const std::string& name);

// Parses the variable's text; malformed entries are skipped.
std::vector<SerialPortEntry> ParsePortVariable(const std::string& text);

// All ports: sysfs below `sysfsRoot` merged with the entries of `variable`.
PortEnumeration EnumerateSerialPorts(const std::string& sysfsRoot, const std::string& variable);
// All ports from SysfsRoot() and the process environment.
PortEnumeration EnumerateSerialPorts();

// The name a port goes by: "COM<number>".
std::string ComPortName(int number);

// The device path of port `number` ("" when there is none).
std::string DeviceOfPort(int number);

// Numbers of the ports with the given USB ids, ascending.
std::vector<int> PortsWithUsbId(const PortEnumeration& all, std::uint16_t vendorId,
                                std::uint16_t productId);

}  // namespace plat

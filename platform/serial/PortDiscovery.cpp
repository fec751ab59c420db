/*
 * Builds one list of serial ports, ordered by number, from the sysfs tty directory and the text of
 * an environment variable. The directory is read first into a map keyed by number, and the
 * variable's entries then overwrite it. For a sysfs port, the USB ids are found by climbing the
 * device tree from its device link. Looking up a device path enumerates afresh, while the search
 * by USB id works on a list the caller already has. The sysfs root is the only changeable state
 * here, and it is copied in and out under its mutex.
 */
#include "serial/PortDiscovery.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace plat {
namespace fs = std::filesystem;
namespace {

std::mutex g_rootMutex;
std::string g_sysfsRoot = "/sys";

// A whole decimal number of at most 6 digits; -1 otherwise.
int ParseSmallNumber(const std::string& text) {
  // Six digits give at most 999999, so the sum below cannot overflow an int.
  if (text.empty() || text.size() > 6) return -1;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A hexadecimal USB id of 1-4 digits; -1 otherwise.
int ParseUsbId(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  if (text.empty() || text.size() > 4) return -1;
  int v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return -1;
    // "10C4" runs through 1, 16, 268 and 4292, which is 0x10C4.
    v = v * 16 + d;
  }
  return v;
}

int ReadUsbIdFile(const fs::path& file) {
  std::ifstream in(file);
  std::string text;
  // A missing file gives the same -1 as a malformed one, so the caller simply climbs on.
  if (!in || !std::getline(in, text)) return -1;
  return ParseUsbId(text);
}

// idVendor/idProduct of the nearest USB device at or above `device`, staying
// inside `root`.
void ReadUsbIds(const fs::path& root, const fs::path& device, SerialPortEntry& entry) {
  std::error_code ec;
  // Links are resolved first, because the parents of the unresolved path would lead up the class
  // directory instead of the device's own chain of parents.
  fs::path dir = fs::canonical(device, ec);
  if (ec) return;
  const fs::path top = fs::canonical(root, ec);
  if (ec) return;
  // Looks at the device itself and at most seven directories above it.
  for (int level = 0; level < 8 && !dir.empty(); ++level) {
    const auto rel = dir.lexically_relative(top);
    if (rel.empty() || *rel.begin() == "..") return;  // left the sysfs tree
    const int vid = ReadUsbIdFile(dir / "idVendor");
    const int pid = ReadUsbIdFile(dir / "idProduct");
    // A directory with only one readable id is passed over, so both ids come from the same device.
    if (vid >= 0 && pid >= 0) {
      entry.vendorId = vid;
      entry.productId = pid;
      return;
    }
    if (dir == dir.parent_path()) return;
    dir = dir.parent_path();
  }
}

}  // namespace

std::string SysfsRoot() {
  std::lock_guard lock(g_rootMutex);
  return g_sysfsRoot;
}

void SetSysfsRoot(const std::string& root) {
  std::lock_guard lock(g_rootMutex);
  g_sysfsRoot = root;
}

int PortNumberOfTtyName(const std::string& name) {
  struct Family {
    const char* prefix;
    int base;
    int count;
  };
  // The families cover 11-30, 31-50 and 1-10, so their numbers do not overlap.
  static const Family families[] = {{"ttyUSB", 11, 20}, {"ttyACM", 31, 20}, {"ttyS", 1, 10}};
  for (const auto& f : families) {
    const std::string prefix = f.prefix;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const int k = ParseSmallNumber(name.substr(prefix.size()));
    // ttyUSB3 gives 14, while ttyUSB20 is past its family's count and gets no number.
    if (k < 0 || k >= f.count) return 0;
    return f.base + k;
  }
  return 0;
}

std::vector<SerialPortEntry> ParsePortVariable(const std::string& text) {
  std::vector<SerialPortEntry> out;
  std::size_t start = 0;
  // The bound is inclusive, yet the loop ends: at the end of the text the item is empty and
  // skipped, and start moves one past the size.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    start = end + 1;
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    SerialPortEntry e;
    e.number = ParseSmallNumber(item.substr(0, eq));
    if (e.number <= 0) continue;
    std::string rest = item.substr(eq + 1);
    // Splitting at the last comma lets a path contain commas itself when ids follow it.
    const std::size_t comma = rest.rfind(',');
    if (comma != std::string::npos) {
      const std::string ids = rest.substr(comma + 1);
      const std::size_t colon = ids.find(':');
      if (colon == std::string::npos) continue;
      e.vendorId = ParseUsbId(ids.substr(0, colon));
      e.productId = ParseUsbId(ids.substr(colon + 1));
      // A bad id drops the whole entry, not just its ids.
      if (e.vendorId < 0 || e.productId < 0) continue;
      rest.resize(comma);
    }
    if (rest.empty()) continue;
    e.device = rest;
    out.push_back(std::move(e));
  }
  return out;
}

PortEnumeration EnumerateSerialPorts(const std::string& sysfsRoot, const std::string& variable) {
  PortEnumeration result;
  std::map<int, SerialPortEntry> byNumber;
  const fs::path root(sysfsRoot);
  const fs::path ttyClass = root / "class" / "tty";
  std::error_code ec;
  // With the error code, a directory that cannot be opened leaves ok false instead of throwing.
  // One that opens but lists no ports still counts as read.
  fs::directory_iterator it(ttyClass, ec);
  if (!ec) {
    result.ok = true;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const std::string name = it->path().filename().string();
      const int number = PortNumberOfTtyName(name);
      if (number == 0) continue;
      const fs::path device = it->path() / "device";
      std::error_code e2;
      if (!fs::exists(device, e2)) continue;  // virtual terminals have no device
      SerialPortEntry entry;
      entry.number = number;
      entry.device = "/dev/" + name;
      ReadUsbIds(root, device, entry);
      byNumber[number] = std::move(entry);
    }
  }
  for (auto& e : ParsePortVariable(variable)) {
    // One valid entry makes the enumeration succeed even without sysfs. Of two entries with the
    // same number the later wins: "7=/a;7=/b" gives /b.
    result.ok = true;
    byNumber[e.number] = e;
  }
  for (auto& [n, e] : byNumber) result.ports.push_back(std::move(e));
  return result;
}

PortEnumeration EnumerateSerialPorts() {
  const char* var = std::getenv(kSerialPortsVariable);
  return EnumerateSerialPorts(SysfsRoot(), var ? var : "");
}

std::string ComPortName(int number) { return "COM" + std::to_string(number); }

std::string DeviceOfPort(int number) {
  // The loop keeps the temporary enumeration alive until it ends, and the path is returned as a
  // copy.
  for (const auto& e : EnumerateSerialPorts().ports)
    if (e.number == number) return e.device;
  return {};
}

std::vector<int> PortsWithUsbId(const PortEnumeration& all, std::uint16_t vendorId,
                                std::uint16_t productId) {
  std::vector<int> numbers;
  // Ports without USB ids hold -1, which no unsigned 16-bit id can equal, so they are not matched.
  for (const auto& e : all.ports)
    if (e.vendorId == vendorId && e.productId == productId) numbers.push_back(e.number);
  return numbers;
}

}  // namespace plat

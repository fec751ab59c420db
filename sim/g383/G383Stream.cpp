/*
 * Turns units into the stream of one G383 memory, and makes sample units for it. Each unit becomes
 * a record through Record(); MakeG383Stream collects the records in one buffer and their entries
 * in another, because the total length has to go out ahead of both. Sizes that the length fields
 * can't hold end in std::length_error instead of a stream.
 */
#include "g383/G383Stream.h"

#include <random>
#include <stdexcept>

#include "StreamDevice.h"
#include "bytes/Bytes.h"

namespace sim {
namespace {

std::vector<std::uint8_t> Record(const G383Unit& u) {
  const std::size_t p = u.kind == 2 ? 13 : 11;
  std::vector<std::uint8_t> r(u.kind <= 1 ? 17 : 19, 0);
  const std::vector<std::uint8_t> name = NameCodes(u.name, 6, 0);
  // The flag takes the top bit, so the first name code keeps only its low 7.
  r[2] = static_cast<std::uint8_t>((u.typeFlag ? 0x80 : 0) | (name[0] & 0x7F));
  std::copy(name.begin() + 1, name.end(), r.begin() + 3);
  r[8] = u.diameterX;
  r[9] = u.valueX;
  if (u.kind >= 2) {
    r[10] = u.diameterY;
    r[11] = u.valueY;
  }
  r[p + 3] = u.day;
  r[p + 4] = u.month;
  r[p + 5] = u.year;
  // Appends behind the fixed head, which therefore has its full 17 or 19 bytes from the start.
  plat::ByteWriter w(r);
  auto item = [&w](const ScanItem& i) { w.U8(i.cover).Be16(i.position); };
  if (u.kind == 0) {
    for (const ScanItem& i : u.items) {
      if (i.withExtra) w.U8(0xFE).U8(i.extra);
      w.U8(i.cover);
    }
  } else if (u.kind == 1) {
    for (const ScanItem& i : u.items) item(i);
  } else {
    for (const ScanLine& l : u.lines) {
      w.U8(l.x ? 0xFD : 0xFC).U8(l.x ? 0xFD : 0xFC);
      for (const ScanItem& i : l.items) item(i);
    }
  }
  w.U8(0xFF).U8(0xFF);
  return r;
}

}  // namespace

std::vector<std::uint8_t> MakeG383Stream(const std::vector<G383Unit>& units) {
  std::vector<std::uint8_t> entries, data;
  for (const G383Unit& u : units) {
    const std::vector<std::uint8_t> r = Record(u);
    if (r.size() > 0x3FFF) throw std::length_error("a G383 record holds at most 16383 bytes");
    // The offset is the data length before this record, 0 for the first. Kind 2 with 300 bytes
    // (0x12C) gives the length bytes 0x81 and 0x2C.
    plat::ByteWriter(entries)
        .Be16(static_cast<std::uint32_t>(data.size()))
        .U8(static_cast<std::uint32_t>(u.kind << 6 | r.size() >> 8))
        .U8(static_cast<std::uint32_t>(r.size() & 0xFF));
    data.insert(data.end(), r.begin(), r.end());
  }
  if (data.size() > 0xFFFF) throw std::length_error("a G383 data part holds at most 65535 bytes");
  std::vector<std::uint8_t> s;
  plat::ByteWriter(s).Be16(static_cast<std::uint32_t>(units.size())).Be16(static_cast<std::uint32_t>(data.size()));
  s.insert(s.end(), entries.begin(), entries.end());
  s.insert(s.end(), data.begin(), data.end());
  return s;
}

std::vector<G383Unit> MakeG383Sample(int count, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> cover(15, 80), items(3, 12);
  std::vector<G383Unit> out;
  for (int n = 0; n < count; ++n) {
    G383Unit u;
    u.kind = n % 4;
    u.typeFlag = n % 3 == 1;
    u.name = "G" + std::to_string(100 + n);
    u.day = static_cast<std::uint8_t>(0x10 + n % 9);
    // Captures u by reference, so u.kind must be set before the call. With kind 0, items 2, 6 and
    // 10 carry an extra value.
    auto make = [&](int k) {
      std::vector<ScanItem> v;
      for (int i = 0; i < k; ++i) {
        ScanItem it;
        it.cover = static_cast<std::uint8_t>(cover(gen));
        it.position = static_cast<std::uint16_t>(100 * (i + 1));
        it.withExtra = u.kind == 0 && i % 4 == 2;
        it.extra = static_cast<std::uint8_t>(i);
        v.push_back(it);
      }
      return v;
    };
    if (u.kind <= 1) {
      u.items = make(items(gen));
    } else {
      // Braced initializers are evaluated left to right, which keeps the draws from gen in a fixed
      // order.
      u.lines = {{true, make(items(gen))}, {false, make(items(gen))}, {true, make(items(gen))}};
    }
    out.push_back(std::move(u));
  }
  return out;
}

}  // namespace sim

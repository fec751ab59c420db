/*
 * Builds simulated objects as raw record bytes and derives list entries from them. MakeH476Object
 * lays a spec out at fixed offsets, MakeH476Store feeds it random specs that depend on a seed, and
 * H476ListEntry reads the name and date back from the same offsets, so a change of layout must be
 * made in both places. The time of day is kept beside the record, not in it.
 */
#include "h476/H476Objects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include "bytes/Bytes.h"

namespace sim {
namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ+-#_";

void Put16(std::vector<std::uint8_t>& r, std::size_t at, std::uint32_t v) { plat::StoreBe16(r, at, v); }

}  // namespace

std::uint8_t H476NameCode(char c) {
  // strchr also finds the terminating zero, so without the test below '\0' would get code 40. 'A'
  // gives 10; a character outside the alphabet, such as a lower-case letter, gives 0, the same as
  // '0'.
  const char* p = std::strchr(kAlphabet, c);
  return p && c != '\0' ? static_cast<std::uint8_t>(p - kAlphabet) : 0;
}

H476Object MakeH476Object(const H476ObjectSpec& s) {
  const std::size_t areas = s.readings.size();
  std::vector<std::uint8_t> r(kH476RecordHead + kH476AreaBytes * areas, 0);
  r[0] = 0x01;
  r[1] = 0x00;
  r[2] = s.head;
  std::copy(s.tag.begin(), s.tag.end(), r.begin() + 3);
  // Six codes whatever the name's length: "AB" becomes 10, 11, 0, 0, 0, 0, and a longer name is
  // cut.
  for (int i = 0; i < 6; ++i) r[11 + i] = H476NameCode(i < static_cast<int>(s.name.size()) ? s.name[i] : '0');
  Put16(r, 17, static_cast<std::uint32_t>(s.year));
  r[19] = static_cast<std::uint8_t>(s.month);
  r[20] = static_cast<std::uint8_t>(s.day);
  r[24] = static_cast<std::uint8_t>(areas);
  r[25] = s.readingsPerArea;
  r[26] = s.face;
  r[27] = s.angleCode;
  r[28] = s.pumped;
  r[29] = s.upper;
  r[30] = s.lower;
  r[31] = s.curveCode;
  for (int i = 0; i < 32; ++i) r[32 + i] = static_cast<std::uint8_t>(0x80 + i);
  // The 16-bit cast keeps a negative value from being sign-extended: -5 is passed on as 0xFFFB.
  Put16(r, 64, static_cast<std::uint16_t>(s.temperature));
  Put16(r, 67, s.minimum);
  Put16(r, 69, s.mean);
  Put16(r, 71, s.deviation);
  Put16(r, 73, s.estimate);
  // Every triple slot is written, and those the spec does not fill hold 0xFFFF. With j = 2 and k =
  // 1 the offset is 75 + 12 + 2 = 89.
  for (int j = 0; j < kH476Triples; ++j)
    for (int k = 0; k < 3; ++k)
      Put16(r, 75 + 6 * j + 2 * k, j < static_cast<int>(s.carbonation.size()) ? s.carbonation[j][k] : 0xFFFF);
  for (std::size_t a = 0; a < areas; ++a)
    std::copy(s.readings[a].begin(), s.readings[a].end(), r.begin() + kH476RecordHead + kH476AreaBytes * a);
  return H476Object{std::move(r), s.hour, s.minute, s.second};
}

std::vector<H476Object> MakeH476Store(int count, int areas, unsigned seed) {
  std::mt19937 rng(seed);
  // Each call advances the one generator, so adding or reordering picks changes the values drawn
  // after it for the same seed.
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<H476Object> store;
  store.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    H476ObjectSpec s;
    char name[16];
    // The remainder keeps the name at six characters; the 100000th object is C00000, and after it
    // the names repeat from C00001.
    std::snprintf(name, sizeof name, "C%05d", (i + 1) % 100000);
    s.name = name;
    s.year = 2020 + pick(0, 5);
    s.month = pick(1, 12);
    s.day = pick(1, 28);
    s.hour = pick(0, 23);
    s.minute = pick(0, 59);
    s.second = pick(0, 59);
    s.face = static_cast<std::uint8_t>(pick(0, 2));
    s.angleCode = static_cast<std::uint8_t>(pick(0, 8));
    s.pumped = static_cast<std::uint8_t>(pick(0, 1));
    s.curveCode = static_cast<std::uint8_t>(pick(0, 14));
    s.temperature = static_cast<std::int16_t>(pick(-5, 35));
    const int mean = pick(250, 450);
    s.mean = static_cast<std::uint16_t>(mean);
    s.minimum = static_cast<std::uint16_t>(mean - pick(10, 40));
    s.deviation = static_cast<std::uint16_t>(pick(5, 30));
    s.estimate = static_cast<std::uint16_t>(s.minimum);
    const int n = std::clamp(areas, 0, kH476Triples);
    for (int a = 0; a < n; ++a) {
      std::array<std::uint8_t, 16> read{};
      for (auto& v : read) v = static_cast<std::uint8_t>(pick(25, 50));
      s.readings.push_back(read);
      const int depth = pick(0, 600);
      s.carbonation.push_back({static_cast<std::uint16_t>(depth), static_cast<std::uint16_t>(depth + pick(0, 20)),
                               static_cast<std::uint16_t>(depth + pick(0, 20))});
    }
    store.push_back(MakeH476Object(s));
  }
  return store;
}

std::array<std::uint8_t, 17> H476ListEntry(const H476Object& o, std::uint32_t index) {
  std::array<std::uint8_t, 17> e{};
  plat::StoreBe32(e, 0, index);
  // Byte 20 is the last one read here; a shorter record leaves the name and date at zero.
  if (o.record.size() >= 21) {
    std::copy(o.record.begin() + 11, o.record.begin() + 17, e.begin() + 4);
    e[10] = o.record[17];
    e[11] = o.record[18];
    e[12] = o.record[19];
    e[13] = o.record[20];
  }
  e[14] = static_cast<std::uint8_t>(o.hour);
  e[15] = static_cast<std::uint8_t>(o.minute);
  e[16] = static_cast<std::uint8_t>(o.second);
  return e;
}

}  // namespace sim

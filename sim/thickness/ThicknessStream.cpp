/*
 * Builds the byte stream of a thickness gauge's memory, and sample projects to fill it with.
 * MakeThicknessSample pads the names to the layout's length; MakeThicknessStream lays the projects
 * out in one buffer. The directory area is zeroed at its full size first, then filled in place
 * while the unit records are appended behind it. The length at the front is written last, when the
 * final size is known.
 */
#include "thickness/ThicknessStream.h"

#include <random>
#include <stdexcept>

#include "StreamDevice.h"
#include "bytes/Bytes.h"

namespace sim {

std::vector<std::uint8_t> MakeThicknessStream(const ThicknessLayout& layout,
                                              const std::vector<ThicknessProject>& projects) {
  const std::size_t L = static_cast<std::size_t>(layout.nameLength);
  const std::size_t recordsStart = static_cast<std::size_t>(layout.directoryLast) + 2;
  std::vector<std::uint8_t> s(recordsStart, 0);
  std::size_t entry = static_cast<std::size_t>(layout.directoryFirst);
  for (const ThicknessProject& p : projects) {
    const std::size_t size = 4 + L + 2 + 2 * p.units.size();
    // An entry for two units under kW591Layout takes 4 + 4 + 2 + 4 = 14 bytes. It must end before
    // the first record, or its offsets would run into unit data.
    if (entry >= static_cast<std::size_t>(layout.directoryLast) || entry + size > recordsStart)
      throw std::length_error("the directory cannot hold the projects");
    s[entry + 2] = 0xD9;
    s[entry + 3] = 0x98;
    const std::vector<std::uint8_t> name = NameCodes(p.name, L, 0x80);
    std::copy(name.begin(), name.end(), s.begin() + static_cast<std::ptrdiff_t>(entry + 4));
    std::size_t at = entry + 4 + L;
    plat::StoreBe16(s, at, static_cast<std::uint16_t>(p.units.size()));
    for (const ThicknessUnit& u : p.units) {
      at += 2;
      // The stored offset is the record's position less 2: the first record under kW591Layout lies
      // at 2017 and is stored as 2015. An offset too large for 16 bits is cut here, but the buffer
      // never shrinks, so the size check at the end then throws.
      plat::StoreBe16(s, at, static_cast<std::uint16_t>(s.size() - 2));
      const std::vector<std::uint8_t> unitName = NameCodes(u.name, L, 0x80);
      s.insert(s.end(), unitName.begin(), unitName.end());
      plat::ByteWriter w(s);
      w.Be16(static_cast<std::uint32_t>(u.value)).U8(u.typeFlag ? 1 : 0).Fill(3, 0);
      w.U8(u.day).U8(u.month).U8(0).U8(u.year).Be16(static_cast<std::uint32_t>(u.readings.size()));
      for (std::uint16_t r : u.readings) w.Be16(r);
    }
    entry += size;
  }
  s.push_back(0xD9);
  s.push_back(0x98);
  // 65537 is the largest 16-bit length, 65535, plus the two length bytes that it does not count.
  if (s.size() > 65537) throw std::length_error("a thickness stream holds at most 65537 bytes");
  plat::StoreBe16(s, 0, static_cast<std::uint16_t>(s.size() - 2));
  return s;
}

std::vector<ThicknessProject> MakeThicknessSample(const ThicknessLayout& layout, int projects, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> thickness(180, 230), count(4, 12);
  const std::string letters = "ABCDEFGH";
  std::vector<ThicknessProject> out;
  for (int n = 0; n < projects; ++n) {
    ThicknessProject p;
    p.name = std::string(1, letters[n % letters.size()]) + "B" + std::to_string(10 + n);
    p.name.resize(static_cast<std::size_t>(layout.nameLength), '0');
    // The unit count cycles through 2, 3 and 4, so the directory entries differ in size.
    for (int k = 0; k < 2 + n % 3; ++k) {
      ThicknessUnit u;
      u.name = "U" + std::to_string(k + 1);
      u.name.resize(static_cast<std::size_t>(layout.nameLength), '0');
      u.typeFlag = k % 2 == 1;
      u.day = static_cast<std::uint8_t>(0x01 + k);
      const int m = count(gen);
      for (int i = 0; i < m; ++i) u.readings.push_back(static_cast<std::uint16_t>(thickness(gen)));
      p.units.push_back(std::move(u));
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace sim

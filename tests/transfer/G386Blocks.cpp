/*
 * Builds the byte layouts the tests work on: a block with its chained lines, the entries a line
 * carries, and 16-byte list entries, with numbers stored high byte first. The entry functions make
 * the vectors a line holds, BuildBlock strings the lines together by offsets it fills in once each
 * place is known, and Join lays finished pieces end to end.
 */
#include "G386Blocks.h"

#include "NameAlphabet.h"

namespace g386test {
namespace {

void Be16(ByteVec& v, int x) {
  v.push_back(static_cast<std::uint8_t>(x >> 8));
  v.push_back(static_cast<std::uint8_t>(x));
}
void Be24(ByteVec& v, int x) {
  v.push_back(static_cast<std::uint8_t>(x >> 16));
  Be16(v, x & 0xFFFF);
}
// Overwrites four bytes that must already exist at `at`, whereas Be16 and Be24 append.
void Be32(ByteVec& v, std::size_t at, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<std::uint8_t>(x >> (24 - 8 * i));
}
// Appends exactly eight codes: a longer name is cut, and a shorter one is filled up with 0xFF, as
// is a character missing from the table.
void NameCodes(ByteVec& v, const std::string& name) {
  for (std::size_t i = 0; i < 8; ++i) {
    int code = 0xFF;  // past the table: no character
    if (i < name.size())
      for (int c = 0; c < kNameAlphabetSize; ++c)
        if (kNameAlphabet[c] == name[i]) {
          code = c;
          break;
        }
    v.push_back(static_cast<std::uint8_t>(code));
  }
}

}  // namespace

ByteVec Entry3(int position, int cover) {
  ByteVec v;
  Be16(v, position);
  v.push_back(static_cast<std::uint8_t>(cover));
  return v;
}

ByteVec Entry8(bool bar, int position, int signalA, int signalB) {
  ByteVec v;
  // The top bit marks a bar, so a bar at 5 gives 0x8005; a position of 0x8000 or more would
  // collide with it.
  Be16(v, (bar ? 0x8000 : 0) | position);
  Be24(v, signalA);
  Be24(v, signalB);
  return v;
}

ByteVec Entry1(int cover) { return {static_cast<std::uint8_t>(cover)}; }

ByteVec BuildBlock(const Block& b) {
  ByteVec v = {0x00, 0xFF, 0x00, 0xFF, 0, 0};
  NameCodes(v, b.name);
  v.push_back(static_cast<std::uint8_t>(b.typeCode));
  v.push_back(static_cast<std::uint8_t>(b.year));
  v.push_back(static_cast<std::uint8_t>(b.month));
  v.push_back(static_cast<std::uint8_t>(b.day));
  v.insert(v.end(), 3, 0);
  v.insert(v.end(), 4, 0);  // first line offset, below
  for (int x : {b.diameterX, b.diameterY, b.layerX, b.layerY, b.typeByte}) v.push_back(static_cast<std::uint8_t>(x));
  for (int f : b.flags) v.push_back(static_cast<std::uint8_t>(f));
  // The field sits at 6 + 8 + 4 + 3 = 21. The vector's size here is where the first line will
  // start; a firstOffset of zero or more replaces it.
  Be32(v, 21, static_cast<std::uint32_t>(b.firstOffset >= 0 ? b.firstOffset : (b.lines.empty() ? 0 : v.size())));
  std::size_t previousNext = 0;
  for (std::size_t i = 0; i < b.lines.size(); ++i) {
    const Line& l = b.lines[i];
    const std::size_t sep = v.size();
    // Fills in the previous line's offset to this one; the last line's stays 0.
    if (i > 0) Be32(v, previousNext, static_cast<std::uint32_t>(sep));
    v.push_back(0xFE);
    v.push_back(0xFE);
    previousNext = v.size();
    v.insert(v.end(), 4, 0);
    for (int x : {l.byteA, l.lineIndex, l.direction, l.curve}) v.push_back(static_cast<std::uint8_t>(x));
    Be16(v, l.points);
    for (int x : {l.step, l.maximum, l.minimum, l.average}) v.push_back(static_cast<std::uint8_t>(x));
    Be16(v, l.limit);
    for (const ByteVec& e : l.entries) v.insert(v.end(), e.begin(), e.end());
    if (l.terminated) {
      v.push_back(0xFF);
      v.push_back(0xFF);
    }
  }
  return v;
}

ByteVec Join(const std::vector<ByteVec>& parts) {
  ByteVec v;
  for (const ByteVec& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

ByteVec ListEntry(const std::string& name, int year, int month, int day, int hour, int minute, int second) {
  ByteVec v = {0, 0};
  NameCodes(v, name);
  for (int x : {year - 2000, month, day, hour, minute, second}) v.push_back(static_cast<std::uint8_t>(x));
  return v;
}

}  // namespace g386test

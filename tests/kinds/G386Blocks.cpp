/*
 * Turns descriptions of test components into big-endian byte vectors. BuildBlock writes a fixed
 * header, appends each line with the entry bytes prepared by the entry functions, and goes back to
 * fill in an offset once its target position is known. Those offsets count from the start of their
 * own block, so Join can concatenate finished blocks unchanged.
 */
#include "G386Blocks.h"

#include "NameAlphabet.h"
#include "bytes/Bytes.h"

namespace g386test {
namespace {

std::uint32_t U(int x) { return static_cast<std::uint32_t>(x); }
void NameCodes(ByteVec& v, const std::string& name) {
  std::uint8_t codes[8];
  EncodeAlphabetName(name, codes, sizeof codes);
  v.insert(v.end(), codes, codes + sizeof codes);
}

}  // namespace

ByteVec Entry3(int position, int cover) {
  ByteVec v;
  plat::ByteWriter(v).Be16(U(position)).U8(U(cover));
  return v;
}

ByteVec Entry8(bool bar, int position, int signalA, int signalB) {
  ByteVec v;
  // The top bit holds the bar flag, so position must stay below 0x8000: a bar at 100 gives 80 64.
  plat::ByteWriter(v).Be16(U((bar ? 0x8000 : 0) | position)).Be24(U(signalA)).Be24(U(signalB));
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
  // The header is complete here at 34 bytes, so the default offset is 34, or 0 without lines. A
  // firstOffset of 0 or more is written as given, even if no line lies there.
  plat::StoreBe32(v, 21, static_cast<std::uint32_t>(b.firstOffset >= 0 ? b.firstOffset : (b.lines.empty() ? 0 : v.size())));
  std::size_t previousNext = 0;
  for (std::size_t i = 0; i < b.lines.size(); ++i) {
    const Line& l = b.lines[i];
    const std::size_t sep = v.size();
    // Fills the link reserved in the previous line; the last line keeps 0. A first line with one
    // Entry3 takes 18 + 3 + 2 bytes, so the second starts at 57.
    if (i > 0) plat::StoreBe32(v, previousNext, static_cast<std::uint32_t>(sep));
    v.push_back(0xFE);
    v.push_back(0xFE);
    previousNext = v.size();
    v.insert(v.end(), 4, 0);
    for (int x : {l.byteA, l.lineIndex, l.direction, l.curve}) v.push_back(static_cast<std::uint8_t>(x));
    plat::ByteWriter(v).Be16(U(l.points)).U8(U(l.step)).U8(U(l.maximum)).U8(U(l.minimum)).U8(U(l.average)).Be16(U(l.limit));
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
  // Takes the full year, unlike Block::year: 2015 is stored as 15.
  for (int x : {year - 2000, month, day, hour, minute, second}) v.push_back(static_cast<std::uint8_t>(x));
  return v;
}

}  // namespace g386test

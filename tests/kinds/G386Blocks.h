// Component blocks as the G386 sends them, built for tests: a block header,
// then line records chained by offsets, each behind an FE FE separator.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace g386test {

using ByteVec = std::vector<std::uint8_t>;

ByteVec Entry3(int position, int cover);                        // types 1, 2
ByteVec Entry8(bool bar, int position, int signalA, int signalB);  // types 3, 4
ByteVec Entry1(int cover);                                      // type 5

struct Line {
  int byteA = 7;
  int lineIndex = 0;  // line number - 1
  int direction = 0;  // 0 X, 1 Y
  int curve = 0;
  int points = 12;
  int step = 50;
  int maximum = 40, minimum = 20, average = 30;
  int limit = 2000;   // position limit
  std::vector<ByteVec> entries;
  bool terminated = true;  // FF FF after the entries
};

struct Block {
  std::string name = "B1";  // characters of the instrument alphabet
  int typeCode = 2;         // 0 -> type 5, 2 -> 3, 3 -> 2, others kept
  int year = 15, month = 6, day = 9;  // year - 2000
  int diameterX = 7, diameterY = 7;   // codes: 7 is 20 mm
  int layerX = 1, layerY = 2;
  int typeByte = 1;
  std::array<int, 4> flags{0, 120, 0, 0};  // spacing 120: no correction
  std::vector<Line> lines;
  std::int64_t firstOffset = -1;  // -1: where the first line lies
};

ByteVec BuildBlock(const Block& block);
// Blocks one after the other, as a transfer of several components hands them over.
ByteVec Join(const std::vector<ByteVec>& parts);

// A 16-byte entry of the component list.
ByteVec ListEntry(const std::string& name, int year, int month, int day, int hour, int minute, int second);

}  // namespace g386test

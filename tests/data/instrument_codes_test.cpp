// The angle and face codes of the instruments' record layouts.
#include <gtest/gtest.h>

#include <utility>

#include "InstrumentCodes.h"

TEST(InstrumentCodes, AngleCodesAndDegreeBytes) {
  const std::pair<int, int> codes[] = {{-1, 0}, {0, 90}, {3, 30}, {4, 0}, {5, -30}, {8, -90}, {9, 0}, {166, 0}};
  for (auto [code, angle] : codes) EXPECT_EQ(AngleOfCode(code), angle) << code;
  const std::pair<int, int> bytes[] = {{0xA6, -90}, {0xC4, -60}, {0xD3, -45}, {0xE2, -30},
                                       {0x5A, 90},  {0, 0},      {8, 8},      {0xC8, 200}};
  for (auto [byte, angle] : bytes) EXPECT_EQ(AngleOfDegreeByte(static_cast<std::uint8_t>(byte)), angle) << byte;
}

// The older hammers and the H476 agree on the codes 0 to 2 and part on every
// other code; the HTA import counts its own way.
TEST(InstrumentCodes, EachLayoutReadsItsOwnFaceCodes) {
  struct Row {
    FaceCoding coding;
    int faces[6];  // of the codes 0, 1, 2, 3, 255, -1
  };
  const Row rows[] = {
      {FaceCoding::Hammer, {0, 2, 1, 1, 1, 1}},
      {FaceCoding::H476, {0, 2, 1, 3, 255, -1}},
      {FaceCoding::HtaSide, {1, 0, 2, 2, 2, 2}},
  };
  const int codes[] = {0, 1, 2, 3, 255, -1};
  for (const Row& r : rows)
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(FaceOfCode(r.coding, codes[i]), r.faces[i]) << static_cast<int>(r.coding) << " code " << codes[i];
}

// How the instruments' records code a component's test angle and test face,
// for the readers of their files and streams: the angle in degrees (90 up to
// -90 down, CompData::m_Angle) and the face (0 side, 1 top, 2 bottom,
// CompData::m_Face).
#pragma once
#include <cstdint>

// The angle of an angle code 0 to 8: 90, 60, 45, 30, 0, -30, -45, -60, -90
// degrees; 0 for any other code.
std::int16_t AngleOfCode(int code);

// The angle of a byte that holds the degrees themselves: the downward angles
// as signed bytes (0xA6 -90, 0xC4 -60, 0xD3 -45, 0xE2 -30), any other byte
// taken unsigned.
std::int16_t AngleOfDegreeByte(std::uint8_t byte);

// The record layouts code the face each in their own way: one row of the face
// table each.
enum class FaceCoding {
  Hammer,  // the older hammers' records (.qvz, .HT, the rebound stream):
           // 0 side, 1 bottom, any other code top
  H476,    // the H476's records (its files and object records): 0 side,
           // 1 bottom, 2 top, any other code kept as it is
  HtaSide  // "testSide" of the *.HTA import: 0 top, 1 side, any other code bottom
};

// The face of a face code in a layout.
std::int16_t FaceOfCode(FaceCoding coding, int code);

#include "InstrumentCodes.h"

namespace {

constexpr std::int16_t kAngles[] = {90, 60, 45, 30, 0, -30, -45, -60, -90};
constexpr int kAngleCodes = sizeof kAngles / sizeof kAngles[0];

// The downward angles of the degree bytes.
struct DownwardByte {
  std::uint8_t byte;
  std::int16_t angle;
};
constexpr DownwardByte kDownward[] = {{0xA6, -90}, {0xC4, -60}, {0xD3, -45}, {0xE2, -30}};

// The face of a code: codes 0 to 2 from the row, any other one `other`, or
// the code itself where `other` is kKeepCode.
constexpr int kKeepCode = -1;
struct FaceRow {
  std::int16_t face[3];
  int other;
};
// One row per FaceCoding, in its order.
constexpr FaceRow kFaceRows[] = {
    {{0, 2, 1}, 1},          // Hammer
    {{0, 2, 1}, kKeepCode},  // H476
    {{1, 0, 2}, 2},          // HtaSide
};

}  // namespace

std::int16_t AngleOfCode(int code) { return code >= 0 && code < kAngleCodes ? kAngles[code] : 0; }

std::int16_t AngleOfDegreeByte(std::uint8_t byte) {
  for (const DownwardByte& d : kDownward)
    if (d.byte == byte) return d.angle;
  return byte;
}

std::int16_t FaceOfCode(FaceCoding coding, int code) {
  const FaceRow& row = kFaceRows[static_cast<int>(coding)];
  if (code >= 0 && code < 3) return row.face[code];
  return static_cast<std::int16_t>(row.other == kKeepCode ? code : row.other);
}

// Loads arbitrary bytes as a curve file. A refused file must leave the curve as
// it was; an accepted one must store back to the bytes it was read from, and
// must compute a small project without harm, or refuse to compute it (fewer
// than two strength rows) and leave it as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "RebCurve.h"
#include "notify/Messages.h"

namespace {

std::string Stored(const CRebCurve& c) {
  plat::ArchiveWriter w;
  c.Serialize(w);
  return w.Bytes();
}

CHTFile SmallProject(const CRebCurve& curve) {
  CHTFile f;
  plat::CopyField(f.m_Header.m_CurveName, curve.m_Name);
  f.m_Header.m_CorrectionMethod = 1;
  for (int k = 0; k < 3; ++k) {
    CompData c;
    c.m_Areas.resize(10);
    for (int a = 0; a < 10; ++a) {
      for (int r = 0; r < 16; ++r) c.m_Areas[a].m_Readings[r] = static_cast<std::int16_t>(15 + 4 * k + (a * 7 + r) % 13);
      c.m_Areas[a].m_Carbonation = (a % 4 == 0) ? -1.0f : 0.5f * a;
      c.m_Areas[a].m_CoreStrength = a == 3 ? 30.0f : 0.0f;
    }
    c.m_AreaCount = 10;
    c.m_Angle = static_cast<std::int16_t>(k == 1 ? 90 : 0);
    c.m_Face = static_cast<std::int16_t>(k);
    c.m_VersionCode = static_cast<std::int16_t>(2 + k % 2);
    c.SaveOriginal();
    f.m_Components.push_back(c);
  }
  f.m_Header.m_CompCount = 3;
  f.m_Header.m_ValidCompCount = 3;
  f.m_Header.m_ValidAreaCount = 30;
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CRebCurve curve;
  const std::string before = Stored(curve);
  try {
    plat::ArchiveReader ar(data, size);
    curve.Serialize(ar);
  } catch (const CurveFormatError&) {
    if (Stored(curve) != before) __builtin_trap();
    return 0;
  }
  const std::string after = Stored(curve);
  if (after.size() > size || std::memcmp(after.data(), data, after.size()) != 0) __builtin_trap();

  plat::RecordingMessageSink sink;
  plat::ScopedMessageSink scope(&sink);
  CHTFile project = SmallProject(curve);
  curve.SetFile(&project);
  if (curve.CalcRefusal().empty()) {
    curve.CalcBatch();
    return 0;
  }
  // A curve the calculation refuses computes nothing: the project stays as it was.
  auto bytes = [&project] {
    project.m_WriteVersion = 3;
    plat::ArchiveWriter w;
    project.Serialize(w);
    return w.Bytes();
  };
  const std::string untouched = bytes();
  try {
    curve.CalcBatch();
    __builtin_trap();
  } catch (const CurveCalcError&) {
  }
  if (bytes() != untouched || !sink.Texts().empty()) __builtin_trap();
  return 0;
}

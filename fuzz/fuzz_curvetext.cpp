// Reads arbitrary bytes as a curve text. A refused text must leave the curve
// as it was; an accepted one must store as a curve file that loads back byte
// for byte, write a text that (when its values and names fit the text's
// limits) reads back with the same shape, and take the row operations at its
// first, middle and last rows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CurveText.h"
#include "TableEdit.h"

namespace {

std::string Stored(const CRebCurve& c) {
  plat::ArchiveWriter w;
  c.Serialize(w);
  return w.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CRebCurve curve;
  const std::string before = Stored(curve);
  try {
    ReadCurveText(text, curve);
  } catch (const CurveFormatError&) {
    if (Stored(curve) != before) __builtin_trap();
    return 0;
  }
  const std::string stored = Stored(curve);
  CRebCurve loaded;
  plat::ArchiveReader ar(stored.data(), stored.size());
  loaded.Serialize(ar);
  if (Stored(loaded) != stored) __builtin_trap();

  plat::TextFileWriter out;
  WriteText(curve, out);
  CRebCurve again;
  bool readAgain = true;
  try {
    ReadCurveText(out.Bytes(), again);
  } catch (const CurveFormatError&) {
    readAgain = false;  // a value of more than 19 characters, or a name cut to nothing
  }
  for (int i = 0; i < kTableCount && readAgain; ++i) {
    const CRebTable& a = TableOf(curve, i);
    const CRebTable& b = TableOf(again, i);
    if (a.m_Cols != b.m_Cols || a.m_Rows != b.m_Rows) __builtin_trap();
  }

  for (int i = 0; i < kTableCount; ++i) {
    CRebTable& t = TableOf(curve, i);
    const int rows = t.m_Rows;
    if (rows == 0) continue;
    InsertRowBefore(t, 0);
    InsertRowAfter(t, rows / 2);
    DeleteRow(t, t.m_Rows - 1);
    if (t.m_Rows != rows + 1 || t.Data().size() != static_cast<std::size_t>(t.m_Rows) * t.m_Cols) __builtin_trap();
  }
  Stored(curve);
  return 0;
}

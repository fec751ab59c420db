// The whole road of a file that comes from an instrument or a disk: arbitrary
// bytes are read as a data file or, when refused, as an .HTA file or an
// instrument file (first byte odd: .qvz, even: .HT, as in fuzz_instrument)
// imported into a new one; the project is calculated with a shipped curve (the
// one its header names, else one chosen by the input), stored, read back and
// exported. Whatever is stored must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "InstrumentFileReader.h"
#include "RebCurveFiles.h"
#include "TextExportChoices.h"
#include "notify/Messages.h"
#include "text/TextFile.h"

namespace {

struct QuietSink : plat::MessageSink {
  plat::Answer Show(const plat::MessageRequest&) override { return plat::Answer::Ok; }
};

std::vector<CurveFileEntry> g_entries;
std::vector<CRebCurve> g_curves;

bool ReadAny(std::string_view bytes, CHTFile& file) {
  try {
    plat::ArchiveReader ar(bytes.data(), bytes.size());
    file.Serialize(ar);
    return true;
  } catch (const DataFormatError&) {
  }
  try {
    HtaFileData hta;
    CInstrumentFileReader::ReadHtaBytes(bytes, hta);
    file = CHTFile();
    file.FillFromHta(hta);
    return true;
  } catch (const DataFormatError&) {
  }
  if (bytes.empty()) return false;
  file = CHTFile();
  CInstrumentFileReader reader;
  reader.m_Kind = bytes[0] % 2 ? CInstrumentFileReader::kKindQvz : CInstrumentFileReader::kKindHt;
  reader.SetTarget(&file);
  try {
    reader.ImportBytes(bytes.substr(1));
  } catch (const plat::UserError&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_entries = ListCurveFiles(SUITE_TOOLS_DIR, CurveOpenFailure::Silent).files;
  for (const CurveFileEntry& e : g_entries) {
    g_curves.emplace_back();
    g_curves.back().Load(e.path);
  }
  if (g_curves.empty()) std::abort();  // the shipped curves are built before this target
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QuietSink sink;
  plat::ScopedMessageSink scope(&sink);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CHTFile file;
  if (!ReadAny(bytes, file)) return 0;

  const CurveFileEntry* named =
      FindCurveFile(g_entries, plat::GetField(file.m_Header.m_CurveName), file.m_Header.m_CurveKind);
  CRebCurve curve = g_curves[named ? static_cast<std::size_t>(named - g_entries.data()) : size % g_curves.size()];
  curve.SetFile(&file);
  if (file.m_Header.m_BatchMode != 0) curve.CalcBatch();
  else curve.CalcAll();

  file.m_WriteVersion = 3;
  plat::ArchiveWriter w;
  file.Serialize(w);
  const std::string stored = w.Bytes();
  try {
    CHTFile again;
    plat::ArchiveReader ar(stored.data(), stored.size());
    again.Serialize(ar);
  } catch (const DataFormatError&) {
    std::abort();  // a file that the program wrote and cannot read
  }
  plat::TextFileWriter out;
  file.ExportReport(out, TextExportChoices{});
  for (int mode = 1; mode <= 3; ++mode) file.ExportText(out, mode);
  return 0;
}

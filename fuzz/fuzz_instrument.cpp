// Imports arbitrary bytes as an instrument file: the first byte chooses the
// kind (odd: .qvz, even: .HT), the rest is the file. A refused file must leave
// the target as it was; an imported one must store and export.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "InstrumentFileReader.h"
#include "TextExportChoices.h"
#include "notify/Messages.h"
#include "text/TextFile.h"

namespace {
struct QuietSink : plat::MessageSink {
  plat::Answer Show(const plat::MessageRequest&) override { return plat::Answer::Ok; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static QuietSink sink;
  plat::ScopedMessageSink scope(&sink);
  CHTFile file;
  CInstrumentFileReader reader;
  reader.m_Kind = data[0] % 2 ? CInstrumentFileReader::kKindQvz : CInstrumentFileReader::kKindHt;
  reader.SetTarget(&file);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    reader.ImportBytes(bytes);
  } catch (const plat::UserError&) {
    if (!file.m_Components.empty() || file.m_Header.m_CompCount != 0) std::abort();
    return 0;
  }
  if (file.m_Header.m_CompCount != static_cast<int>(file.m_Components.size())) std::abort();
  for (const CompData& c : file.m_Components)
    if (c.m_AreaCount != static_cast<int>(c.m_Areas.size())) std::abort();
  plat::ArchiveWriter w;
  file.Serialize(w);
  plat::TextFileWriter out;
  file.ExportReport(out, TextExportChoices {});
  for (int mode = 1; mode <= 3; ++mode) file.ExportText(out, mode);
  return 0;
}

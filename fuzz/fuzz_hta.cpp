// Reads arbitrary bytes as an .HTA file; a file that is read must fill a data
// file object that stores and exports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "InstrumentFileReader.h"
#include "TextExportChoices.h"
#include "text/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HtaFileData import;
  try {
    CInstrumentFileReader::ReadHtaBytes(std::string_view(reinterpret_cast<const char*>(data), size), import);
  } catch (const DataFormatError&) {
    if (!import.m_Parts.empty()) std::abort();  // a refused file fills nothing
    return 0;
  }
  CHTFile file;
  file.FillFromHta(import);
  if (file.m_Header.m_CompCount != static_cast<int>(file.m_Components.size())) std::abort();
  plat::ArchiveWriter w;
  file.Serialize(w);
  plat::TextFileWriter out;
  file.ExportReport(out, TextExportChoices {});
  for (int mode = 1; mode <= 3; ++mode) file.ExportText(out, mode);
  return 0;
}

// Converts arbitrary bytes as a text file. A refused text leaves the target as
// it was; a converted one has consistent counts and stores as a data file that
// reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "TextImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CHTFile file;
  file.m_Header.m_CompCount = -7;  // a mark that a refused text must leave alone
  try {
    ConvertTextImport(std::string_view(reinterpret_cast<const char*>(data), size), file);
  } catch (const TextImportError&) {
    if (file.m_Header.m_CompCount != -7 || !file.m_Components.empty()) std::abort();
    return 0;
  }
  const CommonInfo& h = file.m_Header;
  if (h.m_CompCount != static_cast<int>(file.m_Components.size())) std::abort();
  int areas = 0;
  for (const CompData& c : file.m_Components) {
    if (c.m_AreaCount != static_cast<int>(c.m_Areas.size())) std::abort();
    areas += c.m_AreaCount;
    for (const TestAreaData& a : c.m_Areas)
      for (const std::int16_t r : a.m_Readings)
        if (r < 0 || r > kTextImportMaxReading) std::abort();
  }
  if (h.m_AreaTotal != areas) std::abort();
  plat::ArchiveWriter w;
  file.Serialize(w);
  CHTFile back;
  plat::ArchiveReader r(w.Bytes().data(), w.Bytes().size());
  back.Serialize(r);
  if (back.m_Header.m_CompCount != h.m_CompCount) std::abort();
  return 0;
}

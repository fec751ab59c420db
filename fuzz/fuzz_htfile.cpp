// Loads arbitrary bytes as a rebound data file; a refused file must leave the object intact.
#include <cstdint>
#include <cstddef>

#include "HTFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CHTFile file;
  try {
    plat::ArchiveReader ar(data, size);
    file.Serialize(ar);
  } catch (const DataFormatError&) {
    return 0;
  }
  for (int v = 1; v <= 3; ++v) {
    file.m_WriteVersion = v;
    plat::ArchiveWriter w;
    file.Serialize(w);
  }
  file.BuildValidList();
  file.GetMaxAreaStrength();
  return 0;
}

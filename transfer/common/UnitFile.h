// The load and save skeleton of the instruments' data files that are a header
// whose m_UnitCount counts the units that follow it, nothing after the last
// (the thickness, corrosion and rebar files). A file is loaded whole or not
// at all, and stored through a safe save.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "HTFile.h"  // DataFormatError
#include "archive/Archive.h"
#include "archive/SafeFile.h"

namespace unit_file {

// Writes the header, then its first m_UnitCount units (none for a count of 0
// or less), each by `storeUnit(unit)`. A count beyond the units held is
// refused with plat::ArchiveError before anything is written.
template <class Header, class Units, class StoreUnit>
void Store(plat::ArchiveWriter& ar, Header& header, Units& units, StoreUnit storeUnit) {
  const int count = header.m_UnitCount;
  if (count > 0 && static_cast<std::size_t>(count) > units.size())
    throw plat::ArchiveError("unit count exceeds the units held");
  header.Store(ar);
  for (int i = 0; i < count; ++i) storeUnit(units[i]);
}
template <class Header, class Units> void Store(plat::ArchiveWriter& ar, Header& header, Units& units) {
  Store(ar, header, units, [&ar](auto& unit) { unit.Store(ar); });
}

// Reads the header and the units it counts (none for a count below 0) into
// `file`, each unit by `loadUnit(header, unit)`; at least `unitSize` bytes
// must be left for every unit counted. A file that ends early throws
// DataFormatError ("文件格式不正确！") and leaves `file` as it was.
template <class File, class LoadUnit>
void Load(File& file, plat::ArchiveReader& ar, std::size_t unitSize, LoadUnit loadUnit) {
  File loaded;
  try {
    loaded.m_Header.Load(ar);
    const int count = std::max<int>(loaded.m_Header.m_UnitCount, 0);
    ar.Require(static_cast<std::uint64_t>(count) * unitSize, "units past the end");
    loaded.m_Units.resize(static_cast<std::size_t>(count));
    for (auto& unit : loaded.m_Units) loadUnit(loaded.m_Header, unit);
  } catch (const plat::ArchiveError&) {
    throw DataFormatError();
  }
  file = std::move(loaded);
}
template <class File> void Load(File& file, plat::ArchiveReader& ar, std::size_t unitSize) {
  Load(file, ar, unitSize, [&ar](const auto&, auto& unit) { unit.Load(ar); });
}

// By path: the file's Serialize through a safe save (plat::FileFailure when
// it cannot be written), and the whole file read by its Serialize.
template <class File> void StoreFile(File& file, const std::string& path) {
  plat::SaveFileSafely(path, [&file](plat::ArchiveWriter& ar) { file.Serialize(ar); });
}
template <class File> void LoadFile(File& file, const std::string& path) {
  plat::ArchiveReader ar(path);
  file.Serialize(ar);
}

}  // namespace unit_file

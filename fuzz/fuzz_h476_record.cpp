// An H476 object record of any content turned into a component: a record
// that does not hold what it announces, or whose test date is no date, is
// refused; any other becomes a component that a version-3 rebound data file
// stores and reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "H476Record.h"
#include "RebUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> record(data, size);
  const std::optional<CompData> c = ConvertObjectRecord(record, "K71234567");
  if (!c) {
    const bool whole = size >= kH476RecordHead && size <= kH476MaxRecordBytes && data[24] <= kH476MaxAreas &&
                       size >= kH476RecordHead + 16u * data[24];
    if (whole) {
      const bool dated = IsValidDateText(DateText(data[17] << 8 | data[18], data[19], data[20]));
      if (dated) __builtin_trap();  // a whole record with a test date was refused
    }
    return 0;
  }
  if (c->m_AreaCount < 0 || c->m_AreaCount > data[24] || static_cast<std::size_t>(c->m_AreaCount) != c->m_Areas.size())
    __builtin_trap();
  CHTFile file;
  file.Clear();
  if (!AppendComponent(file, *c)) __builtin_trap();
  file.m_WriteVersion = 3;
  plat::ArchiveWriter w;
  file.Serialize(w);
  const std::string bytes = w.Bytes();
  CHTFile back;
  plat::ArchiveReader r(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  back.Serialize(r);
  if (back.m_Header.m_CompCount != 1 || back.m_Components[0].m_AreaCount != c->m_AreaCount) __builtin_trap();
  return 0;
}

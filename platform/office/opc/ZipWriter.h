// Writes a zip archive into memory, one entry after the other: each entry's
// bytes are deflated (or stored) straight into the archive, so a caller that
// makes an entry, adds it and drops it never holds more than that one entry
// besides the archive. Every entry has the same fixed time stamp, so equal
// entries give equal archives. Zip64 end records are written when there are
// more entries than the classic format counts; entries and archives beyond
// 4 GB are refused.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace office {

class ZipWriter {
 public:
  // Level 0 stores the entries as they are; 1 (fastest) to 9 (smallest)
  // deflates them. A level outside 0..9 is taken as the nearest of those.
  explicit ZipWriter(int compressionLevel);

  // Throws OfficeError when the entry or the archive grows beyond what the
  // format holds without Zip64 sizes.
  void Add(std::string_view name, std::string_view data);
  // The archive with its central directory; the writer is empty afterwards.
  std::string Finish();

 private:
  int level_;
  std::string out_;
  std::string directory_;  // central directory entries
  std::uint64_t entries_ = 0;
};

}  // namespace office

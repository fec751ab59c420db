// The shared string table (xl/sharedStrings.xml): every text cell holds an
// index into it. Rich-text entries of a template are kept as they stand; the
// texts written by the program are plain entries, each stored once.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace office::xlsx {

class SharedStrings {
 public:
  // Throws OfficeError on a damaged part.
  static SharedStrings Parse(std::string_view xml);

  // The index of a plain entry with this text (UTF-8), added when new.
  int Add(std::string_view text);
  // The text of an entry (runs joined); empty for an index outside the table.
  const std::string& Text(int index) const;
  int Count() const { return static_cast<int>(entries_.size()); }

  // The part; `references` is the number of cells that point into the table.
  std::string ToXml(std::size_t references) const;

 private:
  struct Entry {
    std::string text;
    std::string richXml;  // the inner XML of a rich entry as read; empty for a plain one
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, int> plain_;
};

inline constexpr const char* kSharedStringsType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr const char* kSharedStringsRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";

}  // namespace office::xlsx

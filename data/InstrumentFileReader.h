// CInstrumentFileReader: imports the files of the rebound hammers into a
// rebound data file object.
//
//   kind 1 ".qvz": 256-byte file header, then component records marked D9 98;
//   kind 2 ".HT":  component records marked D9 98, no file header;
//   the H476 layout (one component at fixed offsets), recognised by bytes 11
//   and 12 whatever the kind of 1 and 2;
//   kind 3 ".HTA": a JSON text and 32-byte test-area blocks.
//
// Every read is bounded by the bytes present. A file that is truncated or
// inconsistent, or that would leave the target with more components or test
// areas than its header can count, is refused with "文件格式不正确！" and the
// target stays as it was: the whole file is parsed before anything changes.
// Every failure is thrown as a plat::UserError carrying the messages for the
// user (a DataFormatError for a refused file); the caller shows them.
// What the layouts give to check is checked: a ".qvz" header's record count
// against the records present, an H476 file's test-area count and its test
// date. Everything else of the older layout has a value for every byte
// (dates out of range become today, codes outside their tables give neutral
// values, readings of 100 or more become 0).
//
// A file larger than the largest its layout can be is refused the same way
// without being read.
//
// Use: set m_Path and m_Kind (KindOfPath), SetTarget, then Import().
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "HTFile.h"
#include "HtaData.h"

namespace Json {
class Value;
}

// The largest file of the older layout (".qvz" and ".HT", the H476 layout's
// 970 bytes included): a ".qvz" file header, then as many records as a data
// file counts (32767), each with one test area (32 + 16 + 16 bytes; records
// and test areas a data file can count fill no more than that), and before
// each mark a 32-byte block, where an ".HT" file keeps the instrument's type.
inline constexpr std::uint64_t kOldLayoutMaxBytes = 256 + 32767 * (32 + 32 + 16 + 16);
// The largest JSON text of an ".HTA" file: 64 KiB for the project and 2 KiB
// for each of the most parts a data file counts (a part with every key and
// every text at its field's width, laid out with indentation, takes about
// 1.3 KiB); and the largest file: its length, that text and the 32-byte
// blocks of the most test areas a data file counts.
inline constexpr std::uint64_t kHtaMaxJsonBytes = (std::uint64_t{64} << 10) + 32767 * (std::uint64_t{2} << 10);
inline constexpr std::uint64_t kHtaMaxBytes = 4 + kHtaMaxJsonBytes + 32767 * 32;

class CInstrumentFileReader {
 public:
  enum : std::int16_t { kKindQvz = 1, kKindHt = 2, kKindHta = 3 };

  std::string m_Path;               // the file to import
  CHTFile* m_Target = nullptr;      // receives the components (not owned)
  CommonInfo* m_Header = nullptr;   // the target's header (not owned)
  std::int16_t m_CurveCode = 0;     // instrument curve code of a ".qvz" file header
  std::int16_t m_Kind = -1;
  // Dates of the older layout's records as BCD from record bytes 27, 28 and
  // 30 (day, month, two-digit year), as the data converter reads them;
  // otherwise binary from bytes 18, 19 and 21.
  bool m_BcdDates = false;

  // Kind of a path by its extension, without regard to case: 1 ".qvz", 2 ".HT",
  // 3 ".HTA"; -1 for any other extension.
  static std::int16_t KindOfPath(const std::string& path);

  // Sets the target and its header.
  void SetTarget(CHTFile* file);

  // Imports m_Path. On failure the target is unchanged and it throws:
  // DataFormatError naming the file and the cause for an empty, refused or
  // too large file; plat::FileFailure "打开文件失败！" naming the file and the
  // cause when it cannot be opened or read (a FIFO, a device or a folder is
  // not waited on); plat::InputFailure "该文件中没有有效数据！" naming the
  // file (m_Path, also in ImportBytes) for a file without a record.
  void Import();
  // Imports the bytes of a file of kind 1 or 2, as Import does after reading it.
  void ImportBytes(std::string_view bytes);

  // Reads a whole file of at most maxBytes (never waiting on a FIFO or a
  // device); throws DataFormatError (not naming the file) for a larger one,
  // which is not read, and plat::FileFailure `openFailed` naming the file and
  // the cause when it cannot be opened or read.
  static std::string ReadInputBytes(const std::string& path, std::uint64_t maxBytes, const char* openFailed);

  // Older layout: the component records found in the buffer (at most the number
  // announced); throws DataFormatError for a record that runs past the end, for
  // a ".qvz" file that holds some records but fewer than its header announces,
  // and for more records or test areas than the 16-bit counts of a data file hold.
  int ReadOldRecords(std::string_view buffer, std::vector<CompData>& records) const;
  // Fills one component from the record whose mark is at `mark`.
  void ReadOldRecord(CompData& comp, std::string_view buffer, std::size_t mark) const;
  // H476 layout: the one component of the file; throws DataFormatError when the
  // file is shorter than its test areas, announces more than 40, or its test
  // date is no date (a year 2000 to 2099, a month, a day of that month).
  CompData ImportH476(std::string_view buffer) const;
  // True when bytes 11 and 12 mark the H476 layout.
  static bool IsH476(std::string_view buffer);

  // Reads an .HTA file; throws plat::FileFailure "打开文件失败" naming the file
  // and the cause when it cannot be read, DataFormatError naming the file as
  // ReadHtaBytes does (and for a file larger than kHtaMaxBytes).
  static HtaFileData ReadHtaFile(const std::string& path);
  // Parses the bytes of an .HTA file; throws DataFormatError for a file whose
  // JSON does not parse, is longer than kHtaMaxJsonBytes, or whose lengths and
  // counts do not fit its bytes.
  static void ReadHtaBytes(std::string_view bytes, HtaFileData& data);
  static void ParseProjectJson(const Json::Value& root, HtaFileData& data);
  static void ParsePartsJson(const Json::Value& root, HtaFileData& data);
  static void ParsePartJson(const Json::Value& element, HtaPartData& part);
  // Converts UTF-8 into GBK and stores it in a field of `width` bytes, cut at a
  // character boundary so that the NUL fits.
  static void CopyUtf8Field(char* destination, std::size_t width, std::string_view utf8);
  template <std::size_t N> static void CopyUtf8Field(char (&destination)[N], std::string_view utf8) {
    CopyUtf8Field(destination, N, utf8);
  }
};

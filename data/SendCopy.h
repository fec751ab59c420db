// Instrument data files of the older hammers as they are sent back to an
// instrument: a 16-byte head whose bytes 6 and 7 hold the record count R
// (big-endian), then 16-byte blocks; a block starting D9 98 marks a record and
// its byte 10 holds c, the record's number of test areas. A record is its mark
// block, one block of settings, c blocks of readings and ceil(c / 16) blocks of
// depths.
//
// What goes on the line: the copy's first S - 16 bytes (the file up to the end
// of the R-th record, the settings block of every record rewritten), then one
// end block of sixteen 0xFA bytes: S bytes in all.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sendcopy {

inline constexpr std::size_t kBlock = 16;
inline constexpr unsigned char kEndByte = 0xFA;
// A send of this size or less carries no record.
inline constexpr std::size_t kNoDataSize = 256;
// The largest record: its mark block, its settings block, 255 blocks of
// readings and 16 blocks of depths.
inline constexpr std::size_t kLargestRecordBytes = (2 + 255 + 16) * kBlock;

// The largest file a head announcing `records` records makes: the
// instrument's 256-byte file header, then that many of the largest records.
std::uint64_t LargestFile(std::size_t records);

// Reads the file to send (never waiting on a FIFO or a device): its head
// first, then the whole file when it is no larger than LargestFile of the
// head's R (a larger one is not read). Throws plat::InputFileError naming the
// file and the cause.
std::string ReadSendFile(const std::string& path);

// S for the file's bytes: the offset after the R-th mark block (or after the
// last block when the file holds fewer marks) plus (c + ceil(c / 16) + 2)
// blocks of the last block read. 0 when the file is shorter than its head or
// R is 0.
std::size_t ComputeSendSize(std::string_view file);

// True when the file holds its R records and ends after the last of them, so
// that the S - 16 bytes sent are all the file's own.
bool HoldsAllRecords(std::string_view file);

// The working copy: the head and the blocks up to the R-th record's settings
// block, each settings block with its byte 8 set to byte 15 of its mark block
// and its bytes 9 to 14 set to its own bytes 0 to 5, then c + ceil(c / 16) + 2
// further blocks (zeros past the end of the file).
std::string BuildSendCopy(std::string_view file);

}  // namespace sendcopy

/*
 * Turns a complete G385 stream into units with lines, cover points and signals. BuildG385File
 * first checks the layout from the header records and the stream's length, then goes through the
 * records again and hands each unit's blocks to the fill function of its kind. The fill functions
 * read through UnitBlocks, which refuses reads past the unit's blocks, and return false when a
 * count asks for more. Diameter, second value and lookup mode must be in the unit before a fill
 * runs, because points and signals are computed from them.
 */
#include "g385/G385Parser.h"

#include <optional>

#include "RebarScan.h"
#include "bytes/Bytes.h"
#include "g385/G385Protocol.h"

namespace {

using g385::kBlockBytes;
constexpr std::uint8_t kMarkX = 0xFD, kExtra = 0xFE;
constexpr int kSamplesPerBlock = 132;
constexpr int kItemsPerBlock = 175;

// The blocks of one unit; every read is checked against them.
class UnitBlocks {
 public:
  explicit UnitBlocks(plat::ByteSpan blocks) : bytes_(blocks) {}
  // A reader of the `count` bytes at `offset` from the unit's start; none
  // past its blocks.
  std::optional<plat::ByteReader> At(std::size_t offset, std::size_t count) const {
    // The offset is tested first so that the subtraction cannot wrap; adding offset and count
    // instead could overflow.
    if (offset > bytes_.size() || count > bytes_.size() - offset) return std::nullopt;
    return plat::ByteReader(bytes_.subspan(offset, count));
  }

 private:
  plat::ByteSpan bytes_;
};

CQrTestData Point(int index, int cover, int position, int extra, const CQrUnitStatistics& stat) {
  CQrTestData t;
  t.m_Index = static_cast<std::int16_t>(index);
  t.m_Cover = static_cast<std::int16_t>(cover);
  t.m_Position = static_cast<std::int16_t>(position);
  t.m_Value4 = static_cast<std::int16_t>(extra);
  // The deviation from the direction's second value: cover 30 with a second value of 25 gives 5,
  // and a smaller cover gives a negative number. The statistics must therefore be filled before
  // the first point is made.
  t.m_Value5 = static_cast<std::int16_t>(cover - stat.m_Value2);
  return t;
}

CQrLineData NamedLine(const char* name, int direction) {
  CQrLineData line;
  plat::SetField(line.m_Name, name);
  line.m_Direction = direction;
  return line;
}

// A three-byte item (position, cover) at `offset`, numbered `index`; false
// past the blocks.
bool AddThreeByteItem(const UnitBlocks& b, std::size_t offset, int index, CQrLineData& line,
                      const CQrUnitStatistics& stat) {
  std::optional<plat::ByteReader> item = b.At(offset, 3);
  if (!item) return false;
  // Read in a statement of its own, because the order in which the arguments of the call below are
  // evaluated is unspecified and the position comes first in the bytes.
  const int position = item->Be16();
  line.m_Tests.push_back(Point(index, item->U8(), position, 0, stat));
  return true;
}

// A four-byte item (position, extra value, cover) at `offset`.
bool AddFourByteItem(const UnitBlocks& b, std::size_t offset, int index, CQrLineData& line,
                     const CQrUnitStatistics& stat) {
  std::optional<plat::ByteReader> item = b.At(offset, 4);
  if (!item) return false;
  const int position = item->Be16();
  const int extra = item->U8();
  line.m_Tests.push_back(Point(index, item->U8(), position, extra, stat));
  return true;
}

// Walks items of one or three bytes, so an item's offset is known only after the one before it is
// read. With a count of 2, the bytes 1E FE 05 28 give covers 30 and 40, the second with extra
// value 5.
bool FillKind0(CQrUnitInfo& unit, plat::ByteSpan r, const UnitBlocks& b) {
  const std::size_t items = plat::ByteReader(r, 13).Be16();
  CQrLineData line = NamedLine("X01", 0);
  // The count is not yet checked against the blocks and can be 65535, so the reservation is
  // capped; a longer line still grows as needed.
  line.m_Tests.reserve(std::min<std::size_t>(items, 4096));
  std::size_t off = 0;
  for (std::size_t i = 0; i < items; ++i) {
    std::optional<plat::ByteReader> item = b.At(off, 1);
    if (!item) return false;
    const int first = item->U8();
    // FE in first place is taken as the marker, so a cover of 254 can only come in the three-byte
    // form.
    if (first == kExtra) {
      if (!(item = b.At(off + 1, 2))) return false;
      const int extra = item->U8();
      line.m_Tests.push_back(Point(static_cast<int>(i), item->U8(), 0, extra, unit.m_StatX));
      off += 3;
    } else {
      line.m_Tests.push_back(Point(static_cast<int>(i), first, 0, 0, unit.m_StatX));
      off += 1;
    }
  }
  line.m_TestCount = static_cast<std::uint16_t>(items);
  unit.m_StatX.m_PointCount = static_cast<std::int16_t>(items);
  unit.m_Lines.push_back(std::move(line));
  unit.m_LineCount = 1;
  return true;
}

bool FillKind1(CQrUnitInfo& unit, plat::ByteSpan r, const UnitBlocks& b, std::size_t blocks) {
  const std::size_t threes = r[14], fours = r[15];
  // three-byte items fill the blocks before the last when four-byte items
  // take the last; with one block both share it
  const std::size_t threeBlocks = fours > 0 && blocks > 1 ? blocks - 1 : blocks;
  CQrLineData line = NamedLine("X01", 0);
  line.m_Tests.reserve(threes + fours);
  for (std::size_t j = 0; j < threes; ++j) {
    const std::size_t block = j / kItemsPerBlock;
    if (block >= threeBlocks) return false;
    // Items do not run across blocks: 175 of them take 525 bytes and the last 3 of the block are
    // skipped. Item 180 is number 5 of block 1, at 528 + 15 = 543.
    const std::size_t offset = block * kBlockBytes + 3 * (j % kItemsPerBlock);
    if (!AddThreeByteItem(b, offset, static_cast<int>(j), line, unit.m_StatX)) return false;
  }
  // With three blocks the four-byte items start at 1056; with a single block and 20 three-byte
  // items they start at 60, right behind them.
  const std::size_t fourStart = blocks > 1 ? (blocks - 1) * kBlockBytes : 3 * threes;
  for (std::size_t i = 0; i < fours; ++i)
    if (!AddFourByteItem(b, fourStart + 4 * i, static_cast<int>(threes + i), line, unit.m_StatX)) return false;
  line.m_TestCount = static_cast<std::uint16_t>(threes + fours);
  // The four-byte items were appended after all three-byte ones, so the positions need not be in
  // order yet.
  line.SortTestsByPosition();
  unit.m_StatX.m_PointCount = static_cast<std::int16_t>(threes + fours);
  unit.m_Lines.push_back(std::move(line));
  unit.m_LineCount = 1;
  return true;
}

// Each block becomes one line, even without items, so the line count equals the block count. X and
// Y lines are numbered separately: blocks X, Y, X give X01, Y01, X02.
bool FillKind2(CQrUnitInfo& unit, const UnitBlocks& b, std::size_t blocks) {
  int xLines = 0, yLines = 0;
  unit.m_Lines.reserve(blocks);
  for (std::size_t k = 0; k < blocks; ++k) {
    std::optional<plat::ByteReader> head = b.At(k * kBlockBytes, 3);
    if (!head) return false;
    const bool x = head->U8() == kMarkX;
    head->Skip(1);
    CQrUnitStatistics& stat = x ? unit.m_StatX : unit.m_StatY;
    CQrLineData line = NamedLine(plat::Format(x ? "X%02d" : "Y%02d", x ? ++xLines : ++yLines).c_str(), x ? 0 : 1);
    const std::size_t items = head->U8();
    // At most 175 items fit, 3 + 525 = 528. UnitBlocks checks only the end of the unit, so without
    // this test a larger count would read the next line's block as items.
    if (3 + 3 * items > static_cast<std::size_t>(kBlockBytes)) return false;
    line.m_Tests.reserve(items);
    for (std::size_t i = 0; i < items; ++i)
      if (!AddThreeByteItem(b, k * kBlockBytes + 3 + 3 * i, static_cast<int>(i), line, stat)) return false;
    line.m_TestCount = static_cast<std::uint16_t>(items);
    // The point count of a direction is that of its last line with items; an empty line leaves it
    // as it was.
    if (items > 0) stat.m_PointCount = static_cast<std::int16_t>(items);
    unit.m_Lines.push_back(std::move(line));
  }
  unit.m_LineCount = static_cast<std::int16_t>(blocks);
  return true;
}

bool FillKind3(CQrUnitInfo& unit, plat::ByteSpan r, const UnitBlocks& b, std::size_t blocks) {
  const std::size_t lastSamples = r[13], threes = r[14], fours = r[15];
  // Signed, because the item blocks can outnumber the unit's: one block with both kinds of items
  // gives -1, which the next test rejects.
  const long long signalBlocks = static_cast<long long>(blocks) - (threes > 0) - (fours > 0);
  if (signalBlocks < 1 || lastSamples > static_cast<std::size_t>(kSamplesPerBlock)) return false;
  // All signal blocks but the last are full: three blocks with 10 samples in the last give 2 x 132
  // + 10 = 274.
  const std::size_t samples = static_cast<std::size_t>(signalBlocks - 1) * kSamplesPerBlock + lastSamples;
  // The sample count is stored in 16 bits below.
  if (samples > 0xFFFF) return false;
  CQrLineData line = NamedLine("X01", 0);
  line.m_Signals.reserve(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    const std::size_t block = i / kSamplesPerBlock, place = i % kSamplesPerBlock;
    std::optional<plat::ByteReader> signal = b.At(block * kBlockBytes + 4 * place, 4);
    if (!signal) return false;
    CQrSignalData s;
    s.m_Index = s.m_Position = static_cast<std::int16_t>(i);
    s.m_Signal = static_cast<std::int32_t>(signal->Be32());
    // The cover is looked up from the signal with the X diameter and the lookup mode, both set by
    // BuildG385File before the call.
    s.m_Cover = static_cast<std::int16_t>(LookupRebarTable(s.m_Signal, unit.m_StatX.m_Diameter, unit.m_LookupMode));
    line.m_Signals.push_back(s);
  }
  // the items stand in the blocks behind the signals, each kind within its block
  if (4 * fours > static_cast<std::size_t>(kBlockBytes) || 3 * threes > static_cast<std::size_t>(kBlockBytes))
    return false;
  const std::size_t last = (blocks - 1) * kBlockBytes;
  // When both kinds of items are present the three-byte ones stand one block earlier. At least one
  // signal block is certain here, so stepping back stays inside the unit.
  const std::size_t threeBlock = fours > 0 && blocks > 1 ? last - kBlockBytes : last;
  line.m_Tests.reserve(threes + fours);
  for (std::size_t i = 0; i < fours; ++i)
    if (!AddFourByteItem(b, last + 4 * i, static_cast<int>(i), line, unit.m_StatX)) return false;
  for (std::size_t j = 0; j < threes; ++j)
    if (!AddThreeByteItem(b, threeBlock + 3 * j, static_cast<int>(j), line, unit.m_StatX)) return false;
  line.m_TestCount = static_cast<std::uint16_t>(threes + fours);
  line.m_SignalCount = static_cast<std::uint16_t>(samples);
  line.SortTestsByPosition();
  unit.m_StatX.m_PointCount = static_cast<std::int16_t>(threes + fours);
  unit.m_Lines.push_back(std::move(line));
  unit.m_LineCount = 1;
  // Works on the unit, so the line with its signals must already have been moved into it.
  unit.FillSignalGaps();
  return true;
}

}  // namespace

bool BuildG385File(std::span<const std::uint8_t> s, CQrFile& file) {
  using namespace g385;
  if (s.size() < 2) return false;
  const std::size_t records = plat::ByteReader(s).Be16(), header = 2 + kRecordBytes * records;
  // The records are sliced out of the header below, so it must be there in full first.
  if (records == 0 || s.size() < header) return false;
  // The record of unit `i` in the header.
  auto record = [&](std::size_t i) { return s.subspan(2 + kRecordBytes * i, kRecordBytes); };
  // every block of the data part belongs to exactly one unit
  std::size_t blocks = 0;
  std::vector<std::pair<std::size_t, std::size_t>> parts(records);
  for (std::size_t i = 0; i < records; ++i) {
    const std::size_t first = plat::ByteReader(record(i), 1).Be16(), count = plat::ByteReader(record(i), 11).Be16();
    // Block numbers start at 46; a smaller one would wrap in the unsigned subtraction below.
    if (first < static_cast<std::size_t>(kFirstBlock)) return false;
    parts[i] = {first - kFirstBlock, count};
    blocks += count;
  }
  // The block total is the sum of the units' own counts, so a gap between units means that another
  // part overlaps or lies beyond the end.
  if (!kinds::FillExactly(parts, blocks)) return false;
  // exactly the stream the header announces
  const std::size_t dataLength = blocks * kBlockBytes + kDataHead;
  if (s.size() != header + dataLength) return false;
  const plat::ByteSpan data = s.subspan(header, dataLength);

  static const int kKindOfCode[4] = {3, 1, 2, 0};
  kinds::ScanDates dates;
  CQrFile out;
  plat::SetField(out.m_Header.m_Version, kQrVersion3);
  plat::SetField(out.m_Header.m_Model, "QMT-G385");
  out.m_Units.reserve(records);
  for (std::size_t i = 0; i < records; ++i) {
    const plat::ByteSpan r = record(i);
    const std::size_t first = plat::ByteReader(r, 1).Be16(), unitBlocks = plat::ByteReader(r, 11).Be16();
    // First block 48 gives (48 - 46) x 528 + 10 = 1066. The check in the first pass keeps the
    // difference from going below zero.
    const std::size_t start = (first - kFirstBlock) * kBlockBytes + kDataHead;
    const UnitBlocks b(data.subspan(start, unitBlocks * kBlockBytes));

    CQrUnitInfo unit;
    const int kind = kKindOfCode[r[0] & 3];
    unit.m_Kind = kind;
    unit.m_Type = (r[0] & 4) ? 0 : 2;
    unit.m_LookupMode = r[8] == 1 ? 1 : 0;
    const std::uint8_t name[6] = {r[16], r[17], r[18], r[19], r[20], r[21]};
    kinds::SetScanName(unit, name);
    // Set before the fill functions run, which subtract the second value from every cover.
    unit.m_StatX.m_Diameter = r[22];
    unit.m_StatX.m_Value2 = r[23];
    if (kind == 2) {
      unit.m_StatY.m_Diameter = r[24];
      unit.m_StatY.m_Value2 = r[25];
    }
    dates.Set(unit, r[29], r[30], r[31]);
    unit.m_Value3 = 1;
    bool ok = false;
    switch (kind) {
      case 0: ok = FillKind0(unit, r, b); break;
      case 1: ok = FillKind1(unit, r, b, unitBlocks); break;
      case 2: ok = FillKind2(unit, b, unitBlocks); break;
      default: ok = FillKind3(unit, r, b, unitBlocks); break;
    }
    if (!ok) return false;  // its counts ask for more than its blocks hold
    out.m_Units.push_back(std::move(unit));
  }
  out.m_Header.m_UnitCount = out.m_Header.m_UnitTotal = static_cast<std::int16_t>(out.m_Units.size());
  // Assigned only when every unit has been read, so a failure on the way leaves the caller's file
  // as it was.
  file = std::move(out);
  return true;
}

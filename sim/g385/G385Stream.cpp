/*
 * Turns units into the stream of one G385 memory, and makes sample units for it. Blocks() lays out
 * a unit's data in whole 528-byte blocks and reports the counts that MakeG385Stream stores in the
 * unit's record. Records and data grow in two buffers that are joined at the end, while a running
 * block number tells each record where its data begins.
 */
#include "g385/G385Stream.h"

#include <random>
#include <stdexcept>

#include "StreamDevice.h"
#include "bytes/Bytes.h"

namespace sim {
namespace {

constexpr std::size_t kBlock = 528;
// 175 items of 3 bytes take 525 bytes, which leaves room for a line's 3 head bytes; 132 samples of
// 4 bytes fill a block exactly.
constexpr std::size_t kItemsPerBlock = 175, kSamplesPerBlock = 132;

// Pads to whole blocks (one at least).
void PadBlocks(std::vector<std::uint8_t>& b) { b.resize(std::max<std::size_t>(1, (b.size() + kBlock - 1) / kBlock) * kBlock, 0); }

// Sets just the counts the unit's kind uses, so the caller must pass them zeroed. The writer
// appends to the end of `b`, so writing after PadBlocks() starts a new block.
std::vector<std::uint8_t> Blocks(const G385Unit& u, std::uint8_t counts[3]) {
  std::vector<std::uint8_t> b;
  plat::ByteWriter w(b);
  auto threes = [&](const std::vector<ScanItem>& items, std::size_t perBlock) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0 && i % perBlock == 0) PadBlocks(b);
      w.Be16(items[i].position).U8(items[i].cover);
    }
    PadBlocks(b);
  };
  auto fours = [&](const std::vector<ScanItem>& items) {
    for (const ScanItem& i : items) w.Be16(i.position).U8(i.extra).U8(i.cover);
    PadBlocks(b);
  };
  switch (u.kind) {
    case 0:
      for (const ScanItem& i : u.items) {
        if (i.withExtra) w.U8(0xFE).U8(i.extra);
        w.U8(i.cover);
      }
      PadBlocks(b);
      // One count over two bytes: 300 items give 1 and 44.
      counts[0] = static_cast<std::uint8_t>(u.items.size() >> 8);
      counts[1] = static_cast<std::uint8_t>(u.items.size());
      break;
    case 1:
      // Without the test an empty list would still add a block of zeros, as PadBlocks() makes one
      // at least.
      if (!u.items.empty()) threes(u.items, kItemsPerBlock);
      if (!u.extras.empty()) fours(u.extras);
      counts[1] = static_cast<std::uint8_t>(u.items.size());
      counts[2] = static_cast<std::uint8_t>(u.extras.size());
      break;
    case 2:
      for (const ScanLine& l : u.lines) {
        // The count is one byte and the line has to fit its block, so it takes at most 175 items.
        // A line without items still takes a block.
        w.U8(l.x ? 0xFD : 0xFC).U8(0).U8(static_cast<std::uint32_t>(l.items.size()));
        for (const ScanItem& i : l.items) w.Be16(i.position).U8(i.cover);
        PadBlocks(b);
      }
      break;
    default: {
      for (std::size_t i = 0; i < u.signals.size(); ++i) {
        if (i > 0 && i % kSamplesPerBlock == 0) PadBlocks(b);
        w.Be32(static_cast<std::uint32_t>(u.signals[i]));
      }
      PadBlocks(b);
      // The first count is the number of samples in the last block: 150 samples give 18, 528 give
      // 132 rather than 0, and none give 0.
      const std::size_t last = u.signals.size() % kSamplesPerBlock;
      counts[0] = static_cast<std::uint8_t>(last == 0 && !u.signals.empty() ? kSamplesPerBlock : last);
      // 176 items fill a block here, against 175 for kind 1.
      if (!u.items.empty()) threes(u.items, kBlock / 3);
      if (!u.extras.empty()) fours(u.extras);
      counts[1] = static_cast<std::uint8_t>(u.items.size());
      counts[2] = static_cast<std::uint8_t>(u.extras.size());
      break;
    }
  }
  return b;
}

}  // namespace

std::vector<std::uint8_t> MakeG385Stream(const std::vector<G385Unit>& units) {
  static const std::uint8_t kCodeOfKind[4] = {3, 1, 2, 0};
  std::vector<std::uint8_t> header, data(10, 0);
  plat::ByteWriter(header).Be16(static_cast<std::uint32_t>(units.size()));
  std::size_t block = 46;
  for (const G385Unit& u : units) {
    std::uint8_t counts[3] = {0, 0, 0};
    const std::vector<std::uint8_t> b = Blocks(u, counts);
    const std::size_t blocks = b.size() / kBlock;
    std::vector<std::uint8_t> r(32, 0);
    r[0] = static_cast<std::uint8_t>(kCodeOfKind[u.kind & 3] | (u.typeZero ? 4 : 0));
    // A first unit of 6 blocks starts at 46 and the next one at 52.
    plat::StoreBe16(r, 1, static_cast<std::uint32_t>(block));
    r[8] = u.largeRange ? 1 : 0;
    plat::StoreBe16(r, 11, static_cast<std::uint32_t>(blocks));
    r[13] = counts[0];
    r[14] = counts[1];
    r[15] = counts[2];
    const std::vector<std::uint8_t> name = NameCodes(u.name, 6, 0);
    std::copy(name.begin(), name.end(), r.begin() + 16);
    r[22] = u.diameterX;
    r[23] = u.valueX;
    r[24] = u.diameterY;
    r[25] = u.valueY;
    r[29] = u.day;
    r[30] = u.month;
    r[31] = u.year;
    header.insert(header.end(), r.begin(), r.end());
    data.insert(data.end(), b.begin(), b.end());
    block += blocks;
  }
  // The limit itself passes, and LargestStream() reaches it exactly.
  if (block - 46 > 4050) throw std::length_error("a G385 data part holds at most 4050 blocks");
  header.insert(header.end(), data.begin(), data.end());
  return header;
}

std::vector<G385Unit> MakeG385Sample(int count, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> cover(15, 80), items(3, 12), signal(20000, 8000000);
  std::vector<G385Unit> out;
  for (int n = 0; n < count; ++n) {
    G385Unit u;
    u.kind = n % 4;
    u.typeZero = n % 3 != 1;
    u.largeRange = n % 2 == 1;
    u.name = "S" + std::to_string(200 + n);
    u.day = static_cast<std::uint8_t>(0x10 + n % 9);
    auto make = [&](int k, bool extra) {
      std::vector<ScanItem> v;
      for (int i = 0; i < k; ++i) {
        ScanItem it;
        it.cover = static_cast<std::uint8_t>(cover(gen));
        it.position = static_cast<std::uint16_t>(50 * (k - i));  // out of order: the conversion sorts
        it.withExtra = extra && i % 4 == 2;
        it.extra = static_cast<std::uint8_t>(i + 1);
        v.push_back(it);
      }
      return v;
    };
    switch (u.kind) {
      case 0: u.items = make(items(gen), true); break;
      case 1:
        u.items = make(items(gen), false);
        u.extras = make(2, false);
        break;
      // The third line has no items, so its block holds just the 3 head bytes and zeros.
      case 2: u.lines = {{true, make(items(gen), false)}, {false, make(items(gen), false)}, {true, {}}}; break;
      default:
        u.items = make(3, false);
        u.extras = make(2, false);
        // 150 samples take two blocks, the second partly filled; every seventeenth from the sixth
        // on is 0.
        for (int i = 0; i < 150; ++i) u.signals.push_back(i % 17 == 5 ? 0 : signal(gen));
        break;
    }
    out.push_back(std::move(u));
  }
  return out;
}

}  // namespace sim

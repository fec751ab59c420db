#include "KindTable.h"

#include <stdexcept>
#include <string>

#include "g386/G386Kind.h"

namespace kinds {
namespace {

constexpr char kSlow[] = "9600,n,8,1";
constexpr char kRaw[] = "57600,n,8,1";
constexpr char kFramed[] = "115200,n,8,1";

// clang-format off
constexpr KindRow kRows[kKindCount] = {
  // kind      radio  label                          line     framing          end timer output        filter extension converter
  {kRebound,   1001, "回弹数据",                      kSlow,   Framing::Raw,    15000, Output::File,   11, "HTD", nullptr},
  {kG381,      1002, "钢筋检测数据（G381、G382）",     kRaw,    Framing::Raw,    0,     Output::File,   12, "TXT", nullptr},
  {kW591,      1005, "W591测厚数据",                  kRaw,    Framing::Raw,    0,     Output::Folder, 0,  "QTW", nullptr},
  {kG383,      1003, "钢筋检测数据（G383）",           kRaw,    Framing::Raw,    0,     Output::File,   13, "QRW", nullptr},
  {kW592,      1006, "W592测厚数据",                  kRaw,    Framing::Raw,    0,     Output::Folder, 0,  "QTW", nullptr},
  {kG385,      1004, "钢筋检测数据（G385）",           kRaw,    Framing::Raw,    0,     Output::File,   14, "QRW", nullptr},
  {kJ742,      1007, "锈蚀数据",                      kRaw,    Framing::Raw,    0,     Output::File,   15, "XS",  nullptr},
  {kG386,      1008, "钢筋检测数据（G386）",           kFramed, Framing::Framed, 0,     Output::Folder, 0,  g386::kFileExtension, &g386::MakeConverter},
};
// clang-format on

constexpr bool InKindOrder() {
  for (int k = 0; k < kKindCount; ++k)
    if (kRows[k].kind != k) return false;
  return true;
}
static_assert(InKindOrder(), "a row's place in the table is its kind number");

}  // namespace

std::span<const KindRow> KindTable() { return kRows; }

const KindRow& RowOf(int kind) {
  if (kind < 0 || kind >= kKindCount) throw std::out_of_range("no data kind " + std::to_string(kind));
  return kRows[kind];
}

const KindRow* RowOfRadio(int radioId) {
  for (const KindRow& row : kRows)
    if (row.radioId == radioId) return &row;
  return nullptr;
}

}  // namespace kinds

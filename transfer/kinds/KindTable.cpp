/*
 * Holds one constant row per data kind and finds rows by kind number or by radio id, so callers
 * read a kind's settings instead of branching on the kind. Compile-time checks tie each row's
 * index to its kind number, which the direct lookup relies on, and tie stream factories to raw
 * framing. The silence functions add the one run-time input: an environment variable that can
 * replace the built-in waits.
 */
#include "KindTable.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "g381/G381Kind.h"
#include "g381/G381Protocol.h"
#include "g383/G383Kind.h"
#include "g383/G383Protocol.h"
#include "g385/G385Kind.h"
#include "g385/G385Protocol.h"
#include "g386/G386Kind.h"
#include "j742/J742Kind.h"
#include "j742/J742Protocol.h"
#include "rebound/ReboundKind.h"
#include "rebound/ReboundProtocol.h"
#include "thickness/ThicknessKind.h"
#include "thickness/ThicknessProtocol.h"

namespace kinds {
namespace {

constexpr char kSlow[] = "9600,n,8,1";
constexpr char kRaw[] = "57600,n,8,1";
constexpr char kFramed[] = "115200,n,8,1";

// clang-format off
constexpr KindRow kRows[kKindCount] = {
  // kind      radio  label                          line     framing          silence output        filter extension stream                      converter
  {kRebound,   1001, "回弹数据",                      kSlow,   Framing::Raw,    15000, Output::File,   11, "HTD", &rebound::MakeStream,        &rebound::MakeConverter},
  {kG381,      1002, "钢筋检测数据（G381、G382）",     kRaw,    Framing::Raw,    0,     Output::File,   12, "TXT", &g381::MakeStream,           &g381::MakeConverter},
  {kW591,      1005, "W591测厚数据",                  kRaw,    Framing::Raw,    0,     Output::Folder, 0,  "QTW", &thickness::MakeW591Stream,  &thickness::MakeW591Converter},
  {kG383,      1003, "钢筋检测数据（G383）",           kRaw,    Framing::Raw,    0,     Output::File,   13, "QRW", &g383::MakeStream,           &g383::MakeConverter},
  {kW592,      1006, "W592测厚数据",                  kRaw,    Framing::Raw,    0,     Output::Folder, 0,  "QTW", &thickness::MakeW592Stream,  &thickness::MakeW592Converter},
  {kG385,      1004, "钢筋检测数据（G385）",           kRaw,    Framing::Raw,    0,     Output::File,   14, "QRW", &g385::MakeStream,           &g385::MakeConverter},
  {kJ742,      1007, "锈蚀数据",                      kRaw,    Framing::Raw,    0,     Output::File,   15, "XS",  &j742::MakeStream,           &j742::MakeConverter},
  {kG386,      1008, "钢筋检测数据（G386）",           kFramed, Framing::Framed, 0,     Output::Folder, 0,  g386::kFileExtension, nullptr, &g386::MakeConverter},
};
// clang-format on

constexpr bool InKindOrder() {
  for (int k = 0; k < kKindCount; ++k)
    if (kRows[k].kind != k) return false;
  return true;
}
static_assert(InKindOrder(), "a row's place in the table is its kind number");

// Both sides of the comparison are booleans, so a raw row without a factory and a framed row with
// one both fail. RawCapture calls makeStream without testing it.
constexpr bool RawKindsHaveStreams() {
  for (const KindRow& row : kRows)
    if ((row.framing == Framing::Raw) != (row.makeStream != nullptr)) return false;
  return true;
}
static_assert(RawKindsHaveStreams(), "every raw kind, and only a raw kind, has a stream layout");

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const KindRow> KindTable() { return kRows; }

const KindRow& RowOf(int kind) {
  // the callers' kinds are the table's own: another number is a fault of the code
  if (kind < 0 || kind >= kKindCount) throw std::logic_error("no data kind " + std::to_string(kind));
  return kRows[kind];
}

namespace {

// SUITE_RAW_SILENCE_MS, or `otherwise`.
int SilenceOr(int otherwise) {
  if (const char* v = std::getenv(kSilenceVariable)) {
    char* end = nullptr;
    const long ms = std::strtol(v, &end, 10);
    // An empty value fails the first test and trailing text such as "500ms" the second. The upper
    // bound of one hour also rejects the clamped result of an overflow and keeps the cast to int
    // lossless.
    if (end != v && *end == '\0' && ms > 0 && ms <= 3600000) return static_cast<int>(ms);
  }
  return otherwise;
}

}  // namespace

// A row with 0 returns before the variable is read, so the variable can't put a timeout on a
// stream that has an end mark.
int SilenceLimitMs(const KindRow& row) { return row.silenceMs <= 0 ? 0 : SilenceOr(row.silenceMs); }

int EmptyQuietMs() { return SilenceOr(1000); }

// Radio ids don't follow kind order (1005 is at index 2, 1003 at index 3), hence a search instead
// of a subtraction.
const KindRow* RowOfRadio(int radioId) {
  for (const KindRow& row : kRows)
    if (row.radioId == radioId) return &row;
  return nullptr;
}

}  // namespace kinds

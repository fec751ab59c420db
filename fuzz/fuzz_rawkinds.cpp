// The seven raw kinds on outside bytes. Byte 0 chooses the kind (its value
// modulo 7, in Tolvane's kind order) and, with its top bit, the way in: clear,
// the rest goes through the kind's stream layout as the capture takes it and
// the converter gets what was kept; set, the converter's parser gets the rest
// as it is. Whatever a parser builds is then stored into memory, so records
// whose counts disagree with what they hold abort as well.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "g381/G381Parser.h"
#include "g381/G381Protocol.h"
#include "g383/G383Parser.h"
#include "g383/G383Protocol.h"
#include "g385/G385Parser.h"
#include "g385/G385Protocol.h"
#include "j742/J742Parser.h"
#include "j742/J742Protocol.h"
#include "rebound/ReboundParser.h"
#include "rebound/ReboundProtocol.h"
#include "thickness/ThicknessParser.h"
#include "thickness/ThicknessProtocol.h"

namespace {

std::unique_ptr<kinds::RawStream> StreamOf(int kind) {
  switch (kind) {
    case 0: return rebound::MakeStream();
    case 1: return g381::MakeStream();
    case 2: return thickness::MakeW591Stream();
    case 3: return g383::MakeStream();
    case 4: return thickness::MakeW592Stream();
    case 5: return g385::MakeStream();
    default: return j742::MakeStream();
  }
}

template <class File> void Store(File& f) {
  plat::ArchiveWriter w;
  f.Serialize(w);
}

void Convert(int kind, std::span<const std::uint8_t> s) {
  switch (kind) {
    case 0: {
      CHTFile f;
      if (ParseReboundStream(s, "2024\xC4\xEA" "01\xD4\xC2" "01\xC8\xD5", f)) Store(f);
      break;
    }
    case 1:
      if (auto units = ParseG381Units(s)) {
        (void)G381ReportText(*units);
        CQrFile f = G381RebarFile(*units);
        Store(f);
      }
      break;
    case 2:
    case 4: {
      const thickness::Gauge& gauge = kind == 2 ? thickness::kW591 : thickness::kW592;
      for (const thickness::Project& p : thickness::ScanProjects(s, gauge))
        if (auto f = thickness::BuildProjectFile(s, gauge, p)) Store(*f);
      break;
    }
    case 3: {
      CQrFile f;
      if (BuildG383File(s, f)) Store(f);
      break;
    }
    case 5: {
      CQrFile f;
      if (BuildG385File(s, f)) Store(f);
      break;
    }
    default: {
      CXSFile f;
      if (BuildCorrosionFile(s, f)) Store(f);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int kind = (data[0] & 0x7F) % 7;
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (data[0] & 0x80) {
    Convert(kind, rest);
    return 0;
  }
  std::unique_ptr<kinds::RawStream> stream = StreamOf(kind);
  std::string text;
  for (std::uint8_t b : rest) {
    text.clear();
    if (stream->Feed(b, text) != kinds::RawStream::Step::More) break;
  }
  Convert(kind, stream->Bytes());
  return 0;
}

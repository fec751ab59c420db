/*
 * Takes the gauge's bytes one at a time and tells when the stream is over. The end test comes
 * before Store(), so the closing 98 is left out and Last() is still the byte before it.
 */
#include "thickness/ThicknessProtocol.h"

namespace thickness {

kinds::RawStream::Step ThicknessStream::Feed(std::uint8_t byte, std::string& text) {
  if (Count() > static_cast<std::size_t>(gauge_.directoryLast) && byte == kEndMark2 && Last() == kEndMark1)
    return Step::End;
  if (!Store(byte)) return Step::TooLong;
  if (Count() <= 2) {
    kinds::AppendByteText(text, "%d", byte, false);
    if (Count() == 2) {
      text += "\r\n";
      // An announced 100 gives 102, the two length bytes included.
      rangeEnd_ = static_cast<std::int64_t>(Be16At(0)) + 2;
    }
  } else {
    kinds::AppendByteText(text, "%3d", byte, (Count() - 2) % 16 == 0);
  }
  return Step::More;
}

std::unique_ptr<kinds::RawStream> MakeW591Stream() { return std::make_unique<ThicknessStream>(kW591); }
std::unique_ptr<kinds::RawStream> MakeW592Stream() { return std::make_unique<ThicknessStream>(kW592); }

}  // namespace thickness

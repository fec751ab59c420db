/*
 * Takes the meter's stream byte by byte, learns its full length from the unit count and writes the
 * hex text alongside.
 */
#include "j742/J742Protocol.h"

namespace j742 {

kinds::RawStream::Step J742Stream::Feed(std::uint8_t byte, std::string& text) {
  if (Count() + 1 == length_) return Step::End;
  if (!Store(byte)) return Step::TooLong;
  if (Count() == 2) {
    const unsigned units = Be16At(0);
    if (units > kMaxUnits) return Step::TooLong;
    // One unit gives 488: 487 bytes are stored and the next one returns End before Store is
    // reached.
    length_ = std::size_t{units} * kUnitBytes + kHeadBytes;
    rangeEnd_ = static_cast<std::int64_t>(length_);
  }
  if (Count() <= 6) {
    kinds::AppendByteText(text, "%02x", byte, false);
    if (Count() == 6) text += "\r\n";
  } else {
    kinds::AppendByteText(text, "%02x", byte, (Count() - 6) % 16 == 0);
  }
  return Count() == 2 && length_ == kHeadBytes ? Step::Empty : Step::More;
}

std::unique_ptr<kinds::RawStream> MakeStream() { return std::make_unique<J742Stream>(); }

}  // namespace j742

/*
 * Decides for each byte whether the stream goes on, testing for the closing FE pair before
 * storing, so the second FE never reaches the text.
 */
#include "g381/G381Protocol.h"

namespace g381 {

kinds::RawStream::Step G381Stream::Feed(std::uint8_t byte, std::string& text) {
  if (Count() > 0 && byte == kStreamEnd && Last() == kStreamEnd) return Count() == 1 ? Step::Empty : Step::End;
  if (!Store(byte)) return Step::TooLong;
  kinds::AppendByteText(text, "%3d", byte, Count() % 16 == 0);
  return Step::More;
}

std::unique_ptr<kinds::RawStream> MakeStream() { return std::make_unique<G381Stream>(); }

}  // namespace g381

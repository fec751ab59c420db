// How the converters of the raw kinds write their files, and the failures
// they throw with the language file's messages. Header only.
#pragma once
#include <cstdint>
#include <exception>
#include <span>
#include <string>

#include "KindConverter.h"
#include "KindMessages.h"
#include "LangFile.h"
#include "notify/UserError.h"

namespace kinds {

// Nothing to write or bytes that cannot be read: language message `n`.
[[noreturn]] inline void FailInput(int n, const LangTexts& lang) { throw plat::InputFailure(lang.Message(n)); }

// Stores `file` at `path` (a safe save: an earlier file stays unless the new
// one is complete). Throws plat::FileFailure with MSG_9, the file and the
// cause when it cannot be written.
template <class File> void StoreFile(File& file, const std::string& path, const LangTexts& lang) {
  try {
    file.Store(path);
  } catch (const std::exception& e) {
    throw plat::FileFailure(lang.Message(kMsgSaveFailed), path, plat::CauseOf(e));
  }
}

// Whether a stream that gave no file holds nothing to write (what an
// instrument without data sends) rather than bytes that could not be read.
using HoldsNothing = bool (*)(std::span<const std::uint8_t> stream);
// The default: only a stream without a byte holds nothing.
inline bool NoByteCame(std::span<const std::uint8_t> stream) { return stream.empty(); }

// The converter of a kind whose stream makes one file at the path chosen at
// Transfer: `Build` turns the stream into the file's records; when it cannot,
// `Nothing` tells MSG_16 (nothing to write) from MSG_27 (bytes that could not
// be read). The file is stored there (MSG_9 when it cannot be written; an
// earlier file stays, and the result's writeFailed is set).
template <class File, bool (*Build)(std::span<const std::uint8_t>, File&), HoldsNothing Nothing = &NoByteCame>
class SingleFileConverter : public StreamConverter {
 protected:
  void Write(const std::string& output, const LangTexts& lang, SaveResult& result) override {
    File file;
    if (!Build(stream_, file)) FailInput(Nothing(stream_) ? kMsgNoData : kMsgUnreadable, lang);
    StoreFile(file, output, lang);
    result.saved = true;
    result.writtenPath = output;
  }
};

}  // namespace kinds

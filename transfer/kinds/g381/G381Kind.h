// The G381/G382's entry in the kind table: its converter writes the units as
// a text report at the path chosen at Transfer (*.TXT) and as a rebar data
// file of the same name beside it (*.QRW).
#pragma once
#include <memory>
#include <string>

#include "KindConverter.h"

namespace g381 {

class G381Converter : public kinds::StreamConverter {
 protected:
  // No unit: MSG_16, no file; a stream that is not read whole (junk before
  // the first unit, a cut unit, bytes of no unit): MSG_27, no file. The
  // report cannot be written: MSG_8, no file.
  // The rebar file cannot be written: MSG_9, the report stays. Both name the
  // file and the cause, and the result's writeFailed is set. An earlier
  // file is never lost.
  void Write(const std::string& output, const LangTexts& lang, kinds::SaveResult& result) override;
};

// The rebar data file written beside the report `reportPath`.
std::string RebarFilePath(const std::string& reportPath);

std::unique_ptr<kinds::KindConverter> MakeConverter();

}  // namespace g381

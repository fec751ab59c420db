/*
 * Turns a captured stream into parsed units, then writes the text report and after it the rebar
 * data file, each from the same units.
 */
#include "g381/G381Kind.h"

#include "KindSave.h"
#include "archive/SafeFile.h"
#include "fs/Paths.h"
#include "g381/G381Parser.h"

namespace g381 {

std::string RebarFilePath(const std::string& reportPath) { return GetPathWithoutExt(reportPath) + ".QRW"; }

void G381Converter::Write(const std::string& output, const LangTexts& lang, kinds::SaveResult& result) {
  const std::optional<std::vector<G381Unit>> units = ParseG381Units(stream_);
  // a unit that is not closed: bytes came that cannot be read
  if (!units || units->empty()) kinds::FailInput(units ? kinds::kMsgNoData : kinds::kMsgUnreadable, lang);
  // From here units is dereferenced unchecked, which relies on FailInput not returning.
  try {
    plat::WriteFileSafely(output, G381ReportText(*units));
  } catch (const std::exception& e) {
    throw plat::FileFailure(lang.Message(kinds::kMsgOpenFailed), output, plat::CauseOf(e));
  }
  CQrFile rebar = G381RebarFile(*units);
  kinds::StoreFile(rebar, RebarFilePath(output), lang);
  // Set last, so an exception from either write leaves these two fields as the caller passed them.
  result.saved = true;
  result.writtenPath = output;
}

std::unique_ptr<kinds::KindConverter> MakeConverter() { return std::make_unique<G381Converter>(); }

}  // namespace g381

#include "g381/G381Kind.h"

#include "KindSave.h"
#include "archive/SafeFile.h"
#include "fs/Paths.h"
#include "g381/G381Parser.h"

namespace g381 {

std::string RebarFilePath(const std::string& reportPath) { return GetPathWithoutFileExt(reportPath) + ".QRW"; }

bool G381Converter::Save(const std::string& output, const std::string& langPath, std::string* writtenPath) {
  writeFailed_ = false;
  const std::optional<std::vector<G381Unit>> units = ParseG381Units(stream_);
  if (!units || units->empty()) {
    // a unit that is not closed: bytes came that cannot be read
    kinds::ShowLangMessage(units ? kinds::kMsgNoData : kinds::kMsgUnreadable, langPath);
    return false;
  }
  try {
    plat::WriteFileSafely(output, G381ReportText(*units));
  } catch (const std::exception& e) {
    plat::ShowMessage(kinds::FailureText(LoadLangMessage(kinds::kMsgOpenFailed, langPath), output, e.what()));
    writeFailed_ = true;
    return false;
  }
  CQrFile rebar = G381RebarFile(*units);
  if (!kinds::StoreOrTell(rebar, RebarFilePath(output), langPath)) {
    writeFailed_ = true;
    return false;
  }
  if (writtenPath) *writtenPath = output;
  return true;
}

std::unique_ptr<kinds::KindConverter> MakeConverter() { return std::make_unique<G381Converter>(); }

}  // namespace g381

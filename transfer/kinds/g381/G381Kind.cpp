#include "g381/G381Kind.h"

#include "KindSave.h"
#include "archive/SafeFile.h"
#include "fs/Paths.h"
#include "g381/G381Parser.h"

namespace g381 {

std::string RebarFilePath(const std::string& reportPath) { return GetPathWithoutFileExt(reportPath) + ".QRW"; }

bool G381Converter::Save(const std::string& output, const std::string& langPath, std::string* writtenPath) {
  const std::optional<std::vector<G381Unit>> units = ParseG381Units(stream_);
  if (!units || units->empty()) {
    kinds::ShowLangMessage(kinds::kMsgNoData, langPath);
    return false;
  }
  try {
    plat::WriteFileSafely(output, G381ReportText(*units));
  } catch (const std::exception&) {
    kinds::ShowLangMessage(kinds::kMsgOpenFailed, langPath);
    return false;
  }
  CQrFile rebar = G381RebarFile(*units);
  if (!kinds::StoreOrTell(rebar, RebarFilePath(output), langPath)) return false;
  if (writtenPath) *writtenPath = output;
  return true;
}

std::unique_ptr<kinds::KindConverter> MakeConverter() { return std::make_unique<G381Converter>(); }

}  // namespace g381

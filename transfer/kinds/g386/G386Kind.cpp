#include "g386/G386Kind.h"

#include "KindSave.h"
#include "LangFile.h"
#include "fs/Paths.h"
#include "g386/G386Parser.h"
#include "notify/Messages.h"
#include "text/GbkText.h"

namespace g386 {

void G386Converter::Take(const std::uint8_t* data, std::size_t length) { ParseComponentData(file_, data, length); }

bool G386Converter::Save(const std::string& output, const std::string& langPath, std::string* writtenPath) {
  const bool saved = SaveComponentFile(file_, output, langPath, writtenPath);
  writeFailed_ = !saved && !file_.m_Units.empty();
  return saved;
}

std::unique_ptr<kinds::KindConverter> MakeConverter() { return std::make_unique<G386Converter>(); }

}  // namespace g386

bool SaveComponentFile(CQrFile& file, const std::string& folder, const std::string& langPath,
                       std::string* writtenPath) {
  if (file.m_Units.empty()) {
    plat::ShowMessage(LoadLangMessage(16, langPath));
    return false;
  }
  const std::string name = plat::GbkToUtf8(plat::GetField(file.m_Units.front().m_Name));
  const std::string path = plat::JoinPath(folder, name + "." + g386::kFileExtension);
  plat::SetField(file.m_Header.m_Version, kQrVersion5);
  plat::SetField(file.m_Header.m_Model, "QMT-G386");
  file.m_Header.m_UnitCount = file.m_Header.m_UnitTotal = static_cast<std::int16_t>(file.m_Units.size());
  try {
    file.Store(path);
  } catch (const std::exception& e) {
    plat::ShowMessage(kinds::FailureText(LoadLangMessage(kinds::kMsgSaveFailed, langPath), path, e.what()));
    return false;
  }
  if (writtenPath) *writtenPath = path;
  return true;
}

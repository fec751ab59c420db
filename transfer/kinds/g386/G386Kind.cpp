/*
 * Collects units over any number of Take calls in one CQrFile and writes them out once at the end.
 * Write passes that file to SaveComponentFile, which names it after the first unit, completes the
 * header and stores it.
 */
#include "g386/G386Kind.h"

#include "KindSave.h"
#include "LangFile.h"
#include "fs/Paths.h"
#include "g386/G386Parser.h"
#include "text/GbkText.h"

namespace g386 {

void G386Converter::Take(const std::uint8_t* data, std::size_t length) { ParseComponentData(file_, data, length); }

void G386Converter::Write(const std::string& output, const LangTexts& lang, kinds::SaveResult& result) {
  result.writtenPath = SaveComponentFile(file_, output, lang);
  result.saved = true;
}

std::unique_ptr<kinds::KindConverter> MakeConverter() { return std::make_unique<G386Converter>(); }

}  // namespace g386

std::string SaveComponentFile(CQrFile& file, const std::string& folder, const LangTexts& lang) {
  // Has to come before front(), which needs at least one unit.
  if (file.m_Units.empty()) kinds::FailInput(kinds::kMsgNoData, lang);
  // The unit's name is held in GBK, while the path is built in UTF-8.
  const std::string name = plat::GbkToUtf8(plat::GetField(file.m_Units.front().m_Name));
  const std::string path = plat::JoinPath(folder, name + "." + g386::kFileExtension);
  plat::SetField(file.m_Header.m_Version, kQrVersion5);
  plat::SetField(file.m_Header.m_Model, "QMT-G386");
  // The header is completed before StoreFile, which receives the whole file.
  file.m_Header.m_UnitCount = file.m_Header.m_UnitTotal = static_cast<std::int16_t>(file.m_Units.size());
  kinds::StoreFile(file, path, lang);
  return path;
}

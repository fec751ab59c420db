#include "thickness/ThicknessKind.h"

#include <numeric>

#include "KindSave.h"
#include "TransferUtil.h"
#include "thickness/ThicknessParser.h"

namespace thickness {

bool ThicknessConverter::Save(const std::string& output, const std::string& langPath, std::string* writtenPath) {
  writeFailed_ = false;
  const std::vector<Project> projects = ScanProjects(stream_, gauge_);
  if (projects.empty()) {
    kinds::ShowLangMessage(kinds::kMsgNoProject, langPath);
    return false;
  }
  if (!chosen_) {
    std::vector<std::size_t> all(projects.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    if (choose_) {
      std::vector<std::string> names;
      for (const Project& p : projects) names.push_back(p.name);
      std::optional<std::vector<std::size_t>> answer = choose_(names);
      if (!answer) return false;
      all = std::move(*answer);
    }
    chosen_ = std::move(all);  // a later Save, into another folder, writes the same projects
  }
  int written = 0;
  bool failed = false, unreadable = false;
  for (std::size_t c : *chosen_) {
    if (c >= projects.size()) continue;
    const std::optional<CQtFile> file = BuildProjectFile(stream_, gauge_, projects[c]);
    if (!file) {
      unreadable = true;
      continue;
    }
    if (file->m_Units.empty()) continue;
    const std::string path =
        MakeUniqueFilePath(plat::JoinPath(output, MakeSafeFileName(projects[c].name) + ".QTW"));
    if (!kinds::StoreOrTell(*file, path, langPath)) {
      failed = true;
      continue;
    }
    if (writtenPath && written == 0) *writtenPath = path;
    ++written;
  }
  if (unreadable) kinds::ShowLangMessage(kinds::kMsgUnreadable, langPath);
  else if (written == 0 && !failed) kinds::ShowLangMessage(kinds::kMsgNoData, langPath);
  writeFailed_ = failed;
  return written > 0 && !failed && !unreadable;
}

std::unique_ptr<kinds::KindConverter> MakeW591Converter() { return std::make_unique<ThicknessConverter>(kW591); }
std::unique_ptr<kinds::KindConverter> MakeW592Converter() { return std::make_unique<ThicknessConverter>(kW592); }

}  // namespace thickness

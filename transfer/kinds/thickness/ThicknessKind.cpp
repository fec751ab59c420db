#include "thickness/ThicknessKind.h"

#include <numeric>

#include "KindSave.h"
#include "TransferUtil.h"
#include "thickness/ThicknessParser.h"

namespace thickness {

void ThicknessConverter::Write(const std::string& output, const LangTexts& lang, kinds::SaveResult& result) {
  // a stream that is not the one announced is not looked into: nothing is offered or written
  if (!HoldsAnnouncedLength(stream_)) kinds::FailInput(kinds::kMsgUnreadable, lang);
  const std::vector<Project> projects = ScanProjects(stream_, gauge_);
  if (projects.empty()) kinds::FailInput(kinds::kMsgNoProject, lang);
  // the stream is read whole before anything is offered: a project whose units lie past its end
  std::vector<CQtFile> files;
  files.reserve(projects.size());
  for (const Project& p : projects) {
    std::optional<CQtFile> file = BuildProjectFile(stream_, gauge_, p);
    if (!file) kinds::FailInput(kinds::kMsgUnreadable, lang);
    files.push_back(std::move(*file));
  }
  if (!chosen_) {
    std::vector<std::size_t> all(projects.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    if (choose_) {
      std::vector<std::string> names;
      for (const Project& p : projects) names.push_back(p.name);
      std::optional<std::vector<std::size_t>> answer = choose_(names);
      if (!answer) return;
      all = std::move(*answer);
    }
    chosen_ = std::move(all);  // a later Save, into another folder, writes the same projects
  }
  int written = 0;
  bool failed = false;
  for (std::size_t c : *chosen_) {
    if (c >= projects.size()) continue;
    CQtFile& file = files[c];
    if (file.m_Units.empty()) continue;
    const std::string path =
        MakeUniqueFilePath(plat::JoinPath(output, MakeSafeFileName(projects[c].name) + ".QTW"));
    try {
      kinds::StoreFile(file, path, lang);
    } catch (const plat::FileFailure& f) {
      // told, and the next project is still written
      result.messages.push_back(f.what());
      failed = true;
      continue;
    }
    if (written == 0) result.writtenPath = path;
    ++written;
  }
  if (written == 0 && !failed) result.messages.push_back(lang.Message(kinds::kMsgNoData));
  result.writeFailed = failed;
  result.saved = written > 0 && !failed;
}

std::unique_ptr<kinds::KindConverter> MakeW591Converter() { return std::make_unique<ThicknessConverter>(kW591); }
std::unique_ptr<kinds::KindConverter> MakeW592Converter() { return std::make_unique<ThicknessConverter>(kW592); }

}  // namespace thickness

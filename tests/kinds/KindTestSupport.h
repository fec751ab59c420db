// What the converter tests of the raw kinds share: a folder of their own with
// the Chinese language file, and the messages the converters show.
#pragma once
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "LangFile.h"
#include "TolvaneResources.h"
#include "notify/Messages.h"

namespace kindtest {

class ConverterFolder {
 public:
  explicit ConverterFolder(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))), scoped_(&sink_) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    RegisterTolvaneResources();
    lang_ = (dir_ / "lang.ini").string();
    ExtractBinResource(kTolvaneChineseResource, lang_);
  }
  ~ConverterFolder() { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  const std::filesystem::path& Dir() const { return dir_; }
  const std::string& Lang() const { return lang_; }
  std::vector<std::string> Messages() const { return sink_.Texts(); }

 private:
  std::filesystem::path dir_;
  std::string lang_;
  plat::RecordingMessageSink sink_;
  plat::ScopedMessageSink scoped_;
};

inline void PutBe16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}

}  // namespace kindtest

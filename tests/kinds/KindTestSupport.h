// What the converter tests of the raw kinds share: a folder of their own with
// the Chinese language file, and the messages the converters' saves carry
// (a converter itself shows nothing).
#pragma once
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "KindConverter.h"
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
  ~ConverterFolder() {
    EXPECT_TRUE(sink_.Texts().empty()) << "a converter showed a message itself";
    std::filesystem::remove_all(dir_);
  }

  // Saves with the folder's language file; the result's messages join Messages().
  kinds::SaveResult Save(kinds::KindConverter& converter, const std::string& output) {
    kinds::SaveResult result = converter.Save(output, lang_);
    messages_.insert(messages_.end(), result.messages.begin(), result.messages.end());
    return result;
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  const std::filesystem::path& Dir() const { return dir_; }
  const std::string& Lang() const { return lang_; }
  std::vector<std::string> Messages() const { return messages_; }

 private:
  std::filesystem::path dir_;
  std::string lang_;
  std::vector<std::string> messages_;
  plat::RecordingMessageSink sink_;
  plat::ScopedMessageSink scoped_;
};

// A stream a parser is to refuse, and why.
struct Refusal {
  const char* what;
  std::vector<std::uint8_t> stream;
};

// A stream one byte shorter, and one byte longer, than its header says.
inline std::vector<Refusal> WrongLengths(const std::vector<std::uint8_t>& good) {
  std::vector<std::uint8_t> shorter = good, longer = good;
  shorter.pop_back();
  longer.push_back(0xFF);
  return {{"shorter than its header says", shorter}, {"longer than its header says", longer}};
}

inline void PutBe16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}

}  // namespace kindtest

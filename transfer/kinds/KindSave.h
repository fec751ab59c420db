// How the converters of the raw kinds write their files and what they tell
// the user, through the language file's messages. Header only.
#pragma once
#include <cstdint>
#include <exception>
#include <span>
#include <string>

#include "KindConverter.h"
#include "LangFile.h"
#include "notify/Messages.h"

namespace kinds {

// Language messages of the conversions.
inline constexpr int kMsgOpenFailed = 8;   // "打开文件失败！"
inline constexpr int kMsgSaveFailed = 9;   // "打开保存文件失败！"
inline constexpr int kMsgNoData = 16;      // "数据文件中没有数据！"
inline constexpr int kMsgNoProject = 19;   // "仪器中没有可传输的工程！"

inline void ShowLangMessage(int n, const std::string& langPath) { plat::ShowMessage(LoadLangMessage(n, langPath)); }

// Stores `file` at `path` (a safe save: an earlier file stays unless the new
// one is complete). False after MSG_9 when it cannot be written.
template <class File> bool StoreOrTell(File& file, const std::string& path, const std::string& langPath) {
  try {
    file.Store(path);
  } catch (const std::exception&) {
    ShowLangMessage(kMsgSaveFailed, langPath);
    return false;
  }
  return true;
}

// The converter of a kind whose stream makes one file at the path chosen at
// Transfer: `Build` turns the stream into the file's records (false when it
// holds nothing to write, MSG_16 then), and the file is stored there (MSG_9
// when it cannot be written; an earlier file stays).
template <class File, bool (*Build)(std::span<const std::uint8_t>, File&)>
class SingleFileConverter : public StreamConverter {
 public:
  bool Save(const std::string& output, const std::string& langPath, std::string* writtenPath = nullptr) override {
    File file;
    if (!Build(stream_, file)) {
      ShowLangMessage(kMsgNoData, langPath);
      return false;
    }
    if (!StoreOrTell(file, output, langPath)) return false;
    if (writtenPath) *writtenPath = output;
    return true;
  }
};

}  // namespace kinds

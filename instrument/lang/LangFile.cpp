#include "LangFile.h"

#include <map>
#include <mutex>

#include "archive/SafeFile.h"
#include "fs/InputFile.h"
#include "fs/Paths.h"
#include "ini/IniFile.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

namespace {

struct Resource {
  std::string bytes;
  std::string languageFileName;  // empty: not a language file
};

std::mutex g_resourceMutex;
std::map<int, Resource>& Resources() {
  static std::map<int, Resource> resources;
  return resources;
}

// The built-in copy of the language file `name` alone (empty when there is none).
plat::IniFile BuiltInLanguageFile(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_resourceMutex);
  for (const auto& [id, r] : Resources())
    if (!name.empty() && r.languageFileName == name) return plat::IniFile::Parse(r.bytes);
  return {};
}

// A language file and the built-in copy of its name: a key the file lacks
// (a file written by an earlier version of the program) is read from the
// copy; a key the file holds, empty or not, is the file's.
class LanguageTexts {
 public:
  std::optional<std::string> Find(const std::string& section, const std::string& key) const {
    std::optional<std::string> v = file_.Find(section, key);
    return v ? v : builtIn_.Find(section, key);
  }

  plat::IniFile file_;
  plat::IniFile builtIn_;
};

// The language file at `path`; when it is missing, unreadable or larger than
// a language file can be, the built-in copy registered under its file name
// (if any) alone.
LanguageTexts LoadLanguageFile(const std::string& path) {
  LanguageTexts texts;
  texts.builtIn_ = BuiltInLanguageFile(GetFileName(path));
  std::string bytes;
  if (plat::ReadInputFile(plat::ToNativePath(path), bytes, kLangFileMaxBytes)) texts.file_ = plat::IniFile::Parse(bytes);
  return texts;
}

template <class Texts>
std::string MessageOf(const Texts& file, int n) {
  const std::optional<std::string> v = file.Find("MSG", plat::Format("MSG_%d", n));
  if (!v || v->empty()) return {};
  return ExpandLineBreaks(plat::GbkToUtf8(plat::GbkCutChars(*v, kLangBufferChars - 1)));
}

}  // namespace

std::string ExpandLineBreaks(std::string_view utf8) {
  static const std::string token = "#换行符#";
  std::string out(utf8);
  for (std::size_t p = out.find(token); p != std::string::npos; p = out.find(token, p + 1))
    out.replace(p, token.size(), "\n");
  return out;
}

std::string LoadLangMessage(int n, const std::string& langPath) { return MessageOf(LoadLanguageFile(langPath), n); }

std::string LoadBuiltInLangMessage(int n, const std::string& fileName) {
  return MessageOf(BuiltInLanguageFile(fileName), n);
}

void ApplyLangToDialog(LangDialogTarget& dialog, int dialogNumber, const std::string& langPath) {
  const LanguageTexts ini = LoadLanguageFile(langPath);
  auto read = [&](const std::string& key) {
    std::optional<std::string> v = ini.Find("String", key);
    return v ? plat::GbkCutChars(*v, kLangBufferChars - 1) : std::string();
  };
  const std::string title = read(plat::Format("IDD%d_Title", dialogNumber));
  if (!title.empty()) dialog.SetCaption(plat::GbkToUtf8(title));
  for (int id : dialog.ChildIds()) {
    const std::string text = read(plat::Format("IDD%d_%d", dialogNumber, id));
    if (!text.empty()) dialog.SetChildText(id, ExpandLineBreaks(plat::GbkToUtf8(text)));
  }
}

void RegisterBinResource(int id, std::string bytes, std::string languageFileName) {
  std::lock_guard<std::mutex> lock(g_resourceMutex);
  Resources()[id] = Resource{std::move(bytes), std::move(languageFileName)};
}

bool ExtractBinResource(int id, const std::string& path, std::string* whyNot) {
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(g_resourceMutex);
    auto it = Resources().find(id);
    if (it == Resources().end()) return false;
    bytes = it->second.bytes;
  }
  try {
    plat::WriteFileSafely(plat::ToNativePath(path), bytes);
  } catch (const std::exception& e) {
    if (whyNot) *whyNot = plat::CauseOf(e);  // the save names the file and the cause
  }
  return true;
}

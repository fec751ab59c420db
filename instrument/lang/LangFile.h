// Language files: GBK INI texts beside the program with a section "String"
// (dialog captions under "IDD<dialog>_Title", control texts under
// "IDD<dialog>_<control id>") and a section "MSG" (messages under "MSG_<n>").
// "#换行符#" in a value stands for a line break. Values are read into a
// 1000-character buffer, so at most 999 characters are kept.
//
// The files are written from the program's built-in "bin" resources when
// they are missing; an existing file is never replaced. A language file that
// is missing or unreadable on disk (a program folder that cannot be written)
// is read from its built-in resource, when the program registered one under
// the file's name; so is a key that a file on disk lacks (a file written by
// an earlier version of the program), while a key the file holds, even
// empty, is the file's.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Size of the buffer every language value is read into, in characters.
inline constexpr std::size_t kLangBufferChars = 1000;
// The largest language file read: 512 keys, each with the longest value kept
// (999 characters of two bytes each) and its key and line end; the programs'
// files hold about a hundred keys. A larger file is not read: the built-in
// copy stands in for it, as for a file that is missing.
inline constexpr std::uint64_t kLangFileMaxBytes = std::uint64_t{1} << 20;

// The text (UTF-8) of key "MSG_<n>" in section "MSG" with every "#换行符#"
// made "\n"; empty when the file or key is missing or the value is empty.
std::string LoadLangMessage(int n, const std::string& langPath);
// The same from the built-in copy of the language file `fileName` alone (as
// registered with RegisterBinResource); empty when the program has none.
std::string LoadBuiltInLangMessage(int n, const std::string& fileName);

// Where the numbered messages of a core's work come from: a language file
// (made from a path, which also reads the built-in copy of its name when the
// file is missing), or the built-in copy of a language file alone.
class LangTexts {
 public:
  LangTexts(std::string langPath) : path_(std::move(langPath)) {}
  static LangTexts BuiltIn(std::string fileName) {
    LangTexts t(std::move(fileName));
    t.builtInOnly_ = true;
    return t;
  }
  // MSG_<n>, as LoadLangMessage gives it.
  std::string Message(int n) const {
    return builtInOnly_ ? LoadBuiltInLangMessage(n, path_) : LoadLangMessage(n, path_);
  }

 private:
  std::string path_;
  bool builtInOnly_ = false;
};

// What ApplyLangToDialog needs of a dialog window.
class LangDialogTarget {
 public:
  virtual ~LangDialogTarget() = default;
  virtual void SetCaption(const std::string& utf8) = 0;
  // Control ids of the child windows, in window order.
  virtual std::vector<int> ChildIds() const = 0;
  virtual void SetChildText(int id, const std::string& utf8) = 0;
};

// Sets the caption from "IDD<dialog>_Title" and each child's text from
// "IDD<dialog>_<id>" ("#换行符#" made "\n"); missing or empty keys leave the
// dialog's own texts in place.
void ApplyLangToDialog(LangDialogTarget& dialog, int dialogNumber, const std::string& langPath);
// The variant for programs whose only translated dialog is number 102.
inline void ApplyLangToDialog(const std::string& langPath, LangDialogTarget& dialog) {
  ApplyLangToDialog(dialog, 102, langPath);
}

// Built-in files of the program ("bin" resources), registered by number at
// start-up. Registering a number again replaces its bytes. With a file name,
// the resource is also the built-in copy of the language file of that name.
void RegisterBinResource(int id, std::string bytes, std::string languageFileName = {});
// Writes resource `id` to `path` unchanged (replacing an old file, through a
// safe save). True when the resource exists, also when the file could not be
// written (then `whyNot`, when given, says why); false when the program has
// no such resource.
bool ExtractBinResource(int id, const std::string& path, std::string* whyNot = nullptr);

// Replaces every "#换行符#" by "\n" (UTF-8 text).
std::string ExpandLineBreaks(std::string_view utf8);

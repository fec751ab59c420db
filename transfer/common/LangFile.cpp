/*
 * Fetches interface texts from a GBK language file by numbered key, turns them into UTF-8 and puts
 * them into dialogs. A text that is missing or empty leaves the dialog's own text in place. A
 * separate registry keeps byte resources by id, filled by RegisterBinResource and written out to
 * files by ExtractBinResource, with one mutex guarding both.
 */
#include "LangFile.h"

#include <map>
#include <mutex>

#include "archive/SafeFile.h"
#include "fs/Paths.h"
#include "ini/IniFile.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

namespace {

std::mutex g_resourceMutex;
// Built on first use, so a registration made during static initialisation finds the map ready.
std::map<int, std::string>& Resources() {
  static std::map<int, std::string> resources;
  return resources;
}

}  // namespace

std::string ExpandLineBreaks(std::string_view utf8) {
  static const std::string token = "#换行符#";
  std::string out(utf8);
  // The token is UTF-8, so GBK text must be converted before it comes here. The search resumes
  // just after the newline put in at p.
  for (std::size_t p = out.find(token); p != std::string::npos; p = out.find(token, p + 1))
    out.replace(p, token.size(), "\n");
  return out;
}

std::string LoadLangMessage(int n, const std::string& langPath) {
  const std::string v =
      plat::ReadProfileString(langPath, "MSG", plat::Format("MSG_%d", n), "", kLangBufferChars);
  if (v.empty()) return {};
  return ExpandLineBreaks(plat::GbkToUtf8(v));
}

void ApplyLangToDialog(LangDialogTarget& dialog, int dialogNumber, const std::string& langPath) {
  const plat::IniFile ini = plat::IniFile::Load(langPath);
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

void RegisterBinResource(int id, std::string bytes) {
  std::lock_guard<std::mutex> lock(g_resourceMutex);
  Resources()[id] = std::move(bytes);
}

// False means the id is not registered; true does not tell whether the file was written.
bool ExtractBinResource(int id, const std::string& path) {
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(g_resourceMutex);
    auto it = Resources().find(id);
    if (it == Resources().end()) return false;
    // Copied so that the lock is not held during the disk write.
    bytes = it->second;
  }
  try {
    plat::WriteFileSafely(plat::ToNativePath(path), bytes);
  } catch (const std::exception&) {
  }
  return true;
}

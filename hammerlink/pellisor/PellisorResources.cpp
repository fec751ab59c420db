/*
 * Builds the About box and the Chinese and English language texts. Each text is registered under a
 * number and a file name, and the set-up call names the same pairs. main therefore registers first
 * and sets up afterwards.
 */
#include "PellisorResources.h"

#include "HammerLang.h"
#include "LanguageFiles.h"

namespace {

// The About box (dialog 100): caption, button 1 and the two lines 1010, 1011.
const char kChineseStrings[] = R"([String]
IDD100_Title=关于 Pellisor
IDD100_1=确定
IDD100_1010=Pellisor 固件程序更新
IDD100_1011=1.0 版，回弹测强软件组
)";

// The keys match the Chinese text's; 1010 and 1011 are the ids in pellisor_about.
const char kEnglishStrings[] = R"([String]
IDD100_Title=About Pellisor
IDD100_1=OK
IDD100_1010=Pellisor firmware update
IDD100_1011=Version 1.0, rebound testing suite
)";

}  // namespace

const plat::DialogTemplate& PellisorAboutTemplate() {
  // OK at the bottom right.
  static const plat::DialogTemplate t =
      plat::AboutBoxTemplate("关于 Pellisor", {"Pellisor 固件程序更新", "1.0 版，回弹测强软件组"}, kIddPellisorAbout,
                             {.cx = 180, .cy = 62, .textY = 12, .textCx = 130, .firstTextId = pellisor_about::Title,
                              .okX = 123, .okY = 41, .okCx = 50});
  // Built on the first call and kept until the program ends, so the reference stays valid.
  return t;
}

std::string PellisorLanguageText(bool english) {
  if (english) return std::string(kEnglishStrings) + "[MSG]\n";
  // The raw string ends with a line break, so [MSG] starts its own line and the messages appended
  // after it fall in that section.
  return std::string(kChineseStrings) + "[MSG]\n" + HammerMessageLines(1, 47, false);
}

void RegisterPellisorResources() {
  RegisterLanguageResource(kPellisorChineseResource, PellisorLanguageText(false), kPellisorChineseFile);
  RegisterLanguageResource(kPellisorEnglishResource, PellisorLanguageText(true), kPellisorEnglishFile);
}

std::string SetUpPellisorLanguage(const std::string& folder, const std::string& commandLine) {
  return SetUpLanguageFiles(
      folder, {kPellisorChineseFile, kPellisorChineseResource, kPellisorEnglishFile, kPellisorEnglishResource},
      commandLine);
}

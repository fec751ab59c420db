/*
 * Builds the two built-in language texts and the About box layout, and looks up messages with a
 * fallback. Each text joins a fixed table of dialog captions to a message section generated for
 * the same language. Registration stores both texts under their resource numbers and file names,
 * and the message fallback relies on that having been done first.
 */
#include "DunmereResources.h"

#include "HammerLang.h"
#include "LangFile.h"
#include "LanguageFiles.h"
#include "fs/Paths.h"

namespace {

// The keys must match those of the English table, and 1010 the control id of the About box's text
// line.
const char kChineseStrings[] = R"([String]
IDD102_Title=数据传输
IDD102_2=退出
IDD102_1002=全选
IDD102_1003=构件列表
IDD102_1004=获取构件列表
IDD102_1005=传输
IDD102_1006=删除构件
IDD100_Title=关于 Dunmere
IDD100_1=确定
IDD100_1010=Dunmere，1.0 版
)";

const char kEnglishStrings[] = R"([String]
IDD102_Title=Data Transmit
IDD102_2=Exit
IDD102_1002=Check All
IDD102_1003=Object List
IDD102_1004=Get Object List
IDD102_1005=Transmit
IDD102_1006=Delete Object
IDD100_Title=About Dunmere
IDD100_1=OK
IDD100_1010=Dunmere, version 1.0
)";

}  // namespace

const plat::DialogTemplate& DunmereAboutTemplate() {
  // OK at the bottom right.
  static const plat::DialogTemplate t =
      plat::AboutBoxTemplate("关于 Dunmere", {"Dunmere，1.0 版"}, kIddDunmereAbout,
                             {.cx = 170, .cy = 62, .iconY = 17, .textY = 17, .firstTextId = dunmere_about::Version,
                              .okX = 113, .okY = 41, .okCx = 50});
  return t;
}

// Each table ends with a line break, so [MSG] starts on its own line.
std::string DunmereLanguageText(bool english) {
  // Both files have every message, MSG_1 to the last.
  return std::string(english ? kEnglishStrings : kChineseStrings) + "[MSG]\n" +
         HammerMessageLines(1, kHammerLastMessage, english);
}

void RegisterDunmereResources() {
  RegisterLanguageResource(kDunmereChineseResource, DunmereLanguageText(false), kDunmereChineseFile);
  RegisterLanguageResource(kDunmereEnglishResource, DunmereLanguageText(true), kDunmereEnglishFile);
}

std::string DunmereMessage(int n, const std::string& langPath) {
  const std::string text = LoadLangMessage(n, langPath);
  return text.empty() ? LoadBuiltInLangMessage(n, GetFileName(langPath)) : text;
}

#include "DunmereResources.h"

#include "HammerLang.h"
#include "LanguageFiles.h"

namespace {

const char kChineseStrings[] = R"([String]
IDD102_Title=数据传输
IDD102_2=退出
IDD102_1002=全选
IDD102_1003=构件列表
IDD102_1004=获取构件列表
IDD102_1005=传输
IDD102_1006=删除构件
)";

const char kEnglishStrings[] = R"([String]
IDD102_Title=Data Transmit
IDD102_2=Exit
IDD102_1002=Check All
IDD102_1003=Object List
IDD102_1004=Get Object List
IDD102_1005=Transmit
IDD102_1006=Delete Object
)";

}  // namespace

std::string DunmereLanguageText(bool english) {
  // The Chinese file has MSG_1 to MSG_98, the English file MSG_1 to MSG_93.
  return std::string(english ? kEnglishStrings : kChineseStrings) + "[MSG]\n" +
         HammerMessageLines(1, english ? 93 : 98, english);
}

void RegisterDunmereResources() {
  RegisterLanguageResource(kDunmereChineseResource, DunmereLanguageText(false));
  RegisterLanguageResource(kDunmereEnglishResource, DunmereLanguageText(true));
}

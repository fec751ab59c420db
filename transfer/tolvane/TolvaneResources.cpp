/*
 * Holds the program's Chinese and English texts as two INI-style tables and hands them over as GBK
 * byte strings with CR LF line ends. RegisterTolvaneResources puts each table under a resource
 * number and a file name, so it has to run before anything looks those resources up. The About box
 * is a template with Chinese texts of its own, and its control ids match keys in the tables.
 */
#include "TolvaneResources.h"

#include "LangFile.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

namespace {

// A key joins a dialog number and a control id: IDD102_1012 is the text of control 1012, Transfer,
// in dialog 102. The MSG_ numbers must agree with the tolv_msg constants, as MSG_20 does with
// kChooseProject. The raw literal ends at the first closing parenthesis followed by a double
// quote, so no text may contain that pair.
const char kChinese[] = R"([String]
IDD102_Title=数据传输
IDD102_2=退出
IDD102_1099=数据类型
IDD102_1001=回弹数据
IDD102_1002=钢筋检测数据（G381、G382）
IDD102_1003=钢筋检测数据（G383）
IDD102_1004=钢筋检测数据（G385）
IDD102_1005=W591测厚数据
IDD102_1006=W592测厚数据
IDD102_1007=锈蚀数据
IDD102_1008=钢筋检测数据（G386）
IDD102_1010=信息提示
IDD102_1012=传输
IDD102_1013=构件列表
IDD102_1015=获取构件列表
IDD102_1023=全选
IDD143_Title=数据传输
IDD143_1=确定
IDD143_2=取消
IDD143_1021=数据传输中，请保持仪器开机状态
IDD144_Title=数据删除
IDD144_1010=数据删除中，请勿关闭仪器……
IDD100_Title=关于 Tolvane
IDD100_1=确定
IDD100_1010=Tolvane，1.0 版
IDD136_Title=工程选择
IDD136_1016=工程列表
IDD136_1017=全选
IDD136_1018=清除
IDD136_1=确定
IDD136_2=取消
[MSG]
MSG_1=仪器内无检测数据
MSG_2=%04d年%02d月%02d日
MSG_3=正在获取仪器信息中
MSG_4=构件编号
MSG_5=测试时间
MSG_6=请选择待传输的构件!
MSG_7=数据传输完毕，是否删除仪器内所有构件数据?
MSG_8=打开文件失败！
MSG_9=打开保存文件失败！
MSG_10=文件存储位置不能为空！
MSG_11=回弹测强数据文件(*.HTD)|*.HTD||
MSG_12=G381/G382测试数据(*.TXT)|*.TXT||
MSG_13=G383测试数据文件(*.QRW)|*.QRW||
MSG_14=G385测试数据文件(*.QRW)|*.QRW||
MSG_15=锈蚀测试数据文件(*.XS)|*.XS||
MSG_16=数据文件中没有数据！
MSG_17=TXT数据文件不存在!
MSG_18=转换完毕,按退出键返回！#换行符#
MSG_19=仪器中没有可传输的工程！
MSG_20=请选择待转换的工程!
MSG_21=正在传输中，请稍后……
MSG_22=数据传输完毕
MSG_23=仪器中没有测试数据！
MSG_24=与设备连接断开！
MSG_25=未连接仪器设备！
MSG_26=请将仪器退出测量界面！
MSG_27=与设备通信失败！
MSG_28=数据删除完毕
MSG_101=关于 Tolvane(&A)...

)";

// MSG_2 has Chinese characters here too, so this table needs the GBK step as well. Its pattern
// turns 2024, 3 and 5 into 2024年03月05日.
const char kEnglish[] = R"([String]

IDD102_Title=Data Transmission
IDD102_2=Exit
IDD102_1009=Data type
IDD102_1001=QMT-H4
IDD102_1002=QMT-G381 or G382
IDD102_1003=QMT-G383
IDD102_1004=QMT-G385
IDD102_1005=QMT-W591
IDD102_1006=QMT-W592
IDD102_1007=QMT-J742
IDD102_1008=QMT-G386
IDD102_1010=Message:
IDD102_1012=Transfer
IDD102_1013=Object List
IDD102_1015=Get object List
IDD102_1023=Check all
IDD143_Title=Data Transmission
IDD143_1=OK
IDD143_2=Cancel
IDD143_1021=Data transmitting,please keep the instrument set up
IDD144_Title=Data Delete
IDD144_1010=Data delete,do not shut down instrument....
IDD100_Title=About Tolvane
IDD100_1=OK
IDD100_1010=Tolvane, version 1.0
IDD136_Title=Choose Projects
IDD136_1016=Project list
IDD136_1017=Select all
IDD136_1018=Clear
IDD136_1=OK
IDD136_2=Cancel
[MSG]

MSG_1=There's no data in the tester!
MSG_2=%04d年%02d月%02d日
MSG_3=Getting device information....
MSG_4=Object Number
MSG_5=Test date
MSG_6=Please select the object!
MSG_7=Finish transmitting,delete data in the device or not?
MSG_8=Fail to open the file!
MSG_9=Fail to open the file to save!
MSG_10=File storage location cannot be empty!
MSG_11=H4 data(*.HTD)|*.HTD||
MSG_12=G381/G382 data(*.TXT)|*.TXT||
MSG_13=G383 data(*.QRW)|*.QRW||
MSG_14=G385 data(*.QRW)|*.QRW||
MSG_15=J742 data(*.XS)|*.XS||
MSG_16=There's no data in the file!
MSG_17=TXT file is not exist!
MSG_18=Transfer completely,press the ESC key to return!#换行符#
MSG_19=There's no project for transmiting!
MSG_20=Please choose a project for transmiting!
MSG_21=In the transmission,please wait!
MSG_22=Finish transmitting!
MSG_23=There's no data in the tester!
MSG_24=Device disconnected!
MSG_25=Device is not connected!
MSG_26=Please adjust the instrument to non measuring interface!
MSG_27=Device communication failure!
MSG_28=Data deletion!
MSG_101=About Tolvane(&A)...

)";

}  // namespace

void RegisterTolvaneResources() {
  // The literals are UTF-8 with bare line feeds. The CR LF step can follow the encoding because
  // the second byte of a GBK character is 0x40 or higher, so a line feed byte is never half of a
  // character.
  RegisterBinResource(kTolvaneChineseResource, plat::ToCrLf(plat::Utf8ToGbk(kChinese)), kTolvaneChineseFile);
  RegisterBinResource(kTolvaneEnglishResource, plat::ToCrLf(plat::Utf8ToGbk(kEnglish)), kTolvaneEnglishFile);
}

const plat::DialogTemplate& TolvaneAboutTemplate() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The version also stands in both tables under IDD100_1010, so a new version means changing all
  // three places.
  static const plat::DialogTemplate t =
      plat::AboutBoxTemplate("关于 Tolvane", {"Tolvane，1.0 版"}, kIddTolvaneAbout,
                             {.cx = 170, .textCx = 80, .firstTextId = kIdcTolvaneAboutVersion, .okX = 127});
  return t;
}

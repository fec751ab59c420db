/*
 * Keeps one table of numbered texts, each in Chinese and in English, and serves it in two forms: a
 * single Chinese text looked up by number, or a range of numbers written out as MSG_n=text lines
 * in either language. Some texts hold %s and %d placeholders; these pass through both forms
 * untouched and are completed afterwards by a separate step that takes the values as ready-made
 * strings. The table is built on first use and is constant from then on. No other state is shared,
 * so the calls may come in any order.
 */
#include "HammerLang.h"

#include <algorithm>

#include "text/CFormat.h"

// Hands out the table by reference, so callers share one copy and must not expect a private one.
// The function-local static is built by the first call, which also makes it usable from the
// initialisers of other translation units' globals.
const std::vector<HammerMessage>& HammerMessages() {
  // Numbers run from 1 without gaps or repeats, and each entry's number is its position plus one.
  // HammerMessageText relies on this because it indexes by position, while HammerMessageLines goes
  // by the number field; an entry inserted in the middle would make the two disagree, so new texts
  // belong at the end. Equal texts such as 4 and 6 still need their own numbers. Both languages of
  // an entry must keep the same placeholders in the same order, since values are filled in by
  // position. No text may hold a line break, which would split its MSG_ line.
  static const std::vector<HammerMessage> table = {
      {1, "简体中文", "Simplified Chinese"},
      {2, "英文", "English"},
      {3, "繁体中文", "Traditional Chinese"},
      {4, "关闭", "Off"},
      {5, "开", "On"},
      {6, "关闭", "Off"},
      {7, "低音量", "Low volume"},
      {8, "中音量", "Medium volume"},
      {9, "高音量", "High volume"},
      {10, "标准格式", "Standard format"},
      {11, "上海格式", "Shanghai format"},
      {12, "江苏格式", "Jiangsu format"},
      {13, "全国", "National"},
      {14, "山东", "Shandong"},
      {15, "江苏", "Jiangsu"},
      {16, "浙江碎石", "Zhejiang crushed stone"},
      {17, "浙江卵石", "Zhejiang pebble"},
      {18, "上海", "Shanghai"},
      {19, "北京", "Beijing"},
      {20, "辽宁", "Liaoning"},
      {21, "安徽", "Anhui"},
      {22, "福建卵石", "Fujian pebble"},
      {23, "福建碎石", "Fujian crushed stone"},
      {24, "云南", "Yunnan"},
      {25, "贵州", "Guizhou"},
      {26, "铁运", "Railway"},
      {27, "水运", "Waterway"},
      {28, "侧面", "Side face"},
      {29, "顶面", "Top face"},
      {30, "底面", "Bottom face"},
      {31, "向上90", "Upward 90"},
      {32, "向上60", "Upward 60"},
      {33, "向上45", "Upward 45"},
      {34, "向上30", "Upward 30"},
      {35, "水平0", "Horizontal 0"},
      {36, "向下-30", "Downward -30"},
      {37, "向下-45", "Downward -45"},
      {38, "向下-60", "Downward -60"},
      {39, "向下-90", "Downward -90"},
      {40, "非泵送", "Not pumped"},
      {41, "泵送", "Pumped"},
      {42, "回弹法", "Rebound method"},
      {43, "综合法", "Combined method"},
      {44, "打开文件失败！", "Fail to open the file!"},
      {45, "数据传输完毕！", "Data transmission is finished!"},
      {46, "请选择要传输的构件！", "Please select the object!"},
      {47, "请选择要删除的构件！", "Please choose objects to delete!"},
      {48, "删除构件成功！", "Delete objects successfully!"},
      {49, "恢复系统默认设置成功！", "The default settings are restored!"},
      {50, "修改仪器编号成功！", "The instrument number is changed!"},
      {51, "写入加密密钥成功！", "The encryption key is written!"},
      {52, "修改硬件版本号成功！", "The hardware version is changed!"},
      {53, "修改系统时间成功！", "The system time is changed!"},
      {54, "修改系统语言成功！", "The system language is changed!"},
      {55, "修改背光亮度成功！", "The backlight brightness is changed!"},
      {56, "修改蓝牙上传状态成功！", "The Bluetooth upload setting is changed!"},
      {57, "修改语音报数设置成功！", "The voice read-out setting is changed!"},
      {58, "修改定时关机设置成功！", "The automatic power-off setting is changed!"},
      {59, "修改回弹校准值成功！", "The rebound calibration value is changed!"},
      {60, "修改数据导出格式成功！", "The data export format is changed!"},
      {61, "修改蓝牙打印机地址成功！", "The Bluetooth printer address is changed!"},
      {62, "修改扫描参数成功！", "The scan parameters are changed!"},
      {63, "更新最后一次维修参数成功！", "The last service is recorded!"},
      {64, "修改总的弹击次数成功！", "The total number of impacts is changed!"},
      {65, "下载用户曲线成功！", "The user curve is downloaded!"},
      {66, "写入AT45DB321D指定页数据成功！", "The AT45DB321D page is written!"},
      {67, "删除构件失败！", "Failed to delete the objects!"},
      {68, "恢复系统默认设置失败！", "Failed to restore the default settings!"},
      {69, "修改仪器编号失败！", "Failed to change the instrument number!"},
      {70, "写入加密密钥失败！", "Failed to write the encryption key!"},
      {71, "修改硬件版本号失败！", "Failed to change the hardware version!"},
      {72, "修改系统时间失败！", "Failed to change the system time!"},
      {73, "修改系统语言失败！", "Failed to change the system language!"},
      {74, "修改背光亮度失败！", "Failed to change the backlight brightness!"},
      {75, "修改蓝牙上传状态失败！", "Failed to change the Bluetooth upload setting!"},
      {76, "修改语音报数设置失败！", "Failed to change the voice read-out setting!"},
      {77, "修改定时关机设置失败！", "Failed to change the automatic power-off setting!"},
      {78, "修改回弹校准值失败！", "Failed to change the rebound calibration value!"},
      {79, "修改数据导出格式失败！", "Failed to change the data export format!"},
      {80, "修改蓝牙打印机地址失败！", "Failed to change the Bluetooth printer address!"},
      {81, "修改扫描参数失败！", "Failed to change the scan parameters!"},
      {82, "更新最后一次维修参数失败！", "Failed to record the last service!"},
      {83, "修改总的弹击次数失败！", "Failed to change the total number of impacts!"},
      {84, "下载用户曲线失败！", "Failed to download the user curve!"},
      {85, "写入AT45DB321D指定页数据失败！", "Failed to write the AT45DB321D page!"},
      {86, "写入手动修改回弹值设置成功！", "The manual rebound setting is written!"},
      {87, "写入手动修改回弹值设置失败！", "Failed to write the manual rebound setting!"},
      {88, "未连接仪器设备！", "Device is not connected!"},
      {89, "打开注册表失败，请检查无线驱动是否安装完成！",
       "The serial ports cannot be listed: please check that the driver of the USB bridge is installed!"},
      {90, "读取构件列表信息时响应帧序号错误!", "Response frame number error while reading component list information!"},
      {91, "仪器中没有数据!", "There is no data in the instrument!"},
      {92, "数据传输中，请保持仪器开机状态！", "Transferring data, please keep the instrument switched on!"},
      {93, "数据删除中，请保持仪器开机状态！", "Deleting data, please keep the instrument switched on!"},
      {94, "正在获取构件列表，请稍候……", "Getting the object list, please wait..."},
      {95, "修改蓝牙模块名称成功！", "The Bluetooth module name is changed!"},
      {96, "修改蓝牙模块名称失败！", "Failed to change the Bluetooth module name!"},
      {97, "修改蓝牙模块PIN码成功！", "The Bluetooth module PIN is changed!"},
      {98, "修改蓝牙模块PIN码失败！", "Failed to change the Bluetooth module PIN!"},
      {99, "仪器没有响应！", "The instrument does not answer!"},
      {100, "构件编号", "Object No."},
      {101, "测试时间", "Test Time"},
      {102, "将删除仪器中的 %d 个构件，删除后不能恢复。是否删除？",
       "Objects to delete on the instrument: %d. They cannot be restored. Delete them?"},
      {103, "仪器的全部设置将恢复为出厂默认值。是否恢复？",
       "All settings of the instrument will be restored to their factory defaults. Restore them?"},
      {104, "本页的参数还没有从仪器读取，写入将以本页显示的值替换仪器中的设置。是否仍要写入？",
       "This page has not been read from the instrument: writing replaces the instrument's setting with the value shown. Write anyway?"},
      {105, "关于 Dunmere(&A)...", "About Dunmere(&A)..."},
      {106, "另存为", "Save As"},
      {107, "回弹测强数据文件(*.HTD)|*.HTD||", "Rebound data files (*.HTD)|*.HTD||"},
      {108, "设备连接断开！", "The instrument is disconnected!"},
      {109, "文件格式不正确！", "The data format is not correct!"},
      {110, "%s：请输入一个 %d 至 %d 之间的整数。", "%s: please enter a whole number from %d to %d."},
      {111, "请选择%s。", "%s: please choose an item."},
      {112, "%s：请输入一个 %d 至 %d 之间的数，最多一位小数。", "%s: please enter a number from %d to %d with at most one decimal."},
      {113, "%s：请输入 1 至 %d 个字符。", "%s: please enter 1 to %d characters."},
      {114, "%s：请输入 1 至 %d 个字符，只用 0-9、A-Z 和 + - # _。",
       "%s: please enter 1 to %d characters, only 0-9, A-Z and + - # _."},
      {115, "%s不能小于%s。", "%s must not be less than %s."},
      {116, "%s：请输入 1 至 %d 个字节（一个汉字占两个字节）。",
       "%s: please enter 1 to %d bytes (a Chinese character takes two)."},
      {117, "%s：请输入 %d 至 %d 位数字。", "%s: please enter %d to %d digits."},
      {118, "仪器编号", "Instrument number"},
      {119, "主版本号", "Main version"},
      {120, "子版本号", "Sub-version"},
      {121, "修正版本号", "Revision"},
      {122, "仪器语言", "Instrument language"},
      {123, "仪器背光亮度", "Backlight brightness"},
      {124, "蓝牙上传状态", "Bluetooth upload"},
      {125, "语音报数", "Voice read-out"},
      {126, "定时关机", "Automatic power-off"},
      {127, "回弹校准值", "Rebound calibration value"},
      {128, "数据导出模式", "Data export format"},
      {129, "手动修改回弹值设置", "Manual rebound setting"},
      {130, "曲线", "Curve"},
      {131, "构件命名规则", "Component naming rule"},
      {132, "测区数", "Number of test areas"},
      {133, "测面", "Test face"},
      {134, "角度", "Angle"},
      {135, "泵送", "Pumping"},
      {136, "测试方法", "Test method"},
      {137, "上限值", "Upper limit"},
      {138, "下限值", "Lower limit"},
      {139, "总的弹击次数", "Total number of impacts"},
      {140, "蓝牙名称", "Bluetooth name"},
      {141, "蓝牙PIN码", "Bluetooth PIN"},
      {142, "仪器或其中的构件已经改变，请重新获取构件列表！",
       "The instrument or the objects on it have changed: please get the object list again!"},
      {143, "一个数据文件最多容纳 32767 个构件和 32767 个测区：已保存 %d 个构件，其余 %d 个构件没有传输。",
       "A data file holds at most 32767 objects and 32767 test areas: %d objects were saved, the other %d were not "
       "transferred."},
      {144, "%s：“%s”不能写入仪器，请改用其他字符。", "%s: \"%s\" cannot be written to the instrument; please use other characters."},
      {145, "%s：不能含有制表符等控制字符。", "%s: control characters such as a tab cannot be written to the instrument."},
  };
  return table;
}

// Gives the Chinese text only; the English one is reached through HammerMessages or
// HammerMessageLines. An unknown number yields an empty string rather than an error, and
// placeholders are returned unfilled.
std::string HammerMessageText(int n) {
  const std::vector<HammerMessage>& table = HammerMessages();
  // The range test comes before the index is formed: for n = 0 the subtraction gives -1, which as
  // a size_t would be a huge index. With 145 entries, n = 145 reads index 144, and n = 146 gives
  // the empty string.
  return n >= 1 && n <= static_cast<int>(table.size()) ? table[static_cast<std::size_t>(n - 1)].chinese : "";
}

// Builds key lines for the numbers from first to last, both included, without any section heading.
// For example, 4 to 5 in English gives MSG_4=Off and MSG_5=On, each ended by a newline. A range
// that matches no entry, or one with first above last, gives an empty string.
std::string HammerMessageLines(int first, int last, bool english) {
  std::string lines;
  for (const HammerMessage& m : HammerMessages()) {
    // Skips instead of stopping at the first number above last, so the selection does not depend
    // on the table's order.
    if (m.number < first || m.number > last) continue;
    // Only the key goes through Format; the text is appended afterwards, so that its own %s and %d
    // reach the output literally instead of being taken as conversions without arguments.
    lines += plat::Format("MSG_%d=", m.number) + (english ? m.english : m.chinese) + "\n";
  }
  return lines;
}

// Replaces placeholders from left to right, one value each, whether the placeholder is %s or %d;
// numbers must therefore arrive already converted to text. Message 110 in English with the values
// Angle, 0 and 90 becomes "Angle: please enter a whole number from 0 to 90." The text is taken by
// value, so the caller's string keeps its placeholders. With too few values the remaining
// placeholders stay visible. Only the bare two-character forms are recognised, so a form with a
// width, such as %02d, would be left as it is.
std::string FillInMessage(std::string text, const std::vector<std::string>& values) {
  std::size_t at = 0;
  for (const std::string& v : values) {
    std::size_t s = text.find("%s", at), d = text.find("%d", at);
    // npos is the largest size_t, so the minimum picks whichever placeholder was found, or the
    // nearer of two, and is npos only when neither is left.
    const std::size_t next = std::min(s, d);
    // Surplus values are dropped silently.
    if (next == std::string::npos) break;
    text.replace(next, 2, v);
    // The search resumes behind the inserted value, so a value that itself contains %s or %d, such
    // as a name typed by the user, is not filled in by the next one. In the example above, Angle
    // replaces the two characters at 0 and the search goes on from 5.
    at = next + v.size();
  }
  return text;
}

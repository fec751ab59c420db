#include "HammerLang.h"

#include <algorithm>

#include "text/CFormat.h"

const std::vector<HammerMessage>& HammerMessages() {
  static const std::vector<HammerMessage> table = {
      {1, "简体中文", nullptr},
      {2, "英文", nullptr},
      {3, "繁体中文", nullptr},
      {4, "关闭", nullptr},
      {5, "开", nullptr},
      {6, "关闭", nullptr},
      {7, "低音量", nullptr},
      {8, "中音量", nullptr},
      {9, "高音量", nullptr},
      {10, "标准格式", nullptr},
      {11, "上海格式", nullptr},
      {12, "江苏格式", nullptr},
      {13, "全国", nullptr},
      {14, "山东", nullptr},
      {15, "江苏", nullptr},
      {16, "浙江碎石", nullptr},
      {17, "浙江卵石", nullptr},
      {18, "上海", nullptr},
      {19, "北京", nullptr},
      {20, "辽宁", nullptr},
      {21, "安徽", nullptr},
      {22, "福建卵石", nullptr},
      {23, "福建碎石", nullptr},
      {24, "云南", nullptr},
      {25, "贵州", nullptr},
      {26, "铁运", nullptr},
      {27, "水运", nullptr},
      {28, "侧面", nullptr},
      {29, "顶面", nullptr},
      {30, "底面", nullptr},
      {31, "向上90", nullptr},
      {32, "向上60", nullptr},
      {33, "向上45", nullptr},
      {34, "向上30", nullptr},
      {35, "水平0", nullptr},
      {36, "向下-30", nullptr},
      {37, "向下-45", nullptr},
      {38, "向下-60", nullptr},
      {39, "向下-90", nullptr},
      {40, "非泵送", nullptr},
      {41, "泵送", nullptr},
      {42, "回弹法", nullptr},
      {43, "综合法", nullptr},
      {44, "打开文件失败！", "Fail to open the file！"},
      {45, "数据传输完毕！", "Data transmission is finished！"},
      {46, "请选择要传输的构件！", "Please select the object!！"},
      {47, "请选择要删除的构件！", "Please choose objects to delete！"},
      {48, "删除构件成功！", "Delete objects successfully！"},
      {49, "恢复系统默认设置成功！", nullptr},
      {50, "修改仪器编号成功！", nullptr},
      {51, "写入加密密钥成功！", nullptr},
      {52, "修改硬件版本号成功！", nullptr},
      {53, "修改系统时间成功！", nullptr},
      {54, "修改系统语言成功！", nullptr},
      {55, "修改背光亮度成功！", nullptr},
      {56, "修改蓝牙上传状态成功！", nullptr},
      {57, "修改语音报数设置成功！", nullptr},
      {58, "修改定时关机设置成功！", nullptr},
      {59, "修改回弹校准值成功！", nullptr},
      {60, "修改数据导出格式成功！", nullptr},
      {61, "修改蓝牙打印机地址成功！", nullptr},
      {62, "修改扫描参数成功！", nullptr},
      {63, "更新最后一次维修参数成功！", nullptr},
      {64, "修改总的弹击次数成功！", nullptr},
      {65, "下载用户曲线成功！", nullptr},
      {66, "写入AT45DB321D指定页数据成功！", nullptr},
      {67, "删除构件失败！", nullptr},
      {68, "恢复系统默认设置失败！", nullptr},
      {69, "修改仪器编号失败！", nullptr},
      {70, "写入加密密钥失败！", nullptr},
      {71, "修改硬件版本号失败！", nullptr},
      {72, "修改系统时间失败！", nullptr},
      {73, "修改系统语言失败！", nullptr},
      {74, "修改背光亮度失败！", nullptr},
      {75, "修改蓝牙上传状态失败！", nullptr},
      {76, "修改语音报数设置失败！", nullptr},
      {77, "修改定时关机设置失败！", nullptr},
      {78, "修改回弹校准值失败！", nullptr},
      {79, "修改数据导出格式失败！", nullptr},
      {80, "修改蓝牙打印机地址失败！", nullptr},
      {81, "修改扫描参数失败！", nullptr},
      {82, "更新最后一次维修参数失败！", nullptr},
      {83, "修改总的弹击次数失败！", nullptr},
      {84, "下载用户曲线失败！", nullptr},
      {85, "写入AT45DB321D指定页数据失败！", nullptr},
      {86, "写入手动修改回弹值设置成功！", nullptr},
      {87, "写入手动修改回弹值设置失败！", nullptr},
      {88, "未连接仪器设备！", "Device is not connected！"},
      {89, "打开注册表失败，请检查无线驱动是否安装完成！",
       "Open the registry failed，please check whether wireless installation to complete the driver！"},
      {90, "读取构件列表信息时响应帧序号错误!", "Response frame number error while reading component list information!"},
      {91, "仪器中没有数据!", "There is no data in the instrument！"},
      {92, "数据传输中，请保持仪器开机状态！", nullptr},
      {93, "数据删除中，请保持仪器开机状态！", nullptr},
      {94, "正在获取构件列表，请稍候……", nullptr},
      {95, "修改蓝牙模块名称成功！", nullptr},
      {96, "修改蓝牙模块名称失败！", nullptr},
      {97, "修改蓝牙模块PIN码成功！", nullptr},
      {98, "修改蓝牙模块PIN码失败！", nullptr},
  };
  return table;
}

std::string HammerMessageText(int n) {
  const std::vector<HammerMessage>& table = HammerMessages();
  return n >= 1 && n <= static_cast<int>(table.size()) ? table[static_cast<std::size_t>(n - 1)].chinese : "";
}

std::string HammerMessageLines(int first, int last, bool english) {
  std::string lines;
  for (const HammerMessage& m : HammerMessages()) {
    if (m.number < first || m.number > last) continue;
    lines += plat::Format("MSG_%d=", m.number) + (english && m.english ? m.english : m.chinese) + "\n";
  }
  return lines;
}

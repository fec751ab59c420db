// The templates of the two forms and of the pane dialogs, in dialog units.
#include "ViewResource.h"

using plat::ControlKind;
using plat::ControlSpec;
using plat::DialogTemplate;
using plat::kIdCancel;
using plat::kIdOk;
using plat::kStaticId;
namespace ctl = plat::ctl;

namespace {

// The text is set 2 units below the y passed in, so a label and an edit given the same y line up:
// for y 6 the label covers 8 to 18 and the 12-unit edit 6 to 18. These labels all carry kStaticId
// and cannot be told apart by number. A label whose text changes at run time needs a number of its
// own and is written out in full, without the shift.
ControlSpec Label(const char* text, int x, int y, int cx, unsigned style = 0) {
  return {kStaticId, ControlKind::Label, text, x, y + 2, cx, 10, style};
}
ControlSpec Edit(int id, int x, int y, int cx, unsigned style = 0) { return {id, ControlKind::Edit, "", x, y, cx, 12, style}; }
// The 120 is the height with the list open, as in Win32 dialog templates; the rows of the forms
// are only 16 units apart. The template carries no entries, so the list is empty until code fills
// it.
ControlSpec Drop(int id, int x, int y, int cx) { return {id, ControlKind::DropList, "", x, y, cx, 120, 0}; }

// Five rows start at y 6 and follow 16 units apart, the last ending at 82 of the form's 86. The
// check box and the buttons are offset to share the centre line of the 12-unit edits: in the first
// row a 10-unit box at 7, a 14-unit button at 5 and an edit at 6 all centre on 12.
DialogTemplate MakeFormSingle() {
  namespace s = idc_single;
  const unsigned ro = ctl::ReadOnly;
  return {dlg::FormSingle, "", 590, 86,
          {
              Label("构件名称", 6, 6, 34), Edit(s::Name, 42, 6, 110),
              Label("浇筑日期", 158, 6, 34), {s::CastDate, ControlKind::DatePicker, "", 194, 6, 72, 12, 0},
              Label("测试日期", 272, 6, 34), {s::TestDate, ControlKind::DatePicker, "", 308, 6, 72, 12, 0},
              Label("设计强度等级C", 386, 6, 56), {s::Grade, ControlKind::ComboBox, "", 444, 6, 34, 120, 0},
              {s::Pumped, ControlKind::CheckBox, "泵送", 486, 7, 34, 10, 0},
              {s::ApplyAll, ControlKind::Button, "全部应用", 530, 5, 50, 14, 0},

              Label("测面状况", 6, 22, 34), Drop(s::Wet, 42, 22, 40), Drop(s::Rough, 86, 22, 40),
              Drop(s::Angle, 130, 22, 50), Drop(s::Face, 184, 22, 40),
              Label("环境温度", 230, 22, 34), Edit(s::Temperature, 266, 22, 26), Label("℃", 294, 22, 10),
              Label("相对湿度", 306, 22, 34), Edit(s::Humidity, 342, 22, 26), Label("%", 370, 22, 10),
              Label("回弹仪率定值", 382, 22, 50), Edit(s::Calibration1, 434, 22, 20, ctl::Digits),
              Edit(s::Calibration2, 458, 22, 20, ctl::Digits),
              {s::Defaults, ControlKind::Button, "缺省值", 530, 21, 50, 14, 0},

              Label("仪器型号", 6, 38, 34), Edit(s::HammerModel, 42, 38, 64),
              Label("仪器编号", 112, 38, 34), Edit(s::HammerNo, 148, 38, 64),
              Label("仪器检定号", 218, 38, 42), Edit(s::HammerCertNo, 262, 38, 64),
              Label("测试人员", 332, 38, 34), Edit(s::Tester, 368, 38, 56),
              Label("上岗证号", 430, 38, 34), Edit(s::TesterCertNo, 466, 38, 64),

              Label("强度平均值", 6, 54, 42), Edit(s::Mean, 50, 54, 40, ro),
              Label("强度标准差", 96, 54, 42), Edit(s::Sd, 140, 54, 40, ro),
              Label("平均碳化深度", 186, 54, 50), Edit(s::Carbonation, 238, 54, 36, ro),
              Label("最小测区强度", 280, 54, 50), Edit(s::Min, 332, 54, 40, ro),
              Label("构件推定强度", 378, 54, 50), Edit(s::Estimate, 430, 54, 44, ro),

              Label("原始构件名称", 6, 70, 50), Edit(s::Code, 58, 70, 64, ctl::Disabled),
              Label("原始测试日期", 128, 70, 50), Edit(s::OrigTestDate, 180, 70, 72, ctl::Disabled),
          }};
}

// Control numbers are unique only within one template. K is 1072 here, and so are Temperature on
// form 101, Middle in dialog 144 and OldName in dialog 172, so a number means nothing without its
// window.
DialogTemplate MakeFormBatch() {
  namespace b = idc_batch;
  const unsigned ro = ctl::ReadOnly;
  return {dlg::FormBatch, "", 132, 120,
          {
              {b::BatchMode, ControlKind::CheckBox, "按批处理", 6, 6, 50, 10, 0},
              Edit(b::Counts, 60, 5, 40, ro | ctl::Center | ctl::NoBorder),
              Label("测区强度平均值", 6, 22, 72), Edit(b::Mean, 80, 22, 44, ro),
              Label("测区强度标准差", 6, 38, 72), Edit(b::Sd, 80, 38, 44, ro),
              Label("最小测区强度平均值", 6, 54, 74), Edit(b::MinMean, 80, 54, 44, ro),
              Label("批构件强度推定值", 6, 70, 72), Edit(b::Estimate, 80, 70, 44, ro),
              Label("设计强度等级", 6, 86, 72), {b::Grade, ControlKind::ComboBox, "", 80, 86, 44, 120, 0},
              Label("强度推定系数", 6, 102, 72), Edit(b::K, 80, 102, 44),
          }};
}

// kTexts and kApplyAllIds are read with the same index, so a caption and its number must be moved
// together. The numbers are not in ascending order (1201 comes before 1200) and cannot be worked
// out from the index.
DialogTemplate MakeApplyAll() {
  static const char* const kTexts[16] = {"强度等级", "浇注日期", "测试日期", "仪器型号", "仪器编号", "检定证号",
                                         "测试人员", "上岗证号", "测试角度", "测试面",   "泵送标志", "表面状况1",
                                         "表面状况2", "环境温度", "相对湿度", "回弹仪率定值"};
  DialogTemplate t{dlg::ApplyAll, "全部应用", 180, 166, {}};
  // Entries 0 to 7 fill the left column and 8 to 15 the right, 14 units to a row. Entry 10, 泵送标志,
  // gets number 1207, x 96 and y 8 + 14 * 2 = 36. Only the first box carries the group style.
  for (int i = 0; i < 16; ++i)
    t.controls.push_back({kApplyAllIds[i], ControlKind::CheckBox, kTexts[i], i < 8 ? 12 : 96, 8 + 14 * (i % 8), 76,
                          10, i == 0 ? ctl::Group : 0u});
  // This number stays out of kApplyAllIds, so a loop over the sixteen flags does not take the box
  // for one of them.
  t.controls.push_back({kApplyAllSelectAll, ControlKind::CheckBox, "全选", 12, 124, 60, 10, 0});
  t.controls.push_back({kIdOk, ControlKind::Button, "应用", 52, 144, 50, 14, ctl::Default});
  t.controls.push_back({kIdCancel, ControlKind::Button, "取消", 110, 144, 50, 14, 0});
  return t;
}

DialogTemplate MakeReboundInput() {
  namespace in = idc_input;
  DialogTemplate t{dlg::ReboundInput, "回弹值与碳化值输入", 226, 128, {}};
  // The caption holds a literal i in the place of the test area's number, so it has its own
  // control number through which the text can be replaced.
  t.controls.push_back({in::Title, ControlKind::Label, "第i测区回弹值与碳化深度", 8, 6, 200, 10, 0});
  // Two rows of eight, 22-unit boxes every 26 units. Reading 5 lands at x 138, y 20 with number
  // 1039, which breaks the run of the others, so a reading's number has to come from kReadingIds
  // and not from adding to the first.
  for (int i = 0; i < 16; ++i)
    t.controls.push_back(Edit(kReadingIds[i], 8 + 26 * (i % 8), i < 8 ? 20 : 38, 22, ctl::Digits));
  t.controls.push_back({in::UseCarbonation, ControlKind::CheckBox, "碳化深度值", 8, 59, 56, 10, 0});
  // The depth box starts disabled and takes no input until it is enabled at run time. It lacks the
  // digits style of the readings because a depth has a decimal place.
  t.controls.push_back(Edit(in::Carbonation, 66, 57, 36, ctl::Disabled));
  t.controls.push_back(Label("mm", 104, 57, 14));
  t.controls.push_back({in::AutoAdd, ControlKind::CheckBox, "最后一个测区时自动新增一个测区", 8, 75, 150, 10, 0});
  t.controls.push_back(Label("中间值", 8, 90, 28));
  t.controls.push_back(Edit(in::Middle, 38, 90, 24, ctl::Digits));
  t.controls.push_back({in::Random, ControlKind::Button, "随机数", 68, 89, 44, 14, 0});
  t.controls.push_back({kIdOk, ControlKind::Button, "确定", 126, 108, 44, 14, ctl::Default});
  t.controls.push_back({kIdCancel, ControlKind::Button, "取消", 176, 108, 44, 14, 0});
  return t;
}

DialogTemplate MakeExportText() {
  static const char* const kTexts[8] = {"工程信息", "计算参数", "批处理结果", "构件信息",
                                        "测试参数", "单件结果", "测区回弹值＋碳化", "测区计算结果"};
  DialogTemplate t{dlg::ExportText, "导出文本文件", 176, 144, {}};
  // Caption and number pair up by index here too, and the second number is out of sequence: 计算参数
  // gets 1136 and 批处理结果 1129. The last box ends at 8 + 14 * 7 + 10 = 116, just above the separator
  // row at 124.
  for (int i = 0; i < 8; ++i)
    t.controls.push_back({kExportChoiceIds[i], ControlKind::CheckBox, kTexts[i], 10, 8 + 14 * i, 100, 10, 0});
  t.controls.push_back(Label("分隔符", 10, 124, 30));
  t.controls.push_back(Drop(kExportSeparatorId, 44, 124, 56));
  t.controls.push_back({kIdOk, ControlKind::Button, "确定", 118, 8, 50, 14, ctl::Default});
  t.controls.push_back({kIdCancel, ControlKind::Button, "取消", 118, 26, 50, 14, 0});
  return t;
}

DialogTemplate MakeRenameComp() {
  namespace r = idc_rename;
  return {dlg::RenameComp, "修改构件名称", 176, 86,
          {
              {r::Line, ControlKind::Label, "第1个构件", 8, 8, 120, 10, 0},
              Label("原构件名称", 8, 24, 44), Edit(r::OldName, 56, 24, 112, ctl::Disabled),
              Label("新构件名称", 8, 42, 44), Edit(r::NewName, 56, 42, 112),
              {kIdOk, ControlKind::Button, "修改", 56, 64, 50, 14, ctl::Default},
              {kIdCancel, ControlKind::Button, "关闭", 114, 64, 50, 14, 0},
          }};
}

}  // namespace

// The template is built on the first call and kept until the program ends, so callers may hold on
// to the reference, and all of them share one object. The other getters work the same way.
const DialogTemplate& FormSingleTemplate() {
  static const DialogTemplate t = MakeFormSingle();
  return t;
}
const DialogTemplate& FormBatchTemplate() {
  static const DialogTemplate t = MakeFormBatch();
  return t;
}
const DialogTemplate& ApplyAllTemplate() {
  static const DialogTemplate t = MakeApplyAll();
  return t;
}
const DialogTemplate& ReboundInputTemplate() {
  static const DialogTemplate t = MakeReboundInput();
  return t;
}
const DialogTemplate& ExportTextTemplate() {
  static const DialogTemplate t = MakeExportText();
  return t;
}
const DialogTemplate& RenameCompTemplate() {
  static const DialogTemplate t = MakeRenameComp();
  return t;
}

// Sindle's dialogs 102 (the converter), 103 (progress), 104 (summary) and 100 (About) as tables.
#include "Resource.h"

using plat::ControlKind;
using plat::DialogTemplate;
using plat::kIdCancel;
using plat::kIdOk;
using plat::kStaticId;
namespace ctl = plat::ctl;

// The order of the rows matters beyond looks: each Group flag opens a group, so the radios pair as
// SourceHtd/SourceQvz and Target1/Target2, and CSindleDlg exchanges each pair through its first
// control as 0 or 1. The label after Target2 carries Group to close the second pair.
const DialogTemplate& SindleTemplate() {
  // Built on the first call and kept, so the returned reference stays valid. The right edges of
  // the rows meet at 255 (205 + 50, 7 + 248), 7 short of the width 262.
  static const DialogTemplate t{
      sdlg::Main, "回弹数据转换", 262, 198,
      {
          {kStaticId, ControlKind::GroupBox, "源数据类型", 7, 7, 140, 42, 0},
          {sid::SourceHtd, ControlKind::Radio, "岚汀沃数据（*.HTD）", 14, 19, 126, 10, ctl::Group},
          {sid::SourceQvz, ControlKind::Radio, "岚汀沃数据（*.qvz）", 14, 33, 126, 10, 0},
          {kStaticId, ControlKind::GroupBox, "目标数据", 153, 7, 102, 42, 0},
          {sid::Target1, ControlKind::Radio, "沃棠数据1", 160, 19, 88, 10, ctl::Group},
          {sid::Target2, ControlKind::Radio, "沃棠数据2", 160, 33, 88, 10, 0},
          {kStaticId, ControlKind::Label, "请选择待转换文件：", 7, 58, 120, 8, ctl::Group},
          {sid::SelectFiles, ControlKind::Button, "选择文件", 205, 54, 50, 14, ctl::Group},
          {sid::FileList, ControlKind::ListBox, "", 7, 72, 248, 88, ctl::AlwaysScroll | ctl::Group},
          {sid::Count, ControlKind::Label, "", 7, 164, 200, 8, 0},
          {kIdOk, ControlKind::Button, "开始转换", 97, 178, 50, 14, ctl::Default | ctl::Group},
          {sid::DataTransfer, ControlKind::Button, "数据传输", 151, 178, 50, 14, 0},
          {kIdCancel, ControlKind::Button, "退出", 205, 178, 50, 14, 0},
      }};
  return t;
}

const DialogTemplate& SindleAboutTemplate() {
  static const DialogTemplate t =
      plat::AboutBoxTemplate("关于 Sindle", {"Sindle，1.0 版", "回弹数据转换", "版权所有 (C) 2026"}, sdlg::About);
  return t;
}

// The bar gets no range here; CSindleDlg::OnOK sets it to the number of files before each run.
// There is no button: a stop comes through the dialog's cancel, which CSindleDlg hooks.
const DialogTemplate& SindleProgressTemplate() {
  static const DialogTemplate t{sdlg::Progress,
                                "回弹数据转换",
                                200,
                                44,
                                {
                                    {kStaticId, ControlKind::Label, "正在转换数据文件...", 7, 7, 186, 10, 0},
                                    {sid::ProgressBar, ControlKind::Progress, "", 7, 21, 186, 14, 0},
                                }};
  return t;
}

// The smallest layout: the summary box grows to show its failures where the screen has room.
const DialogTemplate& SindleSummaryTemplate() {
  // The button is centred, (280 - 50) / 2 = 115, and ends at 81 + 14 = 95, 7 above the bottom
  // edge.
  static const DialogTemplate t{
      sdlg::Summary,
      kSindleTitle,
      280,
      102,
      {
          {sid::SummaryText, ControlKind::Label, "", 7, 7, 266, 16, 0},
          {sid::SummaryFailures, ControlKind::Edit, "", 7, 27, 266, 48, ctl::MultiLine | ctl::ReadOnly | ctl::Group},
          {kIdOk, ControlKind::Button, "确定", 115, 81, 50, 14, ctl::Default | ctl::Group},
      }};
  return t;
}

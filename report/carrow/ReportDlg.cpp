/*
 * Runs the report program: a modal dialog collects the data file, the report file and the format,
 * and RunCarrow makes the report from them. Browsing for a data file picks the format from its
 * region, and a format change brings the report file's extension into line. OnOK checks the fields
 * and copies them to members, which RunCarrow reads once DoModal has returned. A format is its
 * position in the list throughout, so the order of report::kFormatNames, the results of
 * GetCurveType and report::kExcelFormat have to agree.
 */
#include "ReportDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <iostream>

#include "Formatting.h"
#include "Report.h"
#include "fs/Paths.h"
#include "notify/UserError.h"
#include "text/GbkText.h"
#include "ui/Launch.h"

namespace {

using plat::ControlKind;
namespace ctl = plat::ctl;

const char kTitle[] = "Carrow";
const char kNoticeTitle[] = "提示信息";

// The window's controls, laid out from its design in twips (22.5 twips to a
// horizontal and about 24.4 to a vertical dialog unit).
const plat::DialogTemplate& ReportTemplate() {
  static const plat::DialogTemplate t{
      CReportDlg::kDialogId,
      kTitle,
      166,
      148,
      {
          {plat::kStaticId, ControlKind::Label, "数据文件：", 5, 5, 43, 10, 0},
          {CReportDlg::kDataFile, ControlKind::Edit, "", 5, 15, 107, 13, ctl::Group},
          {plat::kStaticId, ControlKind::Label, "报告文件：", 5, 34, 43, 10, 0},
          {CReportDlg::kReportFile, ControlKind::Edit, "", 5, 49, 107, 13, ctl::Group},
          {plat::kStaticId, ControlKind::Label, "报告格式：", 5, 70, 43, 10, 0},
          {CReportDlg::kFormat, ControlKind::DropList, "", 53, 69, 54, 120, ctl::Group},
          {CReportDlg::kBrowseData, ControlKind::Button, "浏览", 117, 15, 43, 13, ctl::Group},
          {CReportDlg::kBrowseReport, ControlKind::Button, "浏览", 117, 49, 43, 13, ctl::Group},
          {plat::kIdOk, ControlKind::Button, "确定", 27, 89, 43, 18, ctl::Group | ctl::Default},
          {plat::kIdCancel, ControlKind::Button, "取消", 101, 89, 43, 18, ctl::Group},
          {plat::kStaticId, ControlKind::GroupBox, "", 0, 113, 166, 1, 0},
          {plat::kStaticId, ControlKind::Label, "Carrow 回弹法检测报告生成程序", 5, 118, 156, 9, ctl::Center},
          {plat::kStaticId, ControlKind::Label, "由回弹数据文件按地区报告格式生成检测报告", 5, 128, 156, 9, ctl::Center},
          {plat::kStaticId, ControlKind::Label, "版本 1.0", 5, 138, 156, 9, ctl::Center},
      }};
  return t;
}

// Strips blanks and tabs only. Text made of nothing else returns early as empty, since substr
// would throw on a start of npos.
std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 characters in a path stay
// intact.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

void Notice(const std::string& text, plat::Icon icon = plat::Icon::Information) {
  plat::Prompts().Message({text, kNoticeTitle, plat::Buttons::Ok, icon});
}

}  // namespace

CReportDlg::CReportDlg(std::string commandLine)
    : plat::Dialog(ReportTemplate()), commandLine_(std::move(commandLine)) {
  On(kFormat, plat::Notify::SelChange, [this] { OnFormatChange(); });
  On(kBrowseData, plat::Notify::Clicked, [this] { OnBrowseData(); });
  On(kBrowseReport, plat::Notify::Clicked, [this] { OnBrowseReport(); });
}

bool CReportDlg::OnInitDialog() {
  // The whole command line is the data file, quotes and all.
  const std::string data = Trim(commandLine_);
  SetItemText(kDataFile, data);
  // A data file "site.htd" proposes "site.docx" beside it. With no command line both fields stay
  // empty, and OnFormatChange below returns at once.
  if (!data.empty()) SetItemText(kReportFile, GetPathWithoutExt(data) + ".docx");
  ComboReset(kFormat);
  for (const char* name : report::kFormatNames) ComboAdd(kFormat, name);
  // Entry 1 is selected without reading the data file; the region is consulted only when a file is
  // browsed for.
  ComboSetSel(kFormat, 1);
  OnFormatChange();
  return true;
}

std::string CReportDlg::WantedExtension() const {
  return ComboGetSel(kFormat) == report::kExcelFormat ? ".xlsx" : ".docx";
}

void CReportDlg::OnFormatChange() {
  const std::string path = GetItemText(kReportFile);
  if (path.empty()) return;
  const std::string wanted = WantedExtension();
  // The comparison ignores case, so "a.DOCX" stays as typed under a Word format, while "a.xlsx"
  // becomes "a.docx". A name without an extension gets one.
  if ("." + Lower(GetFileExt(path)) != wanted) SetItemText(kReportFile, GetPathWithoutExt(path) + wanted);
}

// Only the header record is read, so damage further on in the file does not affect the choice. The
// results are positions in the format list, and 0 stands both for 北京 and for the fallback.
int CReportDlg::GetCurveType(const std::string& path) {
  try {
    report::DataReader reader(path);
    report::Header h;
    reader.ReadHeaderRecord(h);
    const std::string region = report::FixedToText(h.m_Region);
    if (region == "北京") return 0;
    if (region == "全国") return 5;
    if (region == "江苏") return 2;
    if (region == "山东") return 3;
  } catch (const std::exception&) {
  }
  return 0;
}

void CReportDlg::OnBrowseData() {
  const int format = ComboGetSel(kFormat);
  plat::FileDialogRequest r;
  r.mustExist = true;
  r.filter = "数据文件(*.htd)|*.htd||";
  auto chosen = plat::Prompts().ChooseFiles(r);
  // Cancelling leaves all fields as they were.
  if (!chosen || chosen->empty() || chosen->front().empty()) return;
  const std::string path = chosen->front();
  SetItemText(kDataFile, path);
  // The extension first follows the format selected before the file was chosen. The region may
  // then change the selection, and the closing OnFormatChange corrects the name to match, so it
  // has to come after ComboSetSel.
  SetItemText(kReportFile, GetPathWithoutExt(path) + (format == report::kExcelFormat ? ".xlsx" : ".docx"));
  ComboSetSel(kFormat, GetCurveType(path));
  OnFormatChange();
}

void CReportDlg::OnBrowseReport() {
  plat::FileDialogRequest r;
  r.save = true;
  r.confirmOverwrite = true;
  r.filter = ComboGetSel(kFormat) == report::kExcelFormat ? "报告文件(*.xlsx)|*.xlsx||" : "报告文件(*.docx)|*.docx||";
  auto chosen = plat::Prompts().ChooseFiles(r);
  if (!chosen || chosen->empty() || chosen->front().empty()) return;
  // The name is taken as chosen; OnOK settles its extension.
  SetItemText(kReportFile, chosen->front());
}

// Each failed check returns with the dialog still open and the members untouched. They are set
// together only after the last check has passed.
void CReportDlg::OnOK() {
  const int format = ComboGetSel(kFormat);
  const std::string data = GetItemText(kDataFile);
  if (data.empty()) {
    plat::MessageBox("必须选择数据文件！", plat::Buttons::Ok, plat::Icon::Information);
    SetFocusItem(kDataFile);
    return;
  }
  if (!FileExists(data)) {
    Notice("数据文件不存在！");
    SetFocusItem(kDataFile);
    // The range 0 to -1 selects the whole text, so typing replaces the wrong name.
    SelectEditText(kDataFile, 0, -1);
    return;
  }
  std::string reportPath = GetItemText(kReportFile);
  if (reportPath.empty()) {
    plat::MessageBox("请输入报告文件名！", plat::Buttons::Ok, plat::Icon::Information);
    SetFocusItem(kReportFile);
    return;
  }
  // The extension is corrected before the existence test, so the overwrite question concerns the
  // file that will really be written.
  const std::string corrected = report::WithReportExtension(reportPath, format);
  if (corrected != reportPath) {
    reportPath = corrected;
    SetItemText(kReportFile, reportPath);
  }
  if (FileExists(reportPath)) {
    const plat::Answer a =
        plat::Prompts().Message({"报告文件已存在！是否覆盖？", kNoticeTitle, plat::Buttons::YesNo, plat::Icon::Question});
    if (a != plat::Answer::Yes) return;
  }
  dataFile_ = data;
  reportPath_ = reportPath;
  format_ = format;
  EndDialog(plat::kIdOk);
}

int RunCarrow(const std::string& commandLine) {
  plat::SetMessageCaption(kTitle);
  report::ReportRequest request;
  {
    CReportDlg dlg(commandLine);
    // Cancelling is a normal end and gives exit code 0. The block destroys the dialog before the
    // report is made, so the values are copied into the request first.
    if (dlg.DoModal() != plat::kIdOk) return 0;
    request.dataFile = dlg.DataFileName();
    request.reportPath = dlg.ReportPath();
    request.format = dlg.Format();
  }
  request.templateDir = plat::ProgramFolder();
  // the development tracer: where each typed text lands, on stderr
  if (std::getenv("CARROW_TRACE"))
    request.tracer = [](const office::docx::TraceEvent& e) { std::cerr << e.where << ": " << e.text << "\n"; };
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const report::ReportResult result = report::MakeReport(request);
  // Qt stacks override cursors, so the one set above needs exactly one restore. It comes before
  // ShowMessages so that the messages do not appear under the wait cursor.
  QGuiApplication::restoreOverrideCursor();
  plat::ShowMessages(result.messages);
  // a report whose section failed (its message shown) is still opened and announced
  const report::ReportOutcome outcome = result.outcome;
  if (outcome != report::ReportOutcome::Written && outcome != report::ReportOutcome::SectionFailed) return 1;
  plat::OpenDocumentFile(request.reportPath);
  plat::MessageBox("输出报告完毕！", plat::Buttons::Ok, plat::Icon::None);
  return 0;
}

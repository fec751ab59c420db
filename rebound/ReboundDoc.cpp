/*
 * Opens, edits, recalculates and saves one rebound project, and reads the list files that name
 * several instrument files to import at once. Every route in ends in the same state: components
 * and header in m_File, the curve the header names loaded into m_Curve, then a calculation that
 * writes its results back into m_File. m_nHasData separates a fresh project holding only a
 * placeholder component (0) from one with loaded, imported or stored data (1), and both the import
 * and Save branch on it. Editing commands and calculations first pass the password gate in
 * m_bEditAllowed. Settings go two ways: m_Defaults seeds new projects and components, and is
 * written to its file on Save and on close.
 */
#include "ReboundDoc.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <sys/stat.h>

#include "CalcParamDlg.h"
#include "InstrumentFileReader.h"
#include "MergeFileDlg.h"
#include "PasswordDlg.h"
#include "ProjectInfoDlg.h"
#include "RebCurveFiles.h"
#include "RebUtil.h"
#include "ReboundApp.h"
#include "Resource.h"
#include "archive/Archive.h"
#include "fs/InputFile.h"
#include "fs/Paths.h"
#include "notify/UserError.h"
#include "text/Ascii.h"
#include "text/CFormat.h"
#include "text/GbkText.h"
#include "text/TextFile.h"
#include "ui/Application.h"
#include "ui/Launch.h"
#include "ui/Profile.h"
#include "ui/Prompts.h"

namespace {

// The password and the last used folder are both kept in this profile section.
constexpr char kSection[] = "Rebound";

// The data file an instrument file is kept in; an existing one whose name
// differs only in case is that file.
std::string HtdPathOf(const std::string& path) { return plat::ExistingCaseOf(GetPathWithoutExt(path) + ".htd"); }

// Without a current profile the result is "", which the callers take as no password set and no
// last folder.
std::string ProfileString(const char* key) {
  plat::Profile* p = plat::CurrentProfile();
  return p ? p->GetString(kSection, key) : std::string();
}

}  // namespace

// Memory is bounded twice: the size reported at opening is checked before a byte is read, and the
// line length and path count are checked again while reading, so the limits do not rest on the
// reported size alone.
std::vector<std::string> ReadStartList(const std::string& path) {
  std::uint64_t size = 0;
  std::string why;
  plat::InputFault fault = plat::InputFault::None;
  const int fd = plat::OpenInputFile(plat::ToNativePath(path), &size, &why, &fault);
  if (fd < 0) throw plat::InputFileError(why, fault);
  // Closes the descriptor on every way out, including the exceptions thrown from the read loop and
  // from endLine.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // The limit is 32767 paths of 4095 bytes plus two for CR LF: 32767 * 4097 = 134246399 bytes. A
  // list padded with empty lines can pass it while naming few files, and is refused too.
  if (size > kHtsListMaxBytes)
    throw plat::InputFileError(plat::TooLargeText(path, kHtsListMaxBytes), plat::InputFault::TooLarge);
  std::vector<std::string> paths;
  std::string line;
  std::size_t lineNo = 1;
  const auto endLine = [&] {
    if (!line.empty()) {
      // Tested before adding, so 32767 paths are accepted and the next line that is not empty
      // throws. Empty lines do not count here, but they do count in lineNo, so that messages give
      // the line number an editor shows.
      if (paths.size() == kHtsListMaxFiles)
        throw DataFormatError(plat::Format("it names more than %zu files", kHtsListMaxFiles)).InFile(path);
      paths.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it must be cleared before the next line
      // is collected in it.
      line.clear();
    }
    ++lineNo;
  };
  bool afterCr = false;
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal can interrupt the read before any byte arrives; that is no failure, so the read is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw plat::InputFileError("cannot read " + path + ": " + std::strerror(errno), plat::InputFault::Read);
    if (n == 0) break;
    for (const char c : std::string_view(buf, static_cast<std::size_t>(n))) {
      const bool lfOfCrLf = afterCr && c == '\n';
      afterCr = c == '\r';
      if (lfOfCrLf) continue;
      if (c == '\r' || c == '\n') {
        // Line ends are tested before the length, so a line of exactly 4095 bytes is accepted and
        // only a further byte on it throws.
        endLine();
      } else if (line.size() == kHtsLineMaxBytes) {
        throw DataFormatError(plat::Format("line %zu is longer than a path (%zu bytes)", lineNo, kHtsLineMaxBytes))
            .InFile(path);
      } else {
        line += c;
      }
    }
  }
  // The last line may have no line end; after a final line end this call finds an empty line and
  // adds nothing.
  endLine();
  return paths;
}

bool StartSuiteProgram(const std::string& suitePath, const std::vector<std::string>& args) {
  return plat::StartProgram(plat::ProgramPath(suitePath), args);
}

CReboundDoc::CReboundDoc() {
  // Without a stored password editing is open from the start; otherwise it waits for OnPermission.
  m_bEditAllowed = ProfileString("PassWord").empty() ? 1 : 0;
  m_strDefaultsPath = plat::ProgramPath("\\rebound.ini");
  m_strPrintSetPath = plat::ProgramPath("\\printset.ini");
  // The settings come first, because the choice of the starting curve below reads the name and
  // kind in m_Defaults.
  LoadSettings();
  ReloadCurveLists();
  // The curve in use from the start: the defaults' curve, else the default
  // curve, else the first installed.
  const std::vector<CurveFileEntry> curves = ListCurves();
  // The tries run in order and stop at the first that loads. Curve names exist once per kind, so
  // the kind is passed with each name; for the last try it is derived from the file's regulation
  // field. With no curve installed nothing is loaded.
  if (!LoadCurveFor(m_Curve, curves, plat::GetField(m_Defaults.m_CurveName), m_Defaults.m_CurveKind) &&
      !LoadCurveFor(m_Curve, curves, CurveName(kDefaultCurveId), 0) && !curves.empty())
    LoadCurveFor(m_Curve, curves, curves.front().name, CurveKindOf(curves.front().regulation));
  RegisterCommands();
}

void CReboundDoc::LoadSettings() {
  // Each settings file that is there but cannot be used is told once, with the cause.
  std::string why;
  // Two cases give a cause in `why`: a result of true means the file was read but some values were
  // replaced, false means that the whole file was unusable. An empty `why` shows no message.
  const bool read = LoadDefaults(m_strDefaultsPath, m_Defaults, &why);
  if (!why.empty())
    plat::MessageBox(plat::FailureText(read ? "默认设置文件中有超出范围的值，这些值已改用默认值。"
                                            : "无法读取默认设置文件，程序使用默认设置。",
                                       m_strDefaultsPath, why),
                     plat::Buttons::Ok, plat::Icon::Warning);
  struct stat st {};
  // A print settings file that does not exist is no error. lstat looks at the name itself, so a
  // symbolic link whose target is gone counts as present and is reported.
  if (!LoadPrintSet(m_strPrintSetPath, m_PrintSet, &why) && ::lstat(m_strPrintSetPath.c_str(), &st) == 0)
    plat::MessageBox(plat::FailureText("无法读取打印设置文件，程序使用默认打印设置。", m_strPrintSetPath, why),
                     plat::Buttons::Ok, plat::Icon::Warning);
}

// Gives nullptr when there is no application object or it is of another class, so callers must
// test the result.
CReboundApp* CReboundDoc::App() const { return dynamic_cast<CReboundApp*>(plat::Application::Instance()); }

void CReboundDoc::RegisterCommands() {
  OnCommand(cmd::FileOpen, [this] { OnFileOpen(); });
  OnCommand(cmd::FileSave, [this] { OnFileSave(); });
  // The update handlers only set the look of a command: Save is enabled while there are changes,
  // the batch calculation while the header's batch flag is set.
  OnCommandUpdate(cmd::FileSave, [this](plat::CommandUi& ui) { ui.Enable(IsModified()); });
  OnCommand(cmd::FileSaveAs, [this] { OnFileSaveAs(); });
  OnCommand(cmd::ImportData, [this] { OnImportData(); });
  OnCommand(cmd::Merge, [this] { OnMerge(); });
  OnCommand(cmd::ProjectInfo, [this] { OnProjectInfo(); });
  OnCommand(cmd::AddComp, [this] { OnAddComp(); });
  OnCommand(cmd::AddArea, [this] { OnAddArea(); });
  OnCommand(cmd::DeleteArea, [this] { OnDeleteArea(); });
  OnCommand(cmd::Permission, [this] { OnPermission(); });
  OnCommand(cmd::ShowOutliers, [this] { OnShowOutliers(); });
  OnCommandUpdate(cmd::ShowOutliers, [this](plat::CommandUi& ui) { ui.SetCheck(m_bShowOutliers != 0); });
  OnCommand(cmd::ImportH476, [this] { OnImportH476(); });
  OnCommand(cmd::TransData, [this] { OnTransData(); });
  OnCommand(cmd::DataConvert, [this] { OnDataConvert(); });
  OnCommand(cmd::MakeReport, [this] { OnMakeReport(); });
  OnCommand(cmd::BuildCurve, [this] { OnBuildCurve(); });
  OnCommand(cmd::FirmwareUpgrade, [this] { OnFirmwareUpgrade(); });
  OnCommand(cmd::CalcParam, [this] { OnCalcParam(); });
  OnCommand(cmd::CalcSingle, [this] { OnCalcSingle(); });
  OnCommand(cmd::CalcBatch, [this] { OnCalcBatch(); });
  OnCommandUpdate(cmd::CalcBatch, [this](plat::CommandUi& ui) { ui.Enable(m_File.m_Header.m_BatchMode != 0); });
  OnCommand(cmd::HelpFinder, [this] { OnHelpFinder(); });
  RegisterExportCommands();
  RegisterExcelCommands();
}

// ---------------------------------------------------------------- paths

std::string CReboundDoc::CurveFolder() { return CurveSearchFolder(); }

std::string CReboundDoc::DefaultDir() const { return ProfileString("DefaultDir"); }

// The path is made absolute before its folder is taken, so the stored folder does not depend on
// the working directory of a later run.
void CReboundDoc::SetDefaultDir(const std::string& path) {
  if (plat::Profile* p = plat::CurrentProfile())
    p->WriteString(kSection, "DefaultDir", GetFolderOfPath(plat::AbsolutePath(path)));
}

std::string CReboundDoc::DialogFolder() const {
  return GetPathName().empty() ? DefaultDir() : GetFolderOfPath(GetPathName());
}

int CReboundDoc::KindOfExtension(const std::string& path) {
  if (plat::EqualsNoCase(GetFileExt(path), "htd")) return kOpenDataFile;
  switch (CInstrumentFileReader::KindOfPath(path)) {
    case CInstrumentFileReader::kKindQvz: return kOpenQvz;
    case CInstrumentFileReader::kKindHt: return kOpenHt;
    default: return kOpenHta;
  }
}

// For a launch with "a.ht" the project is stored as "a.htd" beside it, never over the instrument
// file. OnOpenDocument gives the document that same derived name, which is why both names are
// compared with the document's path.
std::string CReboundDoc::StoreTarget() {
  CReboundApp* app = App();
  if (app && app->IsExternalLaunch(true)) {
    std::string cmdFile = app->m_strCmdLineFile;
    const std::string ext = plat::LowerAscii(GetFileExt(cmdFile));
    const std::string htd = (ext == "ht" || ext == "hts") ? HtdPathOf(cmdFile) : cmdFile;
    // The launcher's file only while this is still the document loaded from it.
    if (GetPathName() == cmdFile || GetPathName() == htd) {
      // From now on the launch file is the .htd itself, so the next call takes the extension
      // branch that leaves the name as it is and gives the same answer.
      app->m_strCmdLineFile = htd;
      return htd;
    }
  }
  return GetPathName();
}

// The pointer leads into the component vector: adding or erasing a component can invalidate it, so
// fetch it anew after such a change.
CompData* CReboundDoc::CurrentComponent() {
  const int i = m_File.m_CurrentComp;
  if (i < 0 || i >= static_cast<int>(m_File.m_Components.size())) return nullptr;
  return &m_File.m_Components[i];
}

// ---------------------------------------------------------------- defaults and curves

void CReboundDoc::StoreDefaultComponent() {
  if (CompData* c = CurrentComponent()) StoreComponentInDefaults(*c, m_Defaults);
}

void CReboundDoc::FillFromDefaults(CompData& comp) const { FillComponentFromDefaults(m_Defaults, comp); }

std::vector<CurveFileEntry> CReboundDoc::ListCurves() const {
  CurveFileList list = ListCurveFiles(CurveFolder(), CurveOpenFailure::Report);
  if (list.openFailure) plat::ShowMessages({*list.openFailure});
  // Returning a member of a local object would copy it; the explicit move avoids that.
  return std::move(list.files);
}

// The folder is listed afresh on each call, so a curve file added while the program runs is found.
// The header's name and kind must be set before the call, and its coefficients copied only after
// it.
void CReboundDoc::UseHeaderCurve() {
  const std::optional<plat::UserMessage> notice = UseCurveOfHeader(m_Curve, ListCurves(), m_File.m_Header);
  // Told once for the project, not again for every record received after it.
  if (notice && *notice != m_CurveNotice) plat::ShowMessages({*notice});
  if (notice) m_CurveNotice = *notice;
}

void CReboundDoc::ReloadCurveLists() {
  const auto files = ListCurves();
  m_RegulationCurves = CurveNamesOfKind(files, 0);
  m_DedicatedCurves = CurveNamesOfKind(files, 1);
}

// ---------------------------------------------------------------- new, open, save, close

void CReboundDoc::DeleteContents() {
  // The remembered warnings and curve notice belong to the project that is going, so they are
  // cleared with it and the next project is told of its own.
  m_File.Clear();
  m_File.m_CurrentComp = 0;
  m_BatchWarnings.clear();
  m_CurveNotice = {};
}

// Builds a project with one placeholder component filled from the defaults. The header counts are
// set to 1 to match it, and m_nHasData = 0 marks it as replaceable by the first import.
bool CReboundDoc::OnNewDocument() {
  plat::Document::OnNewDocument();
  CommonInfo& h = m_File.m_Header;
  const DefaultSetInfo& d = m_Defaults;
  h.m_CompCount = h.m_AreaTotal = h.m_ValidCompCount = h.m_ValidAreaCount = 1;
  h.m_HasDataBlocks = 0;
  h.m_DataBlocks.clear();
  // the project texts a new project starts from (the project dialog's list)
  CProjectInfoDlg::EachText([&](int, auto, auto field, auto kept, bool newProject) {
    if constexpr (CProjectInfoDlg::kIsKept<decltype(kept)>)
      if (newProject) plat::CopyField(h.*field, d.*kept);
  });
  plat::CopyField(h.m_ConsignDate, d.m_ConsignDate);
  plat::SetField(h.m_CalcDate, TodayDateText());
  h.m_StructureType = d.m_StructureType;
  h.m_CorrectionMethod = d.m_CorrectionMethod;
  h.m_CurveKind = d.m_CurveKind;
  h.m_CurveOption = d.m_CurveOption;
  plat::CopyField(h.m_Region, d.m_Region);
  plat::CopyField(h.m_CurveName, d.m_CurveName);
  // Runs after the kind and name are set and before the coefficients are copied, so that the
  // header's name and numbers describe the same curve.
  UseHeaderCurve();
  h.m_CoefA = m_Curve.m_A;
  h.m_CoefB = m_Curve.m_B;
  h.m_CoefC = m_Curve.m_C;
  h.m_CorrectionFactor = d.m_CorrectionFactor;
  // A default grade of 0 counts as not set and becomes 30.
  h.m_BatchGrade = d.m_BatchGrade ? d.m_BatchGrade : 30;
  h.m_BatchMode = d.m_BatchMode;
  h.m_Confidence = d.m_Confidence;
  h.m_OutliersOnly = d.m_OutliersOnly;
  // A new project follows the rules of the version it will be stored in.
  plat::SetField(h.m_Version, kVersionTexts[m_File.WriteVersionCode()]);
  CompData comp = m_File.NewComponent();
  FillFromDefaults(comp);
  m_File.m_Components.push_back(std::move(comp));
  m_File.m_CurrentComp = 0;
  m_nHasData = 0;
  return true;
}

void CReboundDoc::LoadFile(const std::string& path) {
  try {
    m_File.Load(path);
  } catch (const DataFormatError&) {
    // This error already names the file and the cause; wrapping it below would repeat them.
    throw;  // the format message, the file and the cause
  } catch (const std::exception& e) {
    throw plat::InputFailure(plat::kOpenFailedMessage, path, plat::CauseOf(e));
  }
  m_File.m_CurrentComp = 0;
  m_nHasData = 1;
}

void CReboundDoc::StoreFile(const std::string& path) {
  m_File.m_WriteVersion = 3;
  try {
    m_File.Store(path);
  } catch (const std::exception& e) {
    throw plat::FileFailure(plat::FailureText(plat::kSaveFailedMessage, path, e));
  }
  m_nHasData = 1;
  // Reached only after a successful store, since a failure has already thrown.
  if (CReboundApp* app = App()) app->CheckSendBackRight();
}

bool CReboundDoc::OnOpenDocument(const std::string& path) {
  const std::string ext = plat::LowerAscii(GetFileExt(path));
  if (ext == "hts" || ext == "ht") {
    OnNewDocument();
    ImportStartFiles(path, ext == "hts");
    // OpenFiles named the project after the last imported file; this names it after the start
    // file. For "job.hts" listing a.ht and b.ht the path goes from "b.htd" to "job.htd".
    SetPathName(HtdPathOf(path));
    return true;
  }
  DeleteContents();
  try {
    LoadFile(path);
  } catch (const std::exception& e) {
    plat::MessageBox(e.what(), plat::Buttons::Ok, plat::Icon::Warning);
    // Nothing of the failed file stays, not even its path: a later store
    // cannot overwrite it with an empty project.
    OnNewDocument();
    UpdateAllViews(nullptr);
    return false;
  }
  SetModifiedFlag(false);
  SetPathName(path);
  UseHeaderCurve();
  m_nHasData = 1;
  Calculate();
  UpdateAllViews(nullptr);
  SetDefaultDir(path);
  return true;
}

void CReboundDoc::ImportStartFiles(const std::string& path, bool isList) {
  std::vector<std::string> paths;
  if (isList) {
    try {
      paths = ReadStartList(path);
    } catch (const plat::UserError& e) {
      plat::MessageBox(e.what(), plat::Buttons::Ok, plat::Icon::Warning);
      return;
    }
  } else {
    paths.push_back(path);
  }
  if (paths.empty()) return;
  // Holds back the view refreshes of OnCalcSingle and at the end of OpenFiles; CalcBatch refreshes
  // the views regardless.
  m_bUpdateViews = 0;
  OpenFiles(paths, kOpenHt);
  m_bUpdateViews = 1;
}

// The placeholder is the first component, as imports append theirs. It goes only when the import
// added something: a count of 1 raised to 3 by two new components ends at 2. It must run while
// m_nHasData is still 0.
void CReboundDoc::RemoveDefaultComponent() {
  CommonInfo& h = m_File.m_Header;
  if (m_nHasData == 0 && h.m_CompCount > 1 && !m_File.m_Components.empty()) {
    m_File.m_Components.erase(m_File.m_Components.begin());
    --h.m_CompCount;
    --h.m_ValidCompCount;
    if (m_File.m_CurrentComp >= static_cast<int>(m_File.m_Components.size())) m_File.m_CurrentComp = 0;
  }
}

bool CReboundDoc::ReadInstrumentFile(const std::string& path, std::int16_t kind) {
  CInstrumentFileReader reader;
  reader.SetTarget(&m_File);
  reader.m_Kind = kind;
  reader.m_Path = path;
  // An .HTA file replaces the components; the others add theirs.
  const std::size_t before = kind == CInstrumentFileReader::kKindHta ? 0 : m_File.m_Components.size();
  try {
    reader.Import();
  } catch (const plat::UserError& e) {
    plat::ShowError(e);
    return false;
  }
  // What the instrument measured stands as it will stand once stored.
  m_File.AdoptComponents(before);
  return true;
}

void CReboundDoc::OpenFiles(const std::vector<std::string>& paths, int kind) {
  if (paths.empty()) return;
  if (kind != kOpenHt && paths.size() > 1) {
    plat::MessageBox("仅可选择一个文件！", plat::Buttons::Ok, plat::Icon::Warning);
    return;
  }
  if (kind == kOpenDataFile) {
    if (!OnOpenDocument(paths.front())) return;
    SetPathName(paths.front());
    m_nHasData = 1;
    return;
  }
  OnNewDocument();
  for (const std::string& path : paths) {
    // The kOpen value is handed on as the reader's kind, so the two sets of numbers must stay
    // equal.
    if (!ReadInstrumentFile(path, static_cast<std::int16_t>(kind))) {
      UpdateAllViews(nullptr);
      return;
    }
    // One data block per imported file: its name and a zero byte.
    std::string block = plat::Utf8ToGbk(GetFileName(path));
    block.push_back('\0');
    m_File.m_Header.m_DataBlocks.push_back(block);
    m_File.m_Header.m_HasDataBlocks = 1;
  }
  // An .HTA import has already replaced the placeholder along with the other components.
  if (kind != kOpenHta) RemoveDefaultComponent();
  UseHeaderCurve();
  Calculate();
  m_nHasData = 1;
  const std::string htd = HtdPathOf(paths.back());
  SetPathName(htd);
  SetDefaultDir(htd);
  if (m_bUpdateViews) UpdateAllViews(nullptr);
}

void CReboundDoc::OnCloseDocument() {
  StoreDefaults(m_strDefaultsPath, m_Defaults);
  plat::Document::OnCloseDocument();
}

void CReboundDoc::OnFileOpen() {
  m_bUpdateViews = 1;
  if (!SaveModified()) return;
  plat::FileDialogRequest r;
  r.multiSelect = true;
  r.mustExist = true;
  r.defaultExt = "HTD";
  r.filter = "回弹数据文件 (*.HTD)|*.HTD|数据文件(*.qvz)|*.qvz|数据文件(*.HT)|*.HT|岚舟数据(*.HTA)|*.HTA||";
  r.initialFolder = DefaultDir();
  auto files = plat::Prompts().ChooseFiles(r);
  if (!files || files->empty()) return;
  // The first file's extension decides the kind for the whole selection.
  OpenFiles(*files, KindOfExtension(files->front()));
}

void CReboundDoc::OnFileSave() {
  if (m_nHasData == 0) {
    OnFileSaveAs();
    return;
  }
  UpdateAllViews(nullptr);
  StoreDefaultComponent();
  StoreDefaults(m_strDefaultsPath, m_Defaults);
  const std::string target = StoreTarget();
  if (target.empty()) {
    // A document that never had a path is saved under a name the user gives.
    OnFileSaveAs();
    return;
  }
  OnSaveDocument(target);
}

bool CReboundDoc::OnFileSaveAs() {
  plat::FileDialogRequest r;
  r.save = true;
  r.confirmOverwrite = true;
  r.defaultExt = "HTD";
  r.initialName = GetTitle();
  r.filter = "数据文件 (*.HTD)|*.HTD||";
  r.initialFolder = DialogFolder();
  auto files = plat::Prompts().ChooseFiles(r);
  if (!files || files->empty()) return false;
  const std::string path = files->front();
  const bool stored = OnSaveDocument(path);
  // The path is set even when the store failed. OnMakeReport relies on this: an empty path
  // afterwards means that the dialog was cancelled.
  SetPathName(path);
  SetDefaultDir(path);
  return stored;
}

// ---------------------------------------------------------------- permission and calculation

void CReboundDoc::RequestEditPermission() {
  // Returns nothing, so every caller must test m_bEditAllowed again afterwards: the user may
  // decline or cancel the password dialog.
  if (m_bEditAllowed == 1) return;
  if (plat::MessageBox("是否要修改数据？", plat::Buttons::YesNo, plat::Icon::Question) == plat::Answer::Yes)
    OnPermission();
}

void CReboundDoc::OnPermission() {
  CPasswordDlg dlg;
  dlg.m_strStored = ProfileString("PassWord");
  if (dlg.DoModal() != plat::kIdOk) return;
  if (dlg.m_nMode == 1 || dlg.m_bStoredChanged)
    if (plat::Profile* p = plat::CurrentProfile()) p->WriteString(kSection, "PassWord", dlg.m_strStored);
  m_bEditAllowed = 1;
  UpdateAllViews(nullptr);
}

// Opening and importing come through here too, so with a password set they can raise the
// permission question.
void CReboundDoc::Calculate() {
  if (m_File.m_Header.m_BatchMode != 0) CalcBatch(false);
  else OnCalcSingle();
}

void CReboundDoc::OnCalcSingle() {
  RequestEditPermission();
  if (m_bEditAllowed != 1) return;
  m_Curve.SetFile(&m_File);
  if (m_bUpdateViews) UpdateAllViews(nullptr);
  try {
    m_Curve.CalcAll();
  } catch (const CurveCalcError& e) {
    plat::ShowError(e);  // nothing was computed
    return;
  }
  if (m_bUpdateViews) UpdateAllViews(nullptr);
  SetModifiedFlag(true);
}

void CReboundDoc::OnCalcBatch() { CalcBatch(true); }

void CReboundDoc::CalcBatch(bool showAll) {
  RequestEditPermission();
  if (m_bEditAllowed != 1) return;
  m_Curve.SetFile(&m_File);
  std::vector<plat::UserMessage> warnings;
  try {
    warnings = m_Curve.CalcBatch();
  } catch (const CurveCalcError& e) {
    plat::ShowError(e);  // nothing was computed
    return;
  }
  std::vector<plat::UserMessage> shown;
  // Compared with the previous evaluation only. If that gave A and B and this one gives B and C,
  // just C is shown; should A return later, it is shown again. The comparison must precede the
  // move below, which replaces the old list.
  for (const plat::UserMessage& w : warnings)
    if (showAll || std::find(m_BatchWarnings.begin(), m_BatchWarnings.end(), w) == m_BatchWarnings.end())
      shown.push_back(w);
  m_BatchWarnings = std::move(warnings);
  plat::ShowMessages(shown);
  UpdateAllViews(nullptr);
  SetModifiedFlag(true);
}

// ---------------------------------------------------------------- editing commands

void CReboundDoc::OnAddComp() {
  RequestEditPermission();
  if (m_bEditAllowed != 1) return;
  CompData comp = m_File.NewComponent();
  FillFromDefaults(comp);
  comp.m_Valid = 1;
  m_File.m_Components.push_back(std::move(comp));
  CommonInfo& h = m_File.m_Header;
  // The header counts are kept by hand beside the vector, so each must rise with the new
  // component, which is counted as valid with one area.
  ++h.m_CompCount;
  ++h.m_AreaTotal;
  ++h.m_ValidCompCount;
  ++h.m_ValidAreaCount;
  m_File.m_CurrentComp = static_cast<int>(m_File.m_Components.size()) - 1;
  UpdateAllViews(nullptr);
  SetModifiedFlag(true);
}

void CReboundDoc::OnAddArea() {
  RequestEditPermission();
  if (m_bEditAllowed != 1) return;
  CompData* c = CurrentComponent();
  if (!c) return;
  c->AddTestArea();
  SetModifiedFlag(true);
  UpdateAllViews(nullptr);
}

void CReboundDoc::OnDeleteArea() {
  RequestEditPermission();
  if (m_bEditAllowed != 1) return;
  CompData* c = CurrentComponent();
  // A component keeps at least one test area.
  if (!c || c->m_AreaCount <= 1) return;
  c->RemoveLastTestArea();
  SetModifiedFlag(true);
  UpdateAllViews(nullptr);
}

void CReboundDoc::OnShowOutliers() {
  m_bShowOutliers = m_bShowOutliers ? 0 : 1;
  UpdateAllViews(nullptr);
}

void CReboundDoc::OnImportData() {
  m_bUpdateViews = 1;
  plat::FileDialogRequest r;
  r.mustExist = true;
  r.defaultExt = "qvz";
  r.filter = "数据文件(*.qvz)|*.qvz||";
  auto files = plat::Prompts().ChooseFiles(r);
  if (!files || files->empty()) return;
  const std::string path = files->front();
  if (!ReadInstrumentFile(path, CInstrumentFileReader::kKindQvz)) {
    UpdateAllViews(nullptr);
    return;
  }
  RemoveDefaultComponent();
  UseHeaderCurve();
  Calculate();
  const std::string htd = HtdPathOf(path);
  SetPathName(htd);
  SetDefaultDir(htd);
  UpdateAllViews(nullptr);
}

void CReboundDoc::OnMerge() {
  CMergeFileDlg dlg;
  dlg.DoModal();
}

void CReboundDoc::OnProjectInfo() {
  RequestEditPermission();
  if (m_bEditAllowed != 1) return;
  CProjectInfoDlg dlg;
  dlg.m_pHeader = &m_File.m_Header;
  dlg.m_pDefaults = &m_Defaults;
  dlg.m_strDefaultsPath = m_strDefaultsPath;
  if (dlg.DoModal() == plat::kIdOk) SetModifiedFlag(true);
}

void CReboundDoc::OnCalcParam() {
  RequestEditPermission();
  if (m_bEditAllowed != 1) return;
  CommonInfo& h = m_File.m_Header;
  CCalcParamDlg dlg;
  dlg.m_strCurveFolder = CurveFolder();
  // The dialog opens on the header's curve, which is the curve in use; were
  // it not installed, on the curve in use, never on the first of a list.
  dlg.m_nKind = h.m_CurveKind == 1 ? 1 : 0;
  dlg.m_szCurveName = plat::GetField(h.m_CurveName);
  const auto& listed = dlg.m_nKind == 1 ? m_DedicatedCurves : m_RegulationCurves;
  if (std::find(listed.begin(), listed.end(), dlg.m_szCurveName) == listed.end()) {
    dlg.m_nKind = CurveKindOf(m_Curve);
    dlg.m_szCurveName = m_Curve.NameText();
  }
  dlg.m_RegNames = m_RegulationCurves;
  dlg.m_DedNames = m_DedicatedCurves;
  if (m_RegulationCurves.empty() && m_DedicatedCurves.empty()) {
    plat::MessageBox("没找到任何测强曲线，请重新安装软件！", plat::Buttons::Ok, plat::Icon::Warning);
    return;
  }
  // Chosen again, because the fallback above may have changed the kind.
  const auto& names = dlg.m_nKind == 1 ? m_DedicatedCurves : m_RegulationCurves;
  int pos = -1;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == dlg.m_szCurveName) pos = static_cast<int>(i);
  if (pos < 0) {
    plat::MessageBox("没找到相应的测强曲线", plat::Buttons::Ok, plat::Icon::Warning);
    pos = 0;
  }
  dlg.m_nRegIndex = dlg.m_nKind == 0 ? pos : 0;
  dlg.m_nDedIndex = dlg.m_nKind == 1 ? pos : 0;
  dlg.m_nMethod = h.m_CorrectionMethod;
  dlg.m_nUseAmount = h.m_UseAmount;
  dlg.m_fFactor = h.m_CorrectionFactor;
  dlg.m_fAmount = h.m_CorrectionAmount;
  dlg.m_bOutliersOnly = h.m_OutliersOnly;
  dlg.m_nConfIndex = 0;
  for (int i = 0; i < 4; ++i)
    if (kConfidenceLevels[i] - h.m_Confidence < 0.0001f) {
      dlg.m_nConfIndex = i;
      break;
    }
  if (dlg.DoModal() != plat::kIdOk) return;

  // The dialog's choice is written to the header first, since UseHeaderCurve reads it there and
  // may put the name of the curve in use in its place. The region and coefficients are therefore
  // taken from m_Curve afterwards.
  h.m_CurveKind = static_cast<std::int16_t>(dlg.m_nKind);
  plat::SetField(h.m_CurveName, dlg.m_szCurveName);
  UseHeaderCurve();
  plat::CopyField(h.m_Region, m_Curve.m_Region);
  h.m_CoefA = m_Curve.m_A;
  h.m_CoefB = m_Curve.m_B;
  h.m_CoefC = m_Curve.m_C;
  h.m_UseAmount = static_cast<std::int16_t>(dlg.m_nUseAmount);
  h.m_CorrectionMethod = static_cast<std::int16_t>(dlg.m_nMethod);
  h.m_CorrectionFactor = dlg.m_fFactor;
  h.m_CorrectionAmount = dlg.m_fAmount;
  // An index outside 0 to 3, such as -1 for no selection, takes the first level.
  h.m_Confidence = kConfidenceLevels[dlg.m_nConfIndex >= 0 && dlg.m_nConfIndex < 4 ? dlg.m_nConfIndex : 0];
  h.m_OutliersOnly = static_cast<std::int16_t>(dlg.m_bOutliersOnly);

  // Copied from the header rather than the dialog, so the defaults name the curve really in use.
  DefaultSetInfo& d = m_Defaults;
  d.m_CurveKind = h.m_CurveKind;
  plat::CopyField(d.m_CurveName, h.m_CurveName);
  plat::CopyField(d.m_Region, h.m_Region);
  d.m_CorrectionMethod = h.m_CorrectionMethod;
  d.m_CorrectionFactor = h.m_CorrectionFactor;
  d.m_Confidence = h.m_Confidence;
  d.m_OutliersOnly = h.m_OutliersOnly;

  // a curve that fixes the pumped flag sets it on every component
  const calc::PumpedRule pumped = calc::RulesOf(CurveIdOf(h.m_CurveName)).pumped;
  // Must precede Calculate, so that the results rest on the new flag.
  if (pumped != calc::PumpedRule::Free) m_File.SetAllPumped(pumped == calc::PumpedRule::On ? 1 : 0);
  m_bUpdateViews = 1;
  m_File.CheckCarbonation();
  Calculate();
  SetModifiedFlag(true);
}

// ---------------------------------------------------------------- other programs and help

void CReboundDoc::OnTransData() { StartSuiteProgram("\\Tools\\Tolvane.exe"); }
void CReboundDoc::OnImportH476() { StartSuiteProgram("\\Tools\\Dunmere.exe"); }
void CReboundDoc::OnFirmwareUpgrade() { StartSuiteProgram("\\Tools\\Pellisor.exe"); }
void CReboundDoc::OnBuildCurve() { StartSuiteProgram("\\Tools\\Marlock.exe"); }
void CReboundDoc::OnDataConvert() { StartSuiteProgram("\\Sindle.exe"); }

void CReboundDoc::OnMakeReport() {
  std::string path = StoreTarget();
  if (IsModified()) {
    // A document without a path is saved through Save As first; when that
    // is cancelled the report program starts without a file.
    bool stored = false;
    if (path.empty()) {
      stored = OnFileSaveAs();
      // Read again, because Save As gives the document its path.
      path = GetPathName();
    } else {
      stored = OnSaveDocument(path);
    }
    // A store that failed has shown its message; the report would read an old file.
    if (!stored && !path.empty()) return;
  }
  std::vector<std::string> args;
  // A project without loaded or stored data passes no file, even when it has a path.
  if (m_nHasData == 1 && !path.empty()) args.push_back(path);
  StartSuiteProgram("\\Tools\\Carrow.exe", args);
}

void CReboundDoc::OnHelpFinder() { plat::OpenHelpPage(plat::ProgramPath("\\Help\\H472.html")); }

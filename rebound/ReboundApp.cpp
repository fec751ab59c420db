#include "ReboundApp.h"

#include <QApplication>
#include <cstdio>

#include "MainFrame.h"
#include "ReboundDoc.h"
#include "Resource.h"
#include "fs/InputFile.h"
#include "fs/Paths.h"
#include "text/Ascii.h"
#include "ini/IniFile.h"
#include "ui/Dialog.h"
#include "ui/Icons.h"
#include "ui/Prompts.h"

namespace {

constexpr char kLaunchSection[] = "activexinn";
constexpr char kLaunchFileNotRead[] = "无法读取启动文件，该文件未被删除。";

class CAboutDlg : public plat::Dialog {
 public:
  CAboutDlg() : plat::Dialog(AboutTemplate()) {}
};

}  // namespace

bool ReadLaunchIni(const std::string& path, LaunchInfo& info, std::string* why) {
  // Read once; a file larger than a launch file can be is not read (every value stays empty).
  std::string bytes, cause;
  plat::InputFault fault = plat::InputFault::None;
  const bool wasRead = plat::ReadInputFile(plat::ToNativePath(path), bytes, kLaunchFileMaxBytes, &cause, &fault);
  if (why) *why = wasRead || fault == plat::InputFault::Missing ? std::string() : cause;
  const plat::IniFile ini = wasRead ? plat::IniFile::Parse(bytes) : plat::IniFile();
  auto read = [&](const char* key) { return plat::GbkCutChars(ini.Find(kLaunchSection, key).value_or(""), 259); };
  info.m_Filename = read("m_Filename");
  info.m_FID = read("m_FID");
  info.m_Username = read("m_Username");
  info.m_UploadUrl = read("m_UploadUrl");
  info.m_Port = read("m_Port");
  info.m_IP = read("m_IP");
  info.m_Authority = read("m_Authority");
  return wasRead;
}

CReboundApp::CReboundApp() : plat::Application("Rebound", kReboundTitle) {
  OnCommand(cmd::AppAbout, [this] { OnAppAbout(); });
}

CReboundApp::~CReboundApp() = default;

CReboundDoc* CReboundApp::GetDoc() const { return dynamic_cast<CReboundDoc*>(GetDocument()); }

bool CReboundApp::InitInstance() {
  // The program's icon: the windows' and the About box's.
  QApplication::setWindowIcon(plat::SuiteIcon("rebound"));
  // The profile (section "Rebound" and the framework's sections) and a
  // recent-file list of 16 entries.
  LoadStdProfileSettings(16);

  // The document template: document, frame and the frame's pane.
  plat::DocTemplateInfo info;
  info.windowTitle = std::string(kReboundTitle) + " 1.0";
  info.baseName = "Rebound";
  info.filterName = "Rebound 文件 (*.htd)";
  info.filterExt = ".htd";
  auto doc = std::make_unique<CReboundDoc>();
  auto frame = std::make_unique<CMainFrame>(*this);
  frame->CreateClient(doc.get());
  SetDocTemplate(info, std::move(doc), std::move(frame));

  // The command line: the first argument that is not a switch names the file.
  std::string fileArg = plat::FirstFileArgument(m_Args);
  if (auto pos = fileArg.find("##"); pos != std::string::npos) {
    const std::string launchFile = fileArg.substr(pos + 2);
    fileArg = fileArg.substr(0, pos);
    // Only a launch file that was read is deleted: never a folder, a FIFO or a file too large to be one.
    std::string why;
    if (ReadLaunchIni(launchFile, m_Launch, &why)) std::remove(plat::ToNativePath(launchFile).c_str());
    else if (!why.empty())
      plat::MessageBox(plat::FailureText(kLaunchFileNotRead, launchFile, why), plat::Buttons::Ok, plat::Icon::Warning);
  }
  // From the root, as the document keeps its path, whatever folder Rebound was started from.
  m_strCmdLineFile = plat::AbsolutePath(fileArg);
  fileArg = m_strCmdLineFile;

  static_cast<CMainFrame*>(GetFrame())->DragAcceptFiles(true);
  return StartDocument(fileArg, m_bShowMainWindow);
}

bool CReboundApp::IsExternalLaunch(bool dataFileTest) const {
  if (dataFileTest) return !m_Launch.m_FID.empty() && !m_strCmdLineFile.empty();
  return !m_Launch.m_Username.empty() && !m_Launch.m_FID.empty() && !m_strCmdLineFile.empty() &&
         !m_Launch.m_Port.empty() && !m_Launch.m_IP.empty();
}

std::string CReboundApp::WriteRightCode() {
  std::string code = GetProfile().GetString("Rebound", "WriteRightCode", "W");
  if (code.size() != 1 || !((code[0] >= 'A' && code[0] <= 'Z') || (code[0] >= 'a' && code[0] <= 'z'))) code = "W";
  return code;
}

void CReboundApp::CheckSendBackRight() {
  if (!IsExternalLaunch(false)) return;
  if (plat::EqualsNoCase(m_Launch.m_Authority, WriteRightCode())) return;
  plat::MessageBox("您没有修改数据的权限，不能回传", plat::Buttons::Ok, plat::Icon::Warning);
}

void CReboundApp::OnAppAbout() {
  CAboutDlg dlg;
  dlg.DoModal();
}

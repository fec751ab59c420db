/*
 * Starts the program: it loads the profile, builds the document and the frame, hands both to the
 * application and then opens the file named by the arguments or an empty document. m_Args and
 * m_bShowMainWindow must be set before InitInstance, which reads them once.
 */
#include "MarlockApp.h"

#include <QApplication>

#include "MainFrame.h"
#include "MarlockDoc.h"
#include "Resource.h"
#include "ui/Dialog.h"
#include "ui/Icons.h"

CMarlockApp::CMarlockApp() : plat::Application("Marlock", kMarlockTitle) {
  OnCommand(mcmd::AppAbout, [this] { OnAppAbout(); });
}

CMarlockDoc* CMarlockApp::GetDoc() const { return dynamic_cast<CMarlockDoc*>(GetDocument()); }
CMainFrame* CMarlockApp::GetMainFrame() const { return dynamic_cast<CMainFrame*>(GetFrame()); }

bool CMarlockApp::InitInstance() {
  QApplication::setWindowIcon(plat::SuiteIcon("marlock"));
  LoadStdProfileSettings(6);

  plat::DocTemplateInfo info;
  info.windowTitle = kMarlockTitle;
  info.baseName = "Curve";
  info.filterName = "Curve 文件 (*.cve)";
  info.filterExt = ".cve";
  auto doc = std::make_unique<CMarlockDoc>();
  auto frame = std::make_unique<CMainFrame>(*this);
  // The frame keeps a plain pointer to the document, which stays valid because the move below
  // passes on ownership without moving the object. On failure the locals are destroyed in reverse
  // order, the frame before the document it points to.
  if (!frame->OnCreateClient(doc.get())) return false;
  SetDocTemplate(info, std::move(doc), std::move(frame));

  // The first argument that is not a switch names a curve file.
  const std::string fileArg = plat::FirstFileArgument(m_Args);
  // Without a file: an empty document that holds no curve yet.
  GetMainFrame()->DragAcceptFiles(true);
  return StartDocument(fileArg, m_bShowMainWindow);
}

void CMarlockApp::OnAppAbout() {
  plat::Dialog dlg(MarlockAboutTemplate());
  dlg.DoModal();
}

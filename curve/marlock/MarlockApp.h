// CMarlockApp: Marlock's application object: the profile with six recent
// files, the document, frame and views, and the curve file named on the
// command line (the desktop passes it when a *.cve file is opened).
#pragma once
#include <string>
#include <vector>

#include "ui/Application.h"

class CMarlockDoc;
namespace marlock {
class CMainFrame;
}
using marlock::CMainFrame;

class CMarlockApp : public plat::Application {
 public:
  CMarlockApp();

  // The command line's arguments after the program's name.
  std::vector<std::string> m_Args;
  // Tests build the frame without showing it.
  bool m_bShowMainWindow = true;

  // Start-up; false ends the program (a frame that cannot be built, or a
  // curve file on the command line that cannot be opened).
  bool InitInstance();
  void OnAppAbout();

  CMarlockDoc* GetDoc() const;
  CMainFrame* GetMainFrame() const;
};

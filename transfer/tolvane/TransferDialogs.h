// Tolvane's small modal dialogs: the transfer progress (dialog 143), the
// delete progress (dialog 144), both the instrument programs' one progress
// window, and the choice of thickness projects (dialog 136).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qt/ProgressDlg.h"
#include "ui/Dialog.h"

inline constexpr int kIddTransProgress = 143;
inline constexpr int kIddDeleteProgress = 144;
inline constexpr int kIddEngineer = 136;
// Dialogs 143 and 144.
inline constexpr int kIdcProgressBar = 1022;
inline constexpr int kIdcTransText = 1021;   // in 143
inline constexpr int kIdcDeleteText = 1010;  // in 144
// Dialog 136.
inline constexpr int kIdcProjectCaption = 1016;
inline constexpr int kIdcProjectList = 1019;
inline constexpr int kIdcProjectSelectAll = 1017;
inline constexpr int kIdcProjectClear = 1018;

// The transfer progress: its bar runs from 0 to the range end (1000 until
// the transfer tells its own; the raw kinds use ends above 65535). The main
// window moves it and ends it. Esc, the close box and Alt+F4 do nothing
// while data arrive; a raw capture, which waits as long as the instrument is
// silent, gives them its way out and lets the window leave its owner within
// reach (TolvaneDlg). Enter does nothing.
std::unique_ptr<CProgressDlg> MakeTransferProgress(const std::string& langPath, QWidget* parent);

// The delete progress of the G386: range end 100, 105 for old firmware.
// Ended by the main window; like the transfer progress it has no Cancel.
std::unique_ptr<CProgressDlg> MakeDeleteProgress(const std::string& langPath, QWidget* parent);

// One thickness project as the converter collects it.
struct CEngineer {
  std::string m_Name;
  std::int32_t m_Value = 0;
};

// The choice of projects: every entry selected at first; OK needs one.
class CEngineerDlg : public plat::Dialog {
  Q_OBJECT
 public:
  CEngineerDlg(std::string langPath, QWidget* parent = nullptr);
  std::vector<std::string> m_Names;       // filled by the caller
  std::int32_t m_Count = 0;               // at most m_Names.size()
  std::vector<std::uint32_t> m_Chosen;    // the result, on OK

  void OnSelectAll();
  void OnClearAll();
  void OnOK() override;

 protected:
  bool OnInitDialog() override;

 private:
  std::string lang_;
};

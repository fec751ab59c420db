// Tolvane's small modal dialogs: the transfer progress (dialog 143), the
// delete progress (dialog 144) and the choice of thickness projects
// (dialog 136).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/Dialog.h"

inline constexpr int kIddTransProgress = 143;
inline constexpr int kIddDeleteProgress = 144;
inline constexpr int kIddEngineer = 136;
inline constexpr int kIdcProgressBar = 1022;

// The transfer progress: its bar runs from 0 to the range end (32-bit; the
// raw kinds use ends above 65535). The main window moves it and ends it.
// Without a way out (the G386's fetch) Esc and the close box do nothing while
// data arrives. With one (a raw capture, which waits as long as the
// instrument is silent) Esc, the close box and Alt+F4 call it, and the
// dialog runs without blocking its owner, whose Exit and close box stay
// within reach, and Enter does nothing.
class CTransProgressDlg : public plat::Dialog {
  Q_OBJECT
 public:
  CTransProgressDlg(std::string langPath, QWidget* parent = nullptr);
  std::int32_t m_RangeEnd = 1000;
  void SetRange(std::int32_t end);
  void SetPos(std::int32_t pos);
  int Pos() const;
  int RangeMax() const;
  // The user's way out; it is expected to end the dialog.
  void SetWayOut(std::function<void()> wayOut) { wayOut_ = std::move(wayOut); }
  void OnCancel() override {
    if (wayOut_) wayOut_();
  }
  void OnOK() override {
    if (!wayOut_) plat::Dialog::OnOK();
  }
  // The modal run: with a way out, the dialog is shown without blocking its
  // owner and a local loop runs until it ends.
  int exec() override;

 protected:
  bool OnInitDialog() override;

 private:
  std::string lang_;
  std::function<void()> wayOut_;
};

// The delete progress of the G386: range end 100, 105 for old firmware.
// Ended by the main window (OnOK); like the transfer progress it has no
// Cancel.
class CDeleteProgressDlg : public plat::Dialog {
  Q_OBJECT
 public:
  CDeleteProgressDlg(std::string langPath, QWidget* parent = nullptr);
  std::int16_t m_RangeEnd = 100;
  void SetPos(int pos);
  int Pos() const;
  int RangeMax() const;
  void OnOK() override { EndDialog(plat::kIdOk); }
  void OnCancel() override {}

 protected:
  bool OnInitDialog() override;

 private:
  std::string lang_;
};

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

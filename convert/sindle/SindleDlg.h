// CSindleDlg (dialog 102): the source kind, a list of files to convert, the
// target layout; converts every file into a text file beside it, or starts
// Tolvane to fetch data from an instrument first. The files are converted on
// a worker thread under the suite's progress window (dialog 103); the summary
// follows (a message, or dialog 104 when files failed).
#pragma once
#include <QEventLoop>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConversionWorker.h"
#include "message/qt/QtMessageWindow.h"
#include "qt/ProgressDlg.h"
#include "ui/Dialog.h"

class CSindleDlg : public plat::Dialog {
 public:
  CSindleDlg();
  ~CSindleDlg() override;

  int m_nTarget = 0;      // 0 "沃棠数据1", 1 "沃棠数据2"
  int m_nSourceKind = 0;  // 0 rebound data files, 1 .qvz files
  std::string m_strCount;

  void OnSelectFiles();
  void OnListDblClk();
  void OnSourceTypeChanged();
  void OnDataTransfer();
  void OnAbout();

  // The files of the list, in order.
  std::vector<std::string> Files() const;
  // Where Tolvane lies: the Tools folder beside the program (any case).
  static std::string TolvanePath();
  // How long a run goes before its progress window shows (500 ms; 0 at once).
  void SetProgressDelay(int ms) { progressDelayMs_ = ms; }
  // Runs on the worker as the conversion of each file starts (tests hold a
  // run at a file with it).
  void SetFileStartHook(std::function<void(int index)> hook) { fileStartHook_ = std::move(hook); }

 protected:
  void DoDataExchange(plat::DataExchange& dx) override;
  bool OnInitDialog() override;
  // Converts the files of the list, shows the summary and ends the dialog.
  void OnOK() override;
  // Ends the dialog, but not while a run is under way.
  void OnCancel() override;

 private:
  void ShowCount();
  void OnConversionProgress(plat::WindowMessage& m);
  void OnConversionEnded(plat::WindowMessage& m);
  // Lets posted events run (not the user's input) until the run has ended or
  // `ms` passed (-1: no limit); true when the run has ended.
  bool WaitForRunEnd(int ms);
  void ShowSummary(const ConversionRun& run);

  int progressDelayMs_ = 500;
  std::function<void(int)> fileStartHook_;
  bool converting_ = false;
  bool runEnded_ = false;
  std::int32_t position_ = 0;  // files done, as the worker last said
  QEventLoop* waitLoop_ = nullptr;
  plat::QtMessageWindow messages_;
  // The progress window of the conversion (dialog 103): a bar over the files.
  // Escape and its close box stop the run after the file being converted
  // (the window stays until it is); what was converted stays, and the
  // summary counts the files left.
  std::unique_ptr<CProgressDlg> progress_;
  std::unique_ptr<ConversionWorker> worker_;  // after messages_: ends before it
};

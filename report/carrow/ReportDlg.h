// Carrow's only window: the data file, the report file and the report format;
// OK makes the report, Cancel ends the program.
#pragma once
#include <string>

#include "ui/Dialog.h"

class CReportDlg : public plat::Dialog {
  Q_OBJECT
 public:
  // Control ids.
  enum : int {
    kDataFile = 1001,
    kReportFile = 1002,
    kFormat = 1003,
    kBrowseData = 1004,
    kBrowseReport = 1005,
    kDialogId = 101,
  };

  // commandLine: the whole command line, as Rebound passes the data file.
  explicit CReportDlg(std::string commandLine);

  // The format that suits a data file's region: 北京 0, 全国 5, 江苏 2, 山东 3,
  // anything else (and any failure) 0.
  static int GetCurveType(const std::string& path);

  // What OK accepted.
  const std::string& DataFileName() const { return dataFile_; }
  const std::string& ReportPath() const { return reportPath_; }
  int Format() const { return format_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnFormatChange();
  void OnBrowseData();
  void OnBrowseReport();
  std::string WantedExtension() const;

  std::string commandLine_;
  std::string dataFile_, reportPath_;
  int format_ = -1;
};

// The program: the dialog, then the report. Returns the exit code.
int RunCarrow(const std::string& commandLine);

// CReboundApp: Rebound's application object: start-up, the data file and
// launch file named on the command line, and the write-back right check.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/Application.h"

class CReboundDoc;

// The record that an outside launcher hands over in a launch file.
struct LaunchInfo {
  std::string m_Filename;
  std::string m_FID;
  std::string m_Username;
  std::string m_UploadUrl;
  std::string m_Port;
  std::string m_IP;
  std::string m_Authority;
};

// The largest launch file read: its section and seven keys, each value of
// the most characters kept (259, of two bytes each), take about 4 KiB; the
// rest leaves room for comments and sections of other programs.
inline constexpr std::uint64_t kLaunchFileMaxBytes = std::uint64_t{64} << 10;

// Reads the seven keys of section "activexinn" (each at most 259 characters);
// a missing file, section or key gives "", as does every key of a file larger
// than kLaunchFileMaxBytes, which is not read (nor a FIFO, a device or a
// folder). True when the file was read; false otherwise, with `why` (when
// given) naming a file that is there but was not read and the cause (empty
// for a missing file).
bool ReadLaunchIni(const std::string& path, LaunchInfo& info, std::string* why = nullptr);

// The program's display title and the caption of its message boxes.
inline constexpr char kReboundTitle[] = "Rebound";

class CReboundApp : public plat::Application {
 public:
  CReboundApp();
  ~CReboundApp() override;

  std::string m_strCmdLineFile;
  LaunchInfo m_Launch;
  // The command line's arguments after the program's name.
  std::vector<std::string> m_Args;
  // Tests build the frame without showing it.
  bool m_bShowMainWindow = true;

  // Start-up; false ends the program.
  bool InitInstance();
  // Data-file test (true): m_FID and the command-line file are set; full test
  // (false): also the user name, port and address.
  bool IsExternalLaunch(bool dataFileTest) const;
  // After a store: warns when an outside launch has no write-back right.
  void CheckSendBackRight();
  void OnAppAbout();
  // The write-right letter of the installation (profile "Rebound"/"WriteRightCode").
  std::string WriteRightCode();

  CReboundDoc* GetDoc() const;
};

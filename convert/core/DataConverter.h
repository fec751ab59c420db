// CDataConverter: turns rebound data files (*.HTD) and the older hammers'
// binary files (*.qvz) into the other vendor's text layouts, one file at a
// time: a text file (base path + ".txt") beside each source, and for a .qvz
// source first a rebound data file of version 2 (base path + ".HTD").
// A failure is left in the status and in the messages (naming the file and,
// for a file that cannot be written, the cause); the converter shows none.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDataConverter {
 public:
  enum Status : std::int32_t {
    kConverted = 0,
    kQvzUnreadable = 1,   // the instrument file reader refused the .qvz source
    kFileNotOpened = 2,   // the data file to store or to convert could not be opened
    kTextNotWritten = 3,  // the text file could not be written
    kNotDataFile = 4,     // the data file opened but is no rebound data file
  };
  enum SourceKind : std::int32_t { kSourceHtd = 0, kSourceQvz = 1 };

  std::int32_t m_SourceKind = kSourceHtd;  // 1 .qvz, anything else a rebound data file
  std::int32_t m_Target = 0;               // 0 "沃棠数据1", anything else "沃棠数据2"
  std::int32_t m_Status = kConverted;
  std::string m_SourcePath;
  std::string m_BasePath;  // the source path without the extension of its file name
  // What the last conversion said (why it failed), in order, each message
  // naming its file; for the program to show.
  std::vector<std::string> m_Messages;

  CDataConverter(std::int32_t sourceKind, std::int32_t target) : m_SourceKind(sourceKind), m_Target(target) {}

  // The next file; the status goes back to 0 and the messages are cleared.
  void SetSourceFile(const std::string& path);
  // Converts the file set; returns the status.
  std::int32_t Convert();
  // For a .qvz source: the rebound data file beside it.
  std::int32_t ConvertToHtd();
};

struct ConversionRun {
  int files = 0;
  int failed = 0;
  // What the files said while they converted (why each failed file failed),
  // in order, each naming its file.
  std::vector<std::string> messages;
  // Files not converted because the run was stopped before them.
  int left = 0;
};

// Converts the files in order with one converter; a file whose status is above
// 0 counts as failed and the run goes on. `progress` (when given) hears of
// each file before it is converted: its index and the number of files; when
// it returns false the run stops there, that file and those after it are
// left (what was converted stays). The messages of the conversions are in the
// run's messages, to be shown after the run.
ConversionRun ConvertFiles(const std::vector<std::string>& paths, std::int32_t sourceKind, std::int32_t target,
                           const std::function<bool(int index, int count)>& progress = {});

// "成功转换%d个文件!" when none failed, else "共选择%d个文件，有%d个文件转换失败!".
// A stopped run: "转换已停止：共选择%d个文件，成功转换%d个文件，[有%d个文件转换失败，]
// 有%d个文件未转换!" (the failures only when there were any).
std::string ConversionSummary(const ConversionRun& run);

// CReboundDoc: Rebound's one document, an open project (one rebound data
// file) with its strength curve, the defaults record and the print settings.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "DefaultSetInfo.h"
#include "HTFile.h"
#include "PrintSetInfo.h"
#include "RebCurve.h"
#include "RebCurveFiles.h"
#include "ui/Document.h"

class CReboundApp;

// A ".hts" list names at most as many files as a data file can hold
// components (each file gives at least one), each a path of at most 4095
// bytes on a line of its own. A larger list is not read.
inline constexpr std::size_t kHtsListMaxFiles = 32767;
inline constexpr std::size_t kHtsLineMaxBytes = 4095;
inline constexpr std::uint64_t kHtsListMaxBytes = std::uint64_t{kHtsListMaxFiles} * (kHtsLineMaxBytes + 2);

// The paths of a ".hts" list (lines ended by CR LF, LF or CR; empty lines
// skipped), read piece by piece: what it holds costs no more than its paths.
// Throws plat::InputFileError for a list that cannot be opened or read or is
// larger than kHtsListMaxBytes (not read; a FIFO or a device is not waited
// on), and DataFormatError naming the list for a line longer than a path or
// more paths than the list may name.
std::vector<std::string> ReadStartList(const std::string& path);

// Import kinds of OpenFiles.
enum : int { kOpenDataFile = 0, kOpenQvz = 1, kOpenHt = 2, kOpenHta = 3 };

class CReboundDoc : public plat::Document {
 public:
  CReboundDoc();

  int m_bUpdateViews = 1;
  std::int16_t m_nHasData = 0;
  CHTFile m_File;
  DefaultSetInfo m_Defaults;
  PrintSetInfo m_PrintSet;
  std::string m_strDefaultsPath;
  std::string m_strPrintSetPath;
  std::vector<std::string> m_DedicatedCurves;   // GBK names
  std::vector<std::string> m_RegulationCurves;  // GBK names
  // The curve in use: the one the header names, whose numbers it computes.
  CRebCurve m_Curve;
  int m_bShowOutliers = 0;
  std::int16_t m_bEditAllowed = 1;

  // ---- framework steps
  bool OnNewDocument() override;
  bool OnOpenDocument(const std::string& path) override;
  void OnCloseDocument() override;
  void DeleteContents() override;
  void LoadFile(const std::string& path) override;
  void StoreFile(const std::string& path) override;

  // ---- the document's operations
  void OpenFiles(const std::vector<std::string>& paths, int kind);
  // Imports an instrument file of `kind` (CInstrumentFileReader) into the
  // data; false after the messages of its failure, the data unchanged.
  bool ReadInstrumentFile(const std::string& path, std::int16_t kind);
  // Makes the curve the header names the curve in use; where no curve file
  // of that name and kind is installed, the curve in use stays and the header
  // takes its name, and the user is told once for the project.
  void UseHeaderCurve();
  void ReloadCurveLists();
  // The curve files of the curve folder, after the message about a file that cannot be opened.
  std::vector<CurveFileEntry> ListCurves() const;
  void StoreDefaultComponent();
  void FillFromDefaults(CompData& comp) const;
  // The import kind of a path by its extension in any case, as File > Open
  // and dropped files take it: "htd" 0, "qvz" 1, "ht" 2, anything else 3.
  static int KindOfExtension(const std::string& path);
  // Where Save and the report launcher store: the outside launcher's file
  // while this is still the document loaded from it, else the document's path.
  std::string StoreTarget();

  // ---- permission and calculation
  void RequestEditPermission();
  void OnPermission();
  // Recomputes the project by its batch flag, as every edit does: a batch
  // warning the user was already shown and that still stands is not shown again.
  void Calculate();
  void OnCalcSingle();
  // 计算批构件: the batch with every warning it gives.
  void OnCalcBatch();

  // ---- command handlers
  void OnFileOpen();
  void OnFileSave();
  // Returns whether the file was stored.
  bool OnFileSaveAs();
  void OnImportData();
  void OnMerge();
  void OnProjectInfo();
  void OnCalcParam();
  void OnAddComp();
  void OnAddArea();
  void OnDeleteArea();
  void OnShowOutliers();
  void OnMakeReport();
  void OnTransData();
  void OnImportH476();
  void OnFirmwareUpgrade();
  void OnBuildCurve();
  void OnDataConvert();
  void OnHelpFinder();
  // Imports an instrument file that the receive dialog wrote; 1 when imported.
  int ImportReceivedFile(const std::string& path);
  // Exports, the text import and the serial transfers (ExportCommands.cpp).
  void OnExportText();
  void OnExportNdh();
  void OnExportMdb();
  void OnImportText();
  void OnSendData();
  void OnReceiveData();

  // ---- 生成Excel表: the workbook is saved beside the data file and opened
  // with the desktop's spreadsheet program.
  // mode 0, 1, 2: formats 1, 2 and 4 (templates 报表, 报表2, 报表2-1).
  void ExportExcel(std::int16_t mode);
  void OnExcelFormat1();
  void OnExcelFormat3();
  void OnExcelFormat5();
  // Where the workbook of a format (1..5) goes: "<data file>_格式一.xlsx", or the
  // user's temporary folder "Rebound-<uid>" for a document without a path.
  std::string ExcelTargetPath(int format) const;

  // Where the save and export dialogs open: the project's folder, or the last
  // folder for a project that has no path yet.
  std::string DialogFolder() const;
  // The folder searched for curve files.
  static std::string CurveFolder();
  // The current component, or nullptr when the file has none.
  CompData* CurrentComponent();

 private:
  // Reads rebound.ini and printset.ini; a file that is there but cannot be
  // used, and values that took their defaults, are told once.
  void LoadSettings();
  void ImportStartFiles(const std::string& path, bool isList);
  // Evaluates the batch; showAll false: only the warnings that did not stand
  // after the last evaluation are shown.
  void CalcBatch(bool showAll);
  // The warnings of the project's last batch evaluation (the user has seen them).
  std::vector<plat::UserMessage> m_BatchWarnings;
  // The last notice that the header's curve is not installed.
  plat::UserMessage m_CurveNotice;
  void RemoveDefaultComponent();
  void SetDefaultDir(const std::string& path);
  std::string DefaultDir() const;
  void RegisterCommands();
  void RegisterExportCommands();
  void RegisterExcelCommands();
  void RunExcelExport(int format);
  CReboundApp* App() const;
};

// Starts a tool of the program folder ("\Tools\Tolvane.exe") with arguments;
// a missing program shows nothing.
bool StartSuiteProgram(const std::string& suitePath, const std::vector<std::string>& args = {});

// CMarlockDoc: the one strength curve Marlock edits, whether it holds data
// yet, and which of its four tables the user worked in last. It makes new
// curves through the parameter dialog, opens and saves curve files (*.cve),
// imports and exports curve texts and opens the help.
#pragma once
#include <cstdint>
#include <string>

#include "RebCurve.h"
#include "TableEdit.h"
#include "ui/Document.h"

class CMarlockDoc : public plat::Document {
 public:
  CMarlockDoc();

  CRebCurve m_Curve;
  // 0 until a new curve, an open or an import; never reset.
  std::int32_t m_nHasData = 0;
  // The table the row commands act in (0 strength, 1 angle, 2 face, 3 pumping).
  std::int32_t m_nActiveTable = 0;

  CRebTable& Table(int index) { return TableOf(m_Curve, index); }

  // Reads the file through a scratch curve: a file that cannot be read, or is
  // no curve, changes nothing. Then has-data, the views and the folder kept
  // in the profile ("Marlock"/"DefaultDir").
  bool OnOpenDocument(const std::string& path) override;
  void LoadFile(const std::string& path) override;
  // Through a safe save: a failed save leaves the old file.
  void StoreFile(const std::string& path) override;

  // Asks first when the curve was changed; a cell still being typed in counts.
  bool SaveModified() override;
  // A curve without a path is saved into the folder of the suite's curves.
  std::string SaveAsFolder() const override;
  // Ends the edits in progress in the views' grids, storing what was typed.
  void CommitEdits();

  void OnFileNew();
  void OnFileOpen();
  void OnCurveParams();
  void OnHelpTopics();
  void OnImportText();
  void OnExportText();

  // The import and export of a chosen path; false after the message.
  bool ImportTextFile(const std::string& path);
  bool ExportTextFile(const std::string& path);

  // The help page: Help/Marlock.html beside the program's Tools folder.
  static std::string HelpPath();
};

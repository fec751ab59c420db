// Marlock in-process on the shared window-test base: a program folder of its
// own (the program in its Tools folder), a profile of its own, and every
// message box, file dialog and modal dialog answered from a script.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../platform_ui/WindowTest.h"
#include "CurveParamDlg.h"
#include "MainFrame.h"
#include "MarlockApp.h"
#include "MarlockDoc.h"
#include "Resource.h"
#include "TableViews.h"
#include "ui/Prompts.h"

class MarlockTest : public ProgramTest<CMarlockApp> {
 protected:
  void SetUp() override;

  // Starts Marlock with a command line; the window is built but not shown.
  bool Start(const std::vector<std::string>& args = {}) { return StartProgram(args); }
  void ShowFrame();
  CMarlockApp& App() { return *app_; }
  CMarlockDoc& Doc() { return *app_->GetDoc(); }
  CMainFrame& Frame() { return *app_->GetMainFrame(); }
  bool Run(int id) { return Frame().ExecuteCommand(id); }
  bool Enabled(int id) { return Frame().Query(id).enabled; }

  // The view of a table (0 strength, 1 angle, 2 face, 3 pumping) in its row's list.
  CRebTableView& View(int table);
  // Makes `table` the one shown and the active view.
  void Show(int table);
  // A click on a cell of a table's grid.
  void Click(int table, int row, int col);
  // Types `text` into a cell as a user and leaves it.
  void Type(int table, int row, int col, const std::string& text);
  // Clicks a data cell of a table's grid with the mouse until it is being
  // edited (a click on the focus cell starts editing it), types `keys` as key
  // events and ends with `endKey`.
  void ClickAndType(int table, int row, int col, const std::string& keys, int endKey = Qt::Key_Return);
  // Clicks a data cell with the mouse.
  void MouseClick(int table, int row, int col);

  // New curve: the parameter dialog answered (after `change`) with OK.
  void NewCurve(const std::function<void(CCurveParamDlg&)>& change = {});

  std::string Stored() const;
  // Writes `text` (its bytes as they are) to `name` in the test's folder; the path.
  std::string WriteText(const std::string& name, const std::string& text);
  // Imports the text file `path`, chosen in the file dialog.
  void Import(const std::string& path);
};

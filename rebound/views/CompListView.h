// CCompListView: the list of the project's components, one row each (number,
// name, grade, validity), which sets the current component and turns the
// list's clicks, keys, header clicks and commands into edits of the document.
#pragma once
#include <cstdint>

#include "SortListView.h"

class CReboundDoc;
class CHTFile;
struct CommonInfo;
struct CompData;

class CCompListView : public CMultiColumnSortListView {
 public:
  CCompListView();

  void OnInitialUpdate() override;
  void OnUpdate(plat::View* sender, long hint, void* hintObject) override;

  // Commands.
  void OnToggleValid();
  void OnDeleteComp();
  void OnSaveSelected();
  void OnRenameComp();
  void OnRestoreData();

  // Events of the list.
  void OnRowClicked(int row, bool onCheckBox);
  void OnRowDoubleClicked();
  void OnKeyUp(int key, bool keypad);

  // Asks for the edit permission when needed; whether editing is allowed.
  bool CheckEditPermission();

  // The value a click on column 0 gives every component next.
  std::int16_t m_nNextValid = 1;

 protected:
  void OnHeaderClick(int col, int button, bool ctrl) override;

 private:
  CReboundDoc* Doc() const;
  // Switches the validity of the component in a row (flag, counts, box, text).
  void ToggleRow(int row);
  void SelectCurrentRow();
  void RegisterCommands();
  // The component a row stands for (null when none).
  const CompData* Component(const plat::ListRow& row) const;
  // The text of a row's column, from the component the row stands for.
  QString RowText(const plat::ListRow& row, int col) const;

  CReboundDoc* m_pDoc = nullptr;
  CommonInfo* m_pHeader = nullptr;
  CHTFile* m_pFile = nullptr;
};

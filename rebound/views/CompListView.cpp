/*
 * Shows the components of a rebound document as a list and carries out the commands on them. The
 * list stores no texts: each row carries a component index, and RowText and the check source look
 * the component up when asked. OnUpdate refills the rows, recounts the header totals and selects
 * the current component. Handlers that change components first ask CheckEditPermission, then alter
 * the file and mark the document modified or recalculate it. Deleting and sorting change what an
 * index means, so they end with an update of all views that rebuilds the rows.
 */
#include "CompListView.h"

#include <algorithm>

#include "HTFile.h"
#include "ReboundDoc.h"
#include "RenameCompDlg.h"
#include "Resource.h"
#include "ViewText.h"
#include "text/CFormat.h"
#include "text/GbkText.h"
#include "ui/Frame.h"
#include "ui/Prompts.h"

using plat::Answer;
using plat::Buttons;
using plat::Icon;

namespace {
const QString kValidText = QStringLiteral("有效");
const QString kInvalidText = QStringLiteral("无效");
}  // namespace

CCompListView::CCompListView() {
  plat::ReportList& list = GetListCtrl();
  list.SetExtendedStyle(plat::liststyle::GridLines | plat::liststyle::FullRowSelect |
                        plat::liststyle::HeaderDragDrop);
  // The callbacks fetch the document on each call instead of keeping a pointer, so they give empty
  // results while there is none.
  list.SetTextSource([this](const plat::ListRow& row, int col) { return RowText(row, col); });
  list.SetCheckSource([this](const plat::ListRow& row) {
    const CompData* c = Component(row);
    // Validity means exactly 1 throughout this view; any other value shows an empty box and counts
    // as invalid.
    return c && c->m_Valid == 1;
  });
  QObject::connect(&list, &plat::ReportList::rowClicked, &list,
                   [this](int row, bool onBox) { OnRowClicked(row, onBox); });
  QObject::connect(&list, &plat::ReportList::rowDoubleClicked, &list, [this](int) { OnRowDoubleClicked(); });
  QObject::connect(&list, &plat::ReportList::keyReleased, &list, [this](int key, Qt::KeyboardModifiers mods) {
    OnKeyUp(key, mods & Qt::KeypadModifier);
  });
  QObject::connect(&list, &plat::ReportList::contextMenuRequested, &list, [this](const QPoint& pos) {
    if (auto* frame = dynamic_cast<plat::FrameWindow*>(GetListCtrl().window()))
      frame->TrackContextMenu(menu::ListContext, pos);
  });
  RegisterCommands();
}

// The result is null without a document or with one of another type, which is why the handlers
// test it before use.
CReboundDoc* CCompListView::Doc() const { return dynamic_cast<CReboundDoc*>(GetDocument()); }

void CCompListView::RegisterCommands() {
  // The update handlers below take a copy of this lambda, since they run long after this method
  // has returned.
  auto compCount = [this] {
    CReboundDoc* d = Doc();
    return d ? d->m_File.CompCount() : 0;
  };
  OnCommand(cmd::ToggleValid, [this] { OnToggleValid(); });
  OnCommandUpdate(cmd::ToggleValid, [this](plat::CommandUi& ui) {
    CReboundDoc* d = Doc();
    const auto rows = GetListCtrl().GetSelectedRows();
    if (!d || rows.empty()) return;
    // With several rows selected, the last one decides the menu text.
    const int i = static_cast<int>(GetListCtrl().GetItemData(rows.back()));
    if (i < 0 || i >= d->m_File.CompCount()) return;
    // The text names the state the command will set, not the present one: a valid component offers
    // 无效构件.
    ui.SetText(d->m_File.m_Components[i].m_Valid == 1 ? "无效构件" : "有效构件");
  });
  OnCommand(cmd::DeleteComp, [this] { OnDeleteComp(); });
  // Deleting needs at least two components because one must remain; OnDeleteComp checks this again
  // together with the selection.
  OnCommandUpdate(cmd::DeleteComp, [compCount](plat::CommandUi& ui) { ui.Enable(compCount() > 1); });
  OnCommand(cmd::SaveSelected, [this] { OnSaveSelected(); });
  OnCommandUpdate(cmd::SaveSelected, [compCount](plat::CommandUi& ui) { ui.Enable(compCount() > 1); });
  OnCommand(cmd::RenameComp, [this] { OnRenameComp(); });
  OnCommandUpdate(cmd::RenameComp, [compCount](plat::CommandUi& ui) { ui.Enable(compCount() > 1); });
  OnCommand(cmd::RestoreData, [this] { OnRestoreData(); });
  OnCommandUpdate(cmd::RestoreData, [compCount](plat::CommandUi& ui) { ui.Enable(compCount() >= 1); });
}

// ---------------------------------------------------------------- filling

void CCompListView::OnInitialUpdate() {
  plat::ReportList& list = GetListCtrl();
  // The entry name and the four columns must be in place before RestoreColumnWidths is called.
  SetWidthsEntryName("H472LISTVIEW");
  list.DeleteAllItems();
  list.DeleteAllColumns();
  list.InsertColumn(0, "序号", 20);
  list.InsertColumn(1, "构件名称", 80);
  list.InsertColumn(2, "强度", 40);
  list.InsertColumn(3, "有效", 40);
  // This set of styles differs from the constructor's: it adds the check boxes and one-click
  // activation and leaves out header dragging.
  list.SetExtendedStyle(plat::liststyle::GridLines | plat::liststyle::CheckBoxes | plat::liststyle::FullRowSelect |
                        plat::liststyle::OneClickActivate);
  RestoreColumnWidths();
  // The arguments can be empty because OnUpdate ignores all three.
  OnUpdate(nullptr, 0, nullptr);
}

void CCompListView::OnUpdate(plat::View*, long, void*) {
  m_pDoc = Doc();
  if (!m_pDoc) return;
  m_pFile = &m_pDoc->m_File;
  m_pHeader = &m_pFile->m_Header;
  CommonInfo& h = *m_pHeader;
  plat::ReportList& list = GetListCtrl();

  // Row i stands for component i; its texts and its box come from the
  // component when the list shows them (RowText, the check source), so that
  // a refill asks nothing of the rows and costs the same for any number of
  // components. The counts of the header are recomputed from the components.
  const int n = m_pFile->CompCount();
  list.SetSourceRows(n);
  // With components of 10, 12 and 8 areas and the second one invalid, the totals become 30 areas,
  // 2 valid components and 18 valid areas.
  int areaTotal = 0, validComps = 0, validAreas = 0;
  for (int i = 0; i < n; ++i) {
    const CompData& c = m_pFile->m_Components[i];
    areaTotal += c.m_AreaCount;
    if (c.m_Valid == 1) {
      ++validComps;
      validAreas += c.m_AreaCount;
    }
  }
  h.m_AreaTotal = static_cast<std::int16_t>(areaTotal);
  h.m_ValidCompCount = static_cast<std::int16_t>(validComps);
  h.m_ValidAreaCount = static_cast<std::int16_t>(validAreas);

  // The rows are new: the current component's row alone is selected, and
  // the list shows it near the top (from the first row when it is one of
  // the first five).
  const int cur = m_pFile->m_CurrentComp;
  if (cur < 0 || cur >= n) {
    // A current index outside the file leaves no row selected and the scroll position as it is.
    list.ClearRowSelection();
    return;
  }
  SelectCurrentRow();
  // Five rows of context stay above the current one: index 12 puts row 7 at the top, index 3 puts
  // row 0 there.
  list.ScrollRowToTop(std::max(cur - 5, 0));
}

// The pointer leads into the component vector, so it must not be kept across an erase or
// insertion. An index outside the file gives null.
const CompData* CCompListView::Component(const plat::ListRow& row) const {
  const CReboundDoc* d = Doc();
  if (!d || row.data < 0 || row.data >= d->m_File.CompCount()) return nullptr;
  return &d->m_File.m_Components[static_cast<std::size_t>(row.data)];
}

QString CCompListView::RowText(const plat::ListRow& row, int col) const {
  const CompData* comp = Component(row);
  if (!comp) return {};
  const CompData& c = *comp;
  const int i = static_cast<int>(row.data);
  switch (col) {
    case 0: {
      QString number = QString::number(i + 1);
      // An unqualified component is marked by a star after its 1-based number: index 2 reads "3*".
      if (!c.m_Qualified) number += QLatin1Char('*');
      return number;
    }
    case 1: return QString::fromStdString(plat::GetFieldUtf8(c.m_Name));
    case 2: return QLatin1Char('C') + QString::number(c.m_DesignGrade);
    case 3: return c.m_Valid == 1 ? kValidText : kInvalidText;
    default: return {};
  }
}

// Uses the component index directly as the row number, so the rows must be in file order. m_pFile
// must already be set, otherwise nothing is selected.
void CCompListView::SelectCurrentRow() {
  plat::ReportList& list = GetListCtrl();
  const int cur = m_pFile ? m_pFile->m_CurrentComp : -1;
  if (cur < 0 || cur >= list.GetItemCount()) return;
  list.ClearRowSelection();
  list.SelectRow(cur);
  list.SetFocusRow(cur);
}

bool CCompListView::CheckEditPermission() {
  CReboundDoc* d = Doc();
  return d && views::CheckEditPermission(*d);
}

// Flips one component and adjusts the header counts by its share instead of recounting. With 5
// valid components and 40 valid areas, switching off one of 10 areas leaves 4 and 30. The caller
// checks the permission and sets the modified flag.
void CCompListView::ToggleRow(int row) {
  plat::ReportList& list = GetListCtrl();
  const int i = static_cast<int>(list.GetItemData(row));
  if (!m_pFile || i < 0 || i >= m_pFile->CompCount()) return;
  CompData& c = m_pFile->m_Components[i];
  CommonInfo& h = m_pFile->m_Header;
  if (c.m_Valid == 1) {
    c.m_Valid = 0;
    --h.m_ValidCompCount;
    h.m_ValidAreaCount = static_cast<std::int16_t>(h.m_ValidAreaCount - c.m_AreaCount);
  } else {
    c.m_Valid = 1;
    ++h.m_ValidCompCount;
    h.m_ValidAreaCount = static_cast<std::int16_t>(h.m_ValidAreaCount + c.m_AreaCount);
  }
  // The list holds no copy of the text or the box, so it has to be told that the row looks
  // different now.
  list.RowChanged(row);
}

// ---------------------------------------------------------------- events

void CCompListView::OnRowClicked(int row, bool onCheckBox) {
  CReboundDoc* d = Doc();
  if (!d) return;
  m_pFile = &d->m_File;
  plat::ReportList& list = GetListCtrl();
  if (!onCheckBox) {
    const auto sel = list.GetSelectedRows();
    // A click that leaves nothing selected brings the selection back to the current component.
    if (sel.empty()) {
      SelectCurrentRow();
      return;
    }
    // In a multiple selection the first selected row becomes current, which need not be the row
    // clicked.
    m_pFile->m_CurrentComp = static_cast<int>(list.GetItemData(sel.front()));
    d->UpdateAllViews(this);
    return;
  }
  // The box shows the component's validity: refused, it stays as it was.
  if (CheckEditPermission()) {
    // A click on the box acts on the clicked row alone and leaves the current component and the
    // selection out of it.
    ToggleRow(row);
    d->SetModifiedFlag(true);
  }
}

void CCompListView::OnRowDoubleClicked() {
  CReboundDoc* d = Doc();
  if (!d || !CheckEditPermission()) return;
  m_pFile = &d->m_File;
  // Every selected row is flipped, not just the one under the pointer.
  for (int row : GetListCtrl().GetSelectedRows()) ToggleRow(row);
  d->SetModifiedFlag(true);
  d->UpdateAllViews(this);
}

void CCompListView::OnKeyUp(int key, bool keypad) {
  CReboundDoc* d = Doc();
  if (!d) return;
  m_pFile = &d->m_File;
  plat::ReportList& list = GetListCtrl();
  // Keys are handled on release, when the list has already moved its selection, so the selected
  // row is the new current component.
  if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Space) {
    const auto sel = list.GetSelectedRows();
    if (sel.empty()) {
      SelectCurrentRow();
      return;
    }
    m_pFile->m_CurrentComp = static_cast<int>(list.GetItemData(sel.front()));
    if (key == Qt::Key_Space) {
      if (!CheckEditPermission()) return;
      // Space flips the first selected row, whereas a double click flips the whole selection.
      ToggleRow(sel.front());
      d->SetModifiedFlag(true);
    }
    // Passing this view as the sender tells the document where the change came from; the other
    // views need the new current component.
    d->UpdateAllViews(this);
  } else if (key == Qt::Key_Delete || (key == Qt::Key_Minus && keypad)) {
    OnDeleteComp();
  }
}

void CCompListView::OnHeaderClick(int col, int button, bool ctrl) {
  if (button != 0) return;
  CReboundDoc* d = Doc();
  if (!d || !CheckEditPermission()) return;
  CHTFile& file = d->m_File;
  // The number column does not sort: it sets the validity of all components at once. Any other
  // column sorts the components themselves, not just their display.
  if (col == 0) {
    const char* q = m_nNextValid == 1 ? "确实要将所有构件设为有效?" : "确实要将所有构件设为无效?";
    if (plat::MessageBox(q, Buttons::YesNo, Icon::Question) != Answer::Yes) return;
    file.SetAllValid(m_nNextValid);
    // The next click offers the opposite state. This is reached after a Yes, so a declined
    // question is asked again unchanged.
    m_nNextValid = m_nNextValid == 1 ? 0 : 1;
    d->SetModifiedFlag(true);
    d->UpdateAllViews(nullptr);
    return;
  }
  if (plat::MessageBox("是否确实要将所有构件重新排序?", Buttons::YesNo, Icon::Question) != Answer::Yes) return;
  // The base class must sort first: afterwards the rows stand in the new order while their data
  // still holds the old component indexes.
  CMultiColumnSortListView::OnHeaderClick(col, button, ctrl);
  // The components take the order of the rows.
  plat::ReportList& list = GetListCtrl();
  const int n = std::min(list.GetItemCount(), file.CompCount());
  // Copies are needed because writing in place would overwrite components not yet read. Rows
  // carrying 2, 0, 1 put old component 2 first, then 0, then 1.
  std::vector<CompData> copies;
  copies.reserve(n);
  for (int r = 0; r < n; ++r) copies.push_back(file.m_Components[list.GetItemData(r)]);
  for (int r = 0; r < n; ++r) file.m_Components[r] = copies[r];
  d->SetModifiedFlag(true);
  // The update refills the list, so that row i stands for component i again.
  d->UpdateAllViews(nullptr);
}

// ---------------------------------------------------------------- commands

void CCompListView::OnToggleValid() {
  CReboundDoc* d = Doc();
  if (!d || !CheckEditPermission()) return;
  m_pFile = &d->m_File;
  // Each selected component is flipped on its own, so a mixed selection is swapped and not made
  // uniform.
  for (int row : GetListCtrl().GetSelectedRows()) ToggleRow(row);
  d->SetModifiedFlag(true);
}

void CCompListView::OnDeleteComp() {
  CReboundDoc* d = Doc();
  if (!d || !CheckEditPermission()) return;
  CHTFile& file = d->m_File;
  plat::ReportList& list = GetListCtrl();
  const int n = file.CompCount();
  const auto sel = list.GetSelectedRows();
  if (n <= 1 || sel.empty()) return;
  // The file must keep at least one component, so selecting all of them is refused before the
  // question.
  if (static_cast<int>(sel.size()) >= n) {
    plat::MessageBox("不能删除全部构件，至少保留一个！", Buttons::Ok, Icon::Warning);
    return;
  }
  if (plat::MessageBox("是否确实要删除所选构件？", Buttons::YesNo, Icon::Question) != Answer::Yes) return;
  std::vector<int> indexes;
  for (int row : sel) indexes.push_back(static_cast<int>(list.GetItemData(row)));
  std::sort(indexes.begin(), indexes.end());
  // Duplicates must go before the header count is reduced by the size of this list, or the count
  // would drop too far.
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  file.m_Header.m_CompCount = static_cast<std::int16_t>(file.m_Header.m_CompCount - indexes.size());
  // Erasing from the highest index down keeps the remaining indexes right: for 1 and 4, erasing 1
  // first would move component 4 to place 3.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
    if (*it >= 0 && *it < static_cast<int>(file.m_Components.size())) file.m_Components.erase(file.m_Components.begin() + *it);
  // The lower bound of 0 keeps the range given to std::clamp in order, which it requires.
  const int last = std::max(file.CompCount() - 1, 0);
  // The current component moves back by one within the remaining ones: index 5 of six, with two
  // deleted, gives 3, and index 0 stays 0.
  file.m_CurrentComp = std::clamp(file.m_CurrentComp - 1, 0, last);
  d->SetModifiedFlag(true);
  d->UpdateAllViews(nullptr);
}

// Writes the selected components to a new file. The open document is only read, so no edit
// permission is asked and no modified flag is set.
void CCompListView::OnSaveSelected() {
  CReboundDoc* d = Doc();
  if (!d) return;
  const CHTFile& file = d->m_File;
  plat::ReportList& list = GetListCtrl();
  const auto sel = list.GetSelectedRows();
  if (file.CompCount() <= 1 || sel.empty()) return;
  plat::FileDialogRequest r;
  r.save = true;
  r.defaultExt = "HTD";
  r.filter = "回弹数据文件 (*.HTD)|*.HTD||";
  r.confirmOverwrite = true;
  auto chosen = plat::Prompts().ChooseFiles(r);
  // A cancelled dialog ends the command before anything is built.
  if (!chosen || chosen->empty()) return;

  std::vector<int> indexes;
  for (int row : sel) indexes.push_back(static_cast<int>(list.GetItemData(row)));
  // Sorting keeps the components in file order, whatever order the rows were selected in.
  std::sort(indexes.begin(), indexes.end());
  CHTFile out;
  // The header is taken over whole; its four counts still describe the full file and are replaced
  // below by those of the selection.
  out.m_Header = file.m_Header;
  int areas = 0, validComps = 0, validAreas = 0;
  for (int i : indexes) {
    if (i < 0 || i >= file.CompCount()) continue;
    const CompData& c = file.m_Components[i];
    out.m_Components.push_back(c);
    areas += c.m_AreaCount;
    if (c.m_Valid == 1) {
      ++validComps;
      validAreas += c.m_AreaCount;
    }
  }
  CommonInfo& h = out.m_Header;
  h.m_CompCount = static_cast<std::int16_t>(out.m_Components.size());
  h.m_AreaTotal = static_cast<std::int16_t>(areas);
  h.m_ValidCompCount = static_cast<std::int16_t>(validComps);
  h.m_ValidAreaCount = static_cast<std::int16_t>(validAreas);
  out.m_WriteVersion = 3;
  // A failed save is reported with its cause and goes no further, so the program carries on with
  // the document unchanged.
  try {
    out.Store(chosen->front());
  } catch (const std::exception& e) {
    plat::MessageBox(plat::FailureText("打开保存文件失败!", chosen->front(), e), Buttons::Ok, Icon::Warning);
  }
}

void CCompListView::OnRenameComp() {
  CReboundDoc* d = Doc();
  if (!d || !CheckEditPermission()) return;
  CHTFile& file = d->m_File;
  // One dialog for the whole run: the new name stays from one component to the next.
  CRenameCompDlg dlg;
  // The run starts at the current component, or at the first when there is none, and goes to the
  // end of the file. With index 3 of six current, the dialog appears for numbers 4, 5 and 6.
  for (int i = std::max(file.m_CurrentComp, 0); i < file.CompCount(); ++i) {
    CompData& c = file.m_Components[i];
    dlg.m_strLine = plat::Format("第%d个构件", i + 1);
    dlg.m_strOldName = views::FieldText(c.m_Code);
    // Cancelling ends the run, but names already accepted stay.
    if (dlg.DoModal() != plat::kIdOk) break;
    // The current component is moved before the views are updated, so the list follows the run.
    file.m_CurrentComp = i;
    // The dialog's UTF-8 text is converted because names are stored in the file as GBK.
    plat::SetField(c.m_Name, plat::Utf8ToGbk(dlg.m_strNewName));
    d->SetModifiedFlag(true);
    d->UpdateAllViews(nullptr);
  }
}

void CCompListView::OnRestoreData() {
  CReboundDoc* d = Doc();
  if (!d) return;
  CHTFile& file = d->m_File;
  plat::ReportList& list = GetListCtrl();
  const auto sel = list.GetSelectedRows();
  if (file.CompCount() < 1 || sel.empty()) return;
  // The permission is asked after the selection test, so an empty selection ends without a prompt.
  if (!CheckEditPermission()) return;
  if (plat::MessageBox("是否确实将所选构件的回弹数据恢复成原始数据？", Buttons::YesNo, Icon::Question) != Answer::Yes)
    return;
  std::vector<int> indexes;
  for (int row : sel) indexes.push_back(static_cast<int>(list.GetItemData(row)));
  std::sort(indexes.rbegin(), indexes.rend());
  for (int i : indexes)
    if (i >= 0 && i < file.CompCount()) file.m_Components[i].RestoreOriginal();
  // Calculating once after the loop covers all the restored components together.
  d->Calculate();
}

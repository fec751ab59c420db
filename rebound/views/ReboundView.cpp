/*
 * Shows the test areas of the document's current component in a grid and writes what is typed back
 * into the records. OnUpdate refreshes the cached document pointers, builds the grid on first use
 * and calls Fill. Edits go the other way: OnGridNotify passes a finished one to StoreCell, which
 * changes the record and recalculates, and the update of all views then brings the results back to
 * the grid. OnReboundInput does the same with a dialog in place of a cell; it uses m_pFile, so an
 * update must have come before it.
 */
#include "ReboundView.h"

#include "HTFile.h"
#include "ReboundDoc.h"
#include "ReboundInputDlg.h"
#include "ReceiveDataDlg.h"
#include "RebUtil.h"
#include "Resource.h"
#include "ViewResource.h"
#include "ViewText.h"
#include "text/CFormat.h"
#include "ui/Frame.h"
#include "ui/Prompts.h"

namespace {
// Column 0 is the area's label, 1 to 16 its readings, 17 the carbonation depth, 18 to 23 read-only
// values and 24 the core strength.
constexpr int kCols = 25;
const QColor kWhite(255, 255, 255);
const QColor kLowest(255, 0, 0);
const QColor kHighest(255, 255, 0);
}  // namespace

CReboundView::CReboundView()
    : pane_(new views::GridPane), notices_(std::make_unique<plat::QtMessageWindow>()) {
  notices_->On(kReceivedFileMessage, [this](plat::WindowMessage& m) {
    OnReceivedFile(std::string(m.data.begin(), m.data.end()));
  });
  // Made without a parent; ShowReceiveDialog gives it one later. It posts to notices_, which must
  // therefore outlive it.
  receive_ = new CReceiveDataDlg(notices_.get());
  pane_->onContextMenu = [this](const QPoint& pos) {
    if (auto* frame = dynamic_cast<plat::FrameWindow*>(pane_->window())) frame->TrackContextMenu(menu::GridContext, pos);
  };
  OnCommand(cmd::ReboundInput, [this] { OnReboundInput(); });
  // The grid's own commands come first.
  OnCommand(cmd::EditCopy, [this] { if (grid_) grid_->Copy(); });
  OnCommand(cmd::EditCut, [this] { if (grid_) grid_->Cut(); });
  OnCommand(cmd::EditPaste, [this] { if (grid_) grid_->Paste(); });
  OnCommand(cmd::FilePrint, [this] { OnFilePrint(); });
  OnCommand(cmd::FilePrintPreview, [this] { OnFilePrintPreview(); });
  OnCommand(cmd::PrintSettings, [this] { OnPrintSetup(); });
  OnCommand(cmd::FilePrintSetup, [this] { OnPrintSetup(); });
}

CReboundView::~CReboundView() {
  // Deleted in the body, before the members go, because the dialog keeps a plain pointer to
  // notices_. A widget that its Qt parent has already destroyed reads as null through its
  // QPointer, and the delete then does nothing.
  delete receive_;
  delete pane_;
}

QWidget* CReboundView::Widget() { return pane_; }

CReboundDoc* CReboundView::Doc() const { return dynamic_cast<CReboundDoc*>(GetDocument()); }

void CReboundView::OnUpdate(plat::View*, long, void*) {
  m_pDoc = Doc();
  if (!m_pDoc) return;
  m_pFile = &m_pDoc->m_File;
  m_pHeader = &m_pFile->m_Header;
  m_pComp = m_pDoc->CurrentComponent();
  m_bShowOutliers = m_pDoc->m_bShowOutliers;
  if (!grid_) {
    grid_ = new plat::GridCtrl;
    grid_->setObjectName(QStringLiteral("grid%1").arg(kReboundGridId));
    grid_->EnableDragAndDrop(true);
    // What the editable cells take: a reading of at most two digits ("--" or
    // nothing: no reading), a depth ("--": not measured; its range follows
    // the component, see Fill), a core strength of one decimal no larger than
    // any curve's strengths reach (0: no core).
    const plat::GridInput reading =
        plat::GridInput::Digits(2, {QStringLiteral("--")}, QStringLiteral("回弹值只能是不超过两位的整数！"));
    for (int c = 1; c <= 16; ++c) grid_->SetColumnInput(c, reading);
    // Set once here, whereas the depth limit depends on the component and is set again by Fill.
    const float core = HighestStrengthBound();
    grid_->SetColumnInput(24, plat::GridInput::Number({}, QStringLiteral("芯样强度只能是0.0到%1 MPa之间、至多一位小数的数字！")
                                                              .arg(core, 0, 'f', 1))
                                  .Within(0, core, 1));
    QObject::connect(grid_, &plat::GridCtrl::notify, grid_,
                     [this](const plat::GridNotification& n) { OnGridNotify(n); });
    pane_->SetGrid(grid_);
  }
  // Read again on each update, so unlocking the document reaches the grid with the next one.
  grid_->SetEditable(m_pDoc->m_bEditAllowed == 1);
  Fill();
}

void CReboundView::Fill() {
  plat::GridCtrl& g = *grid_;
  // The smaller of the stored count and the vector's size, so that no row reads past the records:
  // a count of 12 with 10 elements gives 10 rows. Without a component only the header row is asked
  // for.
  const int areas = m_pComp ? std::min<int>(m_pComp->m_AreaCount, static_cast<int>(m_pComp->m_Areas.size())) : 0;
  if (!views::SizeAreaGrid(g, areas + 1, kCols)) return;
  views::SetAreaHeader(g, kCols);
  // The depths the component keeps: a deeper one would show as not measured.
  const float limit = m_pComp ? m_pFile->CarbonationLimit(*m_pComp) : 0.0f;
  g.SetColumnInput(17, views::DepthInput(limit));
  float low = 0, high = 0;
  views::CurveRange(*m_pHeader, low, high);
  for (int r = 1; r <= areas; ++r) {
    TestAreaData& a = m_pComp->m_Areas[r - 1];
    if (m_bShowOutliers) a.MarkExtremes();
    views::SetAreaRowFormat(g, r, kCols);
    g.SetItemText(r, 0, plat::Format("%d区", r));
    for (int n = 1; n <= 16; ++n) {
      g.SetItemText(r, n, views::ReadingText(a.m_Readings[n - 1]));
      // White is written as well, so colours from an earlier fill vanish once the outliers are no
      // longer shown.
      QColor bk = kWhite;
      if (m_bShowOutliers) {
        const int mark = a.IsExtreme(static_cast<std::int16_t>(n - 1));
        if (mark == 1) bk = kLowest;
        else if (mark == 2) bk = kHighest;
      }
      g.SetItemBkColour(r, n, bk);
    }
    views::SetComputedCells(g, r, a, limit, low, high);
    g.SetItemText(r, 23, views::MarkStrength(a.m_FinalStrength, low, high));
    g.SetItemText(r, 24, plat::Format("%.1f", static_cast<double>(a.m_CoreStrength)));
    for (int c = 1; c < kCols; ++c) g.SetItemState(r, c, c >= 18 && c <= 23 ? plat::gridstate::ReadOnly : 0u);
  }
  g.AutoSize();
}

void CReboundView::OnGridNotify(const plat::GridNotification& n) {
  CReboundDoc* d = Doc();
  if (!d || !grid_) return;
  if (d->m_bEditAllowed != 1 && n.code == plat::GridEvent::Click) {
    if (plat::MessageBox("是否要修改数据？", plat::Buttons::YesNo, plat::Icon::Question) == plat::Answer::Yes)
      d->OnPermission();
  }
  // Tested afresh, because OnPermission may have unlocked the data during this very click.
  if (d->m_bEditAllowed != 1) return;
  if (n.row <= 0) return;
  // Only a finished edit stores the cell; a click leaves the data alone.
  if (n.code == plat::GridEvent::EndEdit && grid_->IsCellEditing(n.row, n.col)) StoreCell(n.row, n.col, n.text);
  // Also reached by a click on a data row that has just unlocked the data, so that OnUpdate can
  // make the grid editable.
  d->UpdateAllViews(nullptr);
}

// Row 3, column 5 lands in m_Areas[2].m_Readings[4], as row 0 is the header and column 0 the
// label.
void CReboundView::StoreCell(int row, int col, const std::string& text) {
  CReboundDoc* d = Doc();
  CompData* c = d ? d->CurrentComponent() : nullptr;
  if (!c || row < 1 || row > static_cast<int>(c->m_Areas.size())) return;
  // The grid hands over only text its column input accepts.
  TestAreaData& a = c->m_Areas[row - 1];
  if (col >= 1 && col <= 16) {
    a.m_Readings[col - 1] = static_cast<std::int16_t>(plat::ParseInt(text));  // "--" and "" give 0
  } else if (col == 17) {
    // One depth for this area and every area whose row holds a selected cell.
    const float depth = views::DepthOfText(text);
    // The edited row is set on its own since it need not be selected: an edit in row 2 with rows 4
    // and 5 selected changes areas 1, 3 and 4 of the vector.
    a.m_Carbonation = depth;
    for (int r : grid_->GetSelectedRows())
      if (r >= 1 && r <= static_cast<int>(c->m_Areas.size())) c->m_Areas[r - 1].m_Carbonation = depth;
  } else if (col == 24) {
    a.m_CoreStrength = static_cast<float>(plat::ParseDouble(text));
  } else {
    // The other columns store nothing, so the recalculation and the modified flag are skipped too.
    return;
  }
  d->Calculate();
  d->SetModifiedFlag(true);
}

void CReboundView::OnReboundInput() {
  CReboundDoc* d = Doc();
  if (!d) return;
  if (d->m_bEditAllowed != 1) {
    if (plat::MessageBox("是否要修改数据？", plat::Buttons::YesNo, plat::Icon::Question) == plat::Answer::Yes)
      d->OnPermission();
    if (d->m_bEditAllowed != 1) return;
  }
  const plat::CellId focus = grid_ ? grid_->GetFocusCell() : plat::CellId{};
  // The run starts at the focused row, row 3 being index 2, or at the first area when no data row
  // has the focus.
  int area = focus.row >= 1 ? focus.row - 1 : 0;
  // One dialog for the run: its boxes and middle value carry over.
  CReboundInputDlg dlg;
  for (;;) {
    CompData* c = d->CurrentComponent();
    if (!c || area < 0 || area >= static_cast<int>(c->m_Areas.size())) break;
    dlg.m_strTitle = plat::Format("第%d个测区的回弹值", area + 1);
    std::copy(std::begin(c->m_Areas[area].m_Readings), std::end(c->m_Areas[area].m_Readings), dlg.m_Readings);
    dlg.m_fCarbonation = c->m_Areas[area].m_Carbonation;
    dlg.m_fCarbonationLimit = m_pFile->CarbonationLimit(*c);
    // Leaving with anything but OK ends the run; the areas confirmed before are already stored.
    if (dlg.DoModal() != plat::kIdOk) break;
    // Looked up again because events are handled while the modal dialog is open, and the current
    // component or its areas may have changed meanwhile.
    c = d->CurrentComponent();
    if (!c || area >= static_cast<int>(c->m_Areas.size())) break;
    TestAreaData& a = c->m_Areas[area];
    std::copy(std::begin(dlg.m_Readings), std::end(dlg.m_Readings), a.m_Readings);
    a.m_Carbonation = dlg.m_fCarbonation;
    // recomputed as after an edit in the grid
    d->Calculate();
    d->UpdateAllViews(nullptr);
    d->SetModifiedFlag(true);
    // With 10 areas, confirming index 9 ends the run or, with m_bAutoAdd set, appends an area and
    // goes on to index 10. The reference a must not be used after AddTestArea, since a growing
    // vector may move its elements.
    if (area >= c->m_AreaCount - 1) {
      if (!dlg.m_bAutoAdd) break;
      c->AddTestArea();
    }
    ++area;
  }
}

CReceiveDataDlg* CReboundView::ReceiveDialog() const { return receive_; }

void CReboundView::ShowReceiveDialog() {
  if (!receive_) return;
  // Passing the window flags along keeps the dialog a separate window; setParent with the parent
  // alone would turn it into a child embedded in the frame.
  if (!receive_->parentWidget() && pane_ && pane_->window() != pane_)
    receive_->setParent(pane_->window(), receive_->windowFlags());
  receive_->ShowWindow();
}

int CReboundView::OnReceivedFile(const std::string& path) {
  CReboundDoc* d = Doc();
  return d ? d->ImportReceivedFile(path) : 0;
}

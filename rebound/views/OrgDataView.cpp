/*
 * Fills a read-only grid with the current component's original readings, one row per test area,
 * and greys those whose edited value differs. The grid is created by the first update that finds a
 * current component and is reused by later ones; until then the copy command does nothing. The
 * carbonation limit and the curve's strength range are worked out once and used for all rows.
 */
#include "OrgDataView.h"

#include "HTFile.h"
#include "ReboundDoc.h"
#include "Resource.h"
#include "ViewResource.h"
#include "ViewText.h"
#include "text/CFormat.h"

namespace {
constexpr int kCols = 24;
const QColor kWhite(255, 255, 255);
const QColor kChanged(128, 128, 128);
}  // namespace

COrgDataView::COrgDataView() : pane_(new views::GridPane) {
  // Commands go to the grid first: it copies its selected cells.
  OnCommand(cmd::EditCopy, [this] { if (grid_) grid_->Copy(); });
}

// A QPointer turns null when Qt destroys its object, so a pane already deleted by its parent is
// not deleted twice.
COrgDataView::~COrgDataView() { delete pane_; }

QWidget* COrgDataView::Widget() { return pane_; }

void COrgDataView::OnUpdate(plat::View*, long, void*) {
  auto* doc = dynamic_cast<CReboundDoc*>(GetDocument());
  if (!doc || doc->m_File.m_CurrentComp < 0) return;
  if (!grid_) {
    grid_ = new plat::GridCtrl;
    grid_->setObjectName(QStringLiteral("grid%1").arg(kOrgGridId));
    grid_->SetEditable(false);
    grid_->EnableDragAndDrop(false);
    grid_->EnableTitleTips(false);
    pane_->SetGrid(grid_);
  }
  plat::GridCtrl& g = *grid_;
  const CompData* c = doc->CurrentComponent();
  // Without original readings only the header row stays.
  const int areas = c && c->m_HasOriginal
                        ? std::min<int>(c->m_OrigAreaCount, static_cast<int>(c->m_OrigAreas.size()))
                        : 0;
  if (!views::SizeAreaGrid(g, areas + 1, kCols)) return;
  views::SetAreaHeader(g, kCols);
  if (areas == 0) {
    // The header row alone, its columns as narrow as their titles.
    g.AutoSize();
    return;
  }
  const CommonInfo& h = doc->m_File.m_Header;
  const float limit = doc->m_File.CarbonationLimit(*c);
  float low = 0, high = 0;
  views::CurveRange(h, low, high);
  // An original area with no edited counterpart is not compared and stays white: with 10 original
  // and 8 edited areas, rows 9 and 10 are never grey.
  const int current = std::min<int>(c->m_AreaCount, static_cast<int>(c->m_Areas.size()));
  // Row 0 is the header, so area r sits in row r and at index r - 1.
  for (int r = 1; r <= areas; ++r) {
    const TestAreaData& a = c->m_OrigAreas[r - 1];
    views::SetAreaRowFormat(g, r, kCols);
    g.SetItemText(r, 0, plat::Format("%d区", r));
    for (int n = 1; n <= 16; ++n) {
      g.SetItemText(r, n, views::ReadingText(a.m_Readings[n - 1]));
      const bool changed = r - 1 < current && c->m_Areas[r - 1].m_Readings[n - 1] != a.m_Readings[n - 1];
      g.SetItemBkColour(r, n, changed ? kChanged : kWhite);
    }
    views::SetComputedCells(g, r, a, limit, low, high);
    g.SetItemText(r, 23, views::MarkStrength(a.m_AreaStrength, low, high));
  }
  g.AutoSize();
}

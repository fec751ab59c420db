/*
 * Formats and fills the cells common to the test-area grids, converts carbonation depths between
 * text and stored value, and provides the pane around a grid. Columns 1 to 16 hold readings and
 * the computed columns start at 17, an offset that the header titles and SetComputedCells must
 * share.
 */
#include "AreaGrid.h"

#include <QContextMenuEvent>
#include <QVBoxLayout>

#include "RebUtil.h"
#include "ViewText.h"
#include "text/CFormat.h"
#include "ui/Prompts.h"

namespace views {
namespace {
constexpr const char* kTitles[] = {"碳化\n(mm)", "平均\n回弹", "角度\n修正", "面\n修正",
                                   "换算\n强度", "泵送\n修正", "修正后\n强度", "芯样\n强度"};
}

void SetAreaHeader(plat::GridCtrl& grid, int cols) {
  using namespace plat::gridfmt;
  for (int c = 0; c < cols; ++c) {
    // Columns 0 to 16 show their own number and column 17 takes kTitles[0]. With eight titles,
    // cols must not exceed 25.
    grid.SetItemText(0, c, c <= 16 ? plat::Format("%2d", c) : std::string(kTitles[c - 17]));
    grid.SetItemFormat(0, c, Center | VCenter | WordBreak | EndEllipsis);
  }
}

void SetAreaRowFormat(plat::GridCtrl& grid, int row, int cols) {
  using namespace plat::gridfmt;
  grid.SetItemFormat(row, 0, Right | VCenter | SingleLine | EndEllipsis);
  for (int c = 1; c < cols; ++c) grid.SetItemFormat(row, c, Center | VCenter | SingleLine | EndEllipsis);
}

plat::GridInput DepthInput(float limit) {
  return plat::GridInput::Number({QStringLiteral("--")}, QStringLiteral("碳化深度只能是0.0到%1 mm之间的数字，未测量时为--！")
                                                             .arg(limit, 0, 'f', 1))
      .Within(0, limit);
}

float DepthOfText(const std::string& text) {
  if (text == "--") return -1.0f;
  // Doubling, rounding to a whole number and halving gives steps of 0.5: 2.3 becomes 4.6, then 5,
  // then 2.5.
  return RoundDecimal(static_cast<float>(plat::ParseDouble(text)) * 2, 0) / 2;
}

bool SizeAreaGrid(plat::GridCtrl& grid, int rows, int cols) {
  // The calls stop at the first one that fails, so the grid may be left partly sized when false is
  // returned.
  if (grid.SetFixedRowCount(1) && grid.SetFixedColumnCount(1) && grid.SetColumnCount(cols) && grid.SetRowCount(rows))
    return true;
  plat::MessageBox("内存不足。", plat::Buttons::Ok, plat::Icon::Error);
  return false;
}

GridPane::GridPane() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

// Adding the grid to the layout makes the pane its Qt parent, which then deletes it.
void GridPane::SetGrid(plat::GridCtrl* grid) { layout()->addWidget(grid); }

void GridPane::contextMenuEvent(QContextMenuEvent* e) {
  // The test is needed because calling an empty std::function throws.
  if (onContextMenu) onContextMenu(e->globalPos());
}

// Columns 23 and 24, the corrected and the core strength, are not written here and remain the
// caller's task.
void SetComputedCells(plat::GridCtrl& g, int r, const TestAreaData& a, float limit, float low, float high) {
  g.SetItemText(r, 17, CarbonationText(a.m_Carbonation, limit));
  g.SetItemText(r, 18, plat::Format("%.1f", static_cast<double>(a.m_MeanRebound)));
  g.SetItemText(r, 19, plat::Format("%.1f", static_cast<double>(a.m_AngleCorrection)));
  g.SetItemText(r, 20, plat::Format("%.1f", static_cast<double>(a.m_FaceCorrection)));
  g.SetItemText(r, 21, MarkStrength(a.m_ConvertedStrength, low, high));
  g.SetItemText(r, 22, plat::Format("%.1f", static_cast<double>(a.m_PumpedCorrection)));
}

}  // namespace views

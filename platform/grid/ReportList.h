// A report-style list: columns with titles and widths, rows of texts with a
// check box and an item value each, several selected rows, sort arrows on the
// header and the header's clicks, and the clicks, double-clicks, key releases
// and context-menu requests of the rows. A whole list is replaced in one step
// (SetRows), which keeps the selection of the rows that remain, so that large
// lists refill quickly; a list whose texts come from a source (SetTextSource)
// holds only each row's check box and value, and asks for the texts of the
// rows it shows. A list whose boxes come from a source as well (SetCheckSource)
// can hold rows that stand for the source's items by their place
// (SetSourceRows): refilling such a list asks nothing of any row, so that it
// costs the same for any number of rows, and only the rows shown are asked
// for their texts and boxes.
#pragma once
#include <QHeaderView>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plat {

enum class SortArrow { None, Up, Down };

struct ListRow {
  std::vector<QString> texts;
  bool checked = false;
  std::intptr_t data = 0;
};

// Extended styles of the list.
namespace liststyle {
inline constexpr unsigned GridLines = 1u << 0;
inline constexpr unsigned CheckBoxes = 1u << 1;
inline constexpr unsigned FullRowSelect = 1u << 2;
inline constexpr unsigned HeaderDragDrop = 1u << 3;
inline constexpr unsigned OneClickActivate = 1u << 4;
inline constexpr unsigned ShowSelAlways = 1u << 5;
inline constexpr unsigned SingleSel = 1u << 6;
}  // namespace liststyle

class ReportModel;

// The header of a ReportList: each column may show an arrow; clicks report
// the keyboard modifiers that were down.
class SortArrowHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit SortArrowHeader(QWidget* parent = nullptr);
  void SetArrow(int col, SortArrow arrow);
  SortArrow Arrow(int col) const;
  void ClearArrows();
  Qt::KeyboardModifiers ClickModifiers() const { return clickMods_; }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::map<int, SortArrow> arrows_;
  Qt::KeyboardModifiers clickMods_;
};

class ReportList : public QTableView {
  Q_OBJECT
 public:
  explicit ReportList(QWidget* parent = nullptr);
  ~ReportList() override;

  void SetExtendedStyle(unsigned styles);
  unsigned GetExtendedStyle() const { return style_; }

  // ---- columns
  int InsertColumn(int col, const std::string& title, int width, Qt::Alignment align = Qt::AlignLeft);
  void DeleteAllColumns();
  int GetColumnCount() const;
  std::string GetColumnTitle(int col) const;
  void SetColumnWidth(int col, int width);
  int GetColumnWidth(int col) const;
  // Sizes the column to its contents and its title, then sets `width`.
  void FitColumnWidth(int col, int width);

  // ---- rows (UTF-8 texts)
  void DeleteAllItems();
  int GetItemCount() const;
  int InsertItem(int row, const std::string& text);
  void SetItemText(int row, int col, const std::string& text);
  std::string GetItemText(int row, int col) const;
  void SetItemData(int row, std::intptr_t data);
  std::intptr_t GetItemData(int row) const;
  void SetCheck(int row, bool checked);
  bool GetCheck(int row) const;
  // Replaces every row; rows that remain keep their selection.
  void SetRows(std::vector<ListRow> rows);
  // The same, the rows set up in place by `fill` (each starts empty), so that
  // a list refilled again and again keeps its storage.
  void FillRows(int count, const std::function<void(int row, ListRow& r)>& fill);
  // Where the texts a row does not hold come from: the text of column `col`
  // of a row, asked whenever it is shown or read. A text set by SetItemText
  // or given with the row wins.
  using TextSource = std::function<QString(const ListRow& row, int col)>;
  void SetTextSource(TextSource source);
  // Where the boxes come from: whether a row's box is ticked, asked whenever
  // it is shown or read. Such a list keeps no box of its own: SetCheck does
  // nothing, and a click on a box only reports it (rowClicked), for the
  // source to change.
  using CheckSource = std::function<bool(const ListRow& row)>;
  void SetCheckSource(CheckSource source);
  // Makes the list `count` rows that stand for the items 0 .. count-1 of the
  // sources: row i holds no texts and no box, and its value is i. Rows that
  // remain keep their selection. When the rows already are such rows (nothing
  // set on them, no sort since), only the count changes and the rows shown
  // are drawn again.
  void SetSourceRows(int count);
  // The sources' texts or box of a row changed: the row is drawn again.
  void RowChanged(int row);
  const ListRow& Row(int row) const;
  // Stable sort of the rows; selection and focus follow them.
  void SortRows(const std::function<bool(const ListRow&, const ListRow&)>& less);

  // ---- selection
  std::vector<int> GetSelectedRows() const;  // ascending
  int GetSelectedCount() const;
  int GetFirstSelected() const;  // -1 when none
  void SelectRow(int row, bool on = true);
  void ClearRowSelection();
  void SetFocusRow(int row);
  int GetFocusRow() const;
  // Scrolls so that `row` is the top row.
  void ScrollRowToTop(int row);

  // ---- header
  SortArrowHeader* Header() const { return header_; }
  void SetSortArrow(int col, SortArrow arrow) { header_->SetArrow(col, arrow); }
  SortArrow GetSortArrow(int col) const { return header_->Arrow(col); }
  void ClearSortArrows() { header_->ClearArrows(); }

  // ---- hit testing
  // The row at a point of the viewport (-1 when none) and whether the point
  // lies on the row's check box.
  int HitTest(const QPoint& viewportPos, bool* onCheckBox = nullptr) const;
  QRect CheckBoxRect(int row) const;  // viewport coordinates

 signals:
  void rowClicked(int row, bool onCheckBox);  // row -1: not on a row
  void rowDoubleClicked(int row);
  void headerClicked(int col, int button, bool ctrl);
  void keyReleased(int key, Qt::KeyboardModifiers modifiers);
  void contextMenuRequested(const QPoint& globalPos);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  ReportModel* model_;
  SortArrowHeader* header_;
  unsigned style_ = 0;
  // Whether a left press or double-click lies on a row's check box.
  bool OnCheckBox(QMouseEvent* e) const;

  // The release that ends a double-click is no click of its own.
  bool afterDoubleClick_ = false;
  // The button went down on a check box: the release does not select.
  bool pressOnBox_ = false;
};

}  // namespace plat

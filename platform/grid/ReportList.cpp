/*
 * Shows rows of texts in columns, with optional check boxes and sort arrows, and reports clicks,
 * double-clicks and keys as signals. ReportList checks positions and passes the work to a
 * ReportModel, which holds titles, alignments and rows and tells the view what changed. A text or
 * check state comes from the row itself or from a callback set as source. The mouse handlers share
 * two flags, pressOnBox_ and afterDoubleClick_, that carry what a press or double-click meant over
 * to the release following it.
 */
#include "grid/ReportList.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>
#include <numeric>
#include <utility>

namespace plat {

// The table behind a ReportList. titles and aligns run in parallel, one entry per column, while
// the texts of a row may be fewer than the columns. Code that writes to a row directly must also
// clear `plain`, or a later SourceRows would keep that row as it is.
class ReportModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  std::vector<QString> titles;
  std::vector<Qt::Alignment> aligns;
  std::vector<ListRow> rows;
  bool checkBoxes = false;
  ReportList::TextSource source;
  ReportList::CheckSource checkSource;
  // Every row stands for the item of its place: no texts, no box, value = place.
  bool plain = true;

  // A stored text wins over the source unless it is null. An empty text that is not null counts as
  // stored and leaves the cell blank.
  QString Text(const ListRow& r, int col) const {
    if (col < static_cast<int>(r.texts.size()) && !r.texts[col].isNull()) return r.texts[col];
    return source && col >= 0 && col < static_cast<int>(titles.size()) ? source(r, col) : QString();
  }
  // A check source replaces the stored flags altogether; they are not consulted while it is set.
  bool Checked(const ListRow& r) const { return checkSource ? checkSource(r) : r.checked; }

  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : static_cast<int>(rows.size()); }
  int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : static_cast<int>(titles.size()); }

  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid() || i.row() >= static_cast<int>(rows.size())) return {};
    const ListRow& r = rows[i.row()];
    switch (role) {
      case Qt::DisplayRole: return Text(r, i.column());
      case Qt::CheckStateRole:
        if (checkBoxes && i.column() == 0) return Checked(r) ? Qt::Checked : Qt::Unchecked;
        return {};
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(aligns[i.column()] | Qt::AlignVCenter);
      default: return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || section < 0 || section >= static_cast<int>(titles.size())) return {};
    if (role == Qt::DisplayRole) return titles[section];
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(aligns[section] | Qt::AlignVCenter);
    return {};
  }
  // Without Qt::ItemIsUserCheckable the delegate leaves the check boxes alone; they are turned in
  // ReportList's mouse handlers.
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  // Without columns there is no valid index to report.
  void RowChanged(int row) {
    if (!titles.empty()) emit dataChanged(index(row, 0), index(row, static_cast<int>(titles.size()) - 1));
  }
  void InsertColumn(int col, const QString& title, Qt::Alignment align) {
    col = std::clamp(col, 0, static_cast<int>(titles.size()));
    beginInsertColumns({}, col, col);
    titles.insert(titles.begin() + col, title);
    aligns.insert(aligns.begin() + col, align);
    // Keeps the texts under their old titles: {a, b} with a column inserted at 1 becomes {a, null,
    // b}, and the null is looked up in the source. A row with fewer than `col` texts has nothing
    // to shift.
    for (ListRow& r : rows)
      if (static_cast<int>(r.texts.size()) >= col) r.texts.insert(r.texts.begin() + col, QString());
    endInsertColumns();
  }
  void InsertRow(int row, ListRow r) {
    beginInsertRows({}, row, row);
    rows.insert(rows.begin() + row, std::move(r));
    plain = false;
    endInsertRows();
  }
  void RemoveColumns() {
    if (titles.empty()) return;
    beginRemoveColumns({}, 0, static_cast<int>(titles.size()) - 1);
    titles.clear();
    aligns.clear();
    // The rows stay, with their data and check flags, but their texts go, or they would turn up
    // under columns added later.
    for (ListRow& r : rows) r.texts.clear();
    endRemoveColumns();
  }
  // Replaces the rows by `count` rows that `change` puts in place, telling the
  // views which rows came, went or changed.
  template <class F> void ReplaceRows(int count, F&& change) {
    // `change` must leave exactly `count` rows, since that is what the views have been told. Going
    // from 5 to 8 rows announces rows 5 to 7 as inserted and then rows 0 to 4 as changed. No reset
    // is sent, so the selection is not dropped as a whole.
    const int had = static_cast<int>(rows.size());
    if (count > had) {
      beginInsertRows({}, had, count - 1);
      change();
      endInsertRows();
    } else if (count < had) {
      beginRemoveRows({}, count, had - 1);
      change();
      endRemoveRows();
    } else {
      change();
    }
    const int same = std::min(had, count);
    if (same > 0 && !titles.empty()) emit dataChanged(index(0, 0), index(same - 1, static_cast<int>(titles.size()) - 1));
  }
  void SetRows(std::vector<ListRow> now) {
    ReplaceRows(static_cast<int>(now.size()), [&] {
      rows = std::move(now);
      plain = rows.empty();
    });
  }
  // Rows already there are reused, so each is blanked before `fill` sees it. `fill` gets a
  // reference into `rows` in the middle of the replacement and must not add or remove rows itself.
  void FillRows(int count, const std::function<void(int, ListRow&)>& fill) {
    count = std::max(count, 0);
    ReplaceRows(count, [&] {
      rows.resize(count);
      for (int i = 0; i < count; ++i) {
        ListRow& r = rows[i];
        r.texts.clear();
        r.checked = false;
        r.data = 0;
        fill(i, r);
      }
      plain = count == 0;
    });
  }
  void SourceRows(int count) {
    count = std::max(count, 0);
    ReplaceRows(count, [&] {
      // Plain rows already hold their own place as data, so only added ones need setting up:
      // growing from 1000 to 1002 touches rows 1000 and 1001. After any other filling, `from` is 0
      // and each row is reset.
      const int from = plain ? std::min(count, static_cast<int>(rows.size())) : 0;
      rows.resize(count);
      for (int i = from; i < count; ++i) {
        ListRow& r = rows[i];
        r.texts.clear();
        r.checked = false;
        r.data = i;
      }
      plain = true;
    });
  }
  // Sorts row numbers first and moves the rows afterwards, so `less` sees complete rows
  // throughout. Rows that compare equal keep their order, which lets a sort by one column refine
  // an earlier sort by another.
  void Sort(const std::function<bool(const ListRow&, const ListRow&)>& less) {
    const int n = static_cast<int>(rows.size());
    if (n < 2) return;
    emit layoutAboutToBeChanged();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(rows[a], rows[b]); });
    std::vector<ListRow> sorted;
    sorted.reserve(n);
    // newPos is the inverse of order: with order {2, 0, 1}, old row 2 comes first and newPos is
    // {1, 2, 0}.
    std::vector<int> newPos(n);
    for (int i = 0; i < n; ++i) {
      sorted.push_back(std::move(rows[order[i]]));
      newPos[order[i]] = i;
    }
    rows = std::move(sorted);
    plain = false;
    // Read only after layoutAboutToBeChanged, because views and selection models may create
    // persistent indexes in answer to it. Moving these indexes along keeps the selection and the
    // focus on the same items rather than the same places.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from) to.append(index(newPos[i.row()], i.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged();
  }
};

// ---------------------------------------------------------------- header

SortArrowHeader::SortArrowHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // A QHeaderView made by hand is not clickable by default and would not emit sectionClicked.
  setSectionsClickable(true);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// None removes the entry, so the map holds just the columns that show an arrow. Setting one column
// leaves the arrows of others in place.
void SortArrowHeader::SetArrow(int col, SortArrow arrow) {
  if (arrow == SortArrow::None) arrows_.erase(col);
  else arrows_[col] = arrow;
  viewport()->update();
}

SortArrow SortArrowHeader::Arrow(int col) const {
  auto it = arrows_.find(col);
  return it == arrows_.end() ? SortArrow::None : it->second;
}

void SortArrowHeader::ClearArrows() {
  arrows_.clear();
  viewport()->update();
}

void SortArrowHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  // The base class may leave the painter with another pen, font or clipping; the arrow is drawn
  // from the saved state.
  painter->save();
  QHeaderView::paintSection(painter, rect, logicalIndex);
  painter->restore();
  const SortArrow a = Arrow(logicalIndex);
  // Arrows belong to the logical column and so move with a dragged section. A section under 20
  // pixels has no room for one.
  if (a == SortArrow::None || rect.width() < 20) return;
  // A 9 x 9 triangle at the right end of the section.
  const int x = rect.right() - 14, y = rect.center().y() - 4;
  QPainterPath p;
  if (a == SortArrow::Down) {
    p.moveTo(x, y + 1);
    p.lineTo(x + 8, y + 1);
    p.lineTo(x + 4, y + 7);
  } else {
    p.moveTo(x, y + 7);
    p.lineTo(x + 8, y + 7);
    p.lineTo(x + 4, y + 1);
  }
  p.closeSubpath();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(p, palette().color(QPalette::ButtonText));
  painter->restore();
}

void SortArrowHeader::mouseReleaseEvent(QMouseEvent* e) {
  // Must be stored before the base class runs: it emits sectionClicked from within this call, and
  // the handler connected in ReportList's constructor asks for the modifiers.
  clickMods_ = e->modifiers();
  QHeaderView::mouseReleaseEvent(e);
}

// ---------------------------------------------------------------- list

ReportList::ReportList(QWidget* parent)
    : QTableView(parent), model_(new ReportModel(this)), header_(new SortArrowHeader(this)) {
  setHorizontalHeader(header_);
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setWordWrap(false);
  setShowGrid(false);
  // Tab then leaves the list instead of stepping through its cells.
  setTabKeyNavigation(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  header_->setStretchLastSection(false);
  connect(header_, &QHeaderView::sectionClicked, this, [this](int col) {
    emit headerClicked(col, 0, header_->ClickModifiers() & Qt::ControlModifier);
  });
}

ReportList::~ReportList() = default;

// `styles` replaces the whole set: a style not named in it is switched off.
void ReportList::SetExtendedStyle(unsigned styles) {
  style_ = styles;
  setShowGrid(styles & liststyle::GridLines);
  setSelectionBehavior((styles & liststyle::FullRowSelect) ? QAbstractItemView::SelectRows
                                                            : QAbstractItemView::SelectItems);
  setSelectionMode((styles & liststyle::SingleSel) ? QAbstractItemView::SingleSelection
                                                   : QAbstractItemView::ExtendedSelection);
  header_->setSectionsMovable(styles & liststyle::HeaderDragDrop);
  // The masked value is the bit itself, not 1, so it must become a bool before it is compared.
  // Boxes appear in column 0 only, so just that column is redrawn.
  if (model_->checkBoxes != static_cast<bool>(styles & liststyle::CheckBoxes)) {
    model_->checkBoxes = styles & liststyle::CheckBoxes;
    if (!model_->rows.empty() && !model_->titles.empty())
      emit model_->dataChanged(model_->index(0, 0), model_->index(GetItemCount() - 1, 0));
  }
}

int ReportList::InsertColumn(int col, const std::string& title, int width, Qt::Alignment align) {
  // Clamped here as well as in the model, because the final position is needed for the width and
  // the return value. The width can be set only once the model has added the column.
  col = std::clamp(col, 0, GetColumnCount());
  model_->InsertColumn(col, QString::fromStdString(title), align);
  setColumnWidth(col, width);
  return col;
}

void ReportList::DeleteAllColumns() {
  model_->RemoveColumns();
  // Arrows are kept by column number and would otherwise show on the next columns inserted.
  header_->ClearArrows();
}

int ReportList::GetColumnCount() const { return static_cast<int>(model_->titles.size()); }

std::string ReportList::GetColumnTitle(int col) const {
  return col >= 0 && col < GetColumnCount() ? model_->titles[col].toStdString() : std::string();
}

void ReportList::SetColumnWidth(int col, int width) { setColumnWidth(col, width); }

int ReportList::GetColumnWidth(int col) const { return columnWidth(col); }

void ReportList::FitColumnWidth(int col, int width) {
  setUpdatesEnabled(false);
  resizeColumnToContents(col);
  setColumnWidth(col, width);
  setUpdatesEnabled(true);
}

void ReportList::DeleteAllItems() { model_->SetRows({}); }

int ReportList::GetItemCount() const { return static_cast<int>(model_->rows.size()); }

int ReportList::InsertItem(int row, const std::string& text) {
  row = std::clamp(row, 0, GetItemCount());
  ListRow r;
  // One text at least, so that texts[0] exists even before a column does. The other texts stay
  // null and are answered by the text source, if there is one.
  r.texts.resize(std::max(GetColumnCount(), 1));
  r.texts[0] = QString::fromStdString(text);
  model_->InsertRow(row, std::move(r));
  return row;
}

void ReportList::SetItemText(int row, int col, const std::string& text) {
  if (row < 0 || row >= GetItemCount() || col < 0 || col >= GetColumnCount()) return;
  auto& texts = model_->rows[row].texts;
  // Columns skipped over get null texts and still ask the source: setting column 3 of a row with
  // one text leaves 1 and 2 null.
  if (static_cast<int>(texts.size()) <= col) texts.resize(col + 1);
  texts[col] = QString::fromStdString(text);
  model_->plain = false;
  model_->RowChanged(row);
}

std::string ReportList::GetItemText(int row, int col) const {
  if (row < 0 || row >= GetItemCount() || col < 0) return {};
  return model_->Text(model_->rows[row], col).toStdString();
}

// The data value is not displayed itself, so no change is reported; where a text source reads it,
// RowChanged redraws the row.
void ReportList::SetItemData(int row, std::intptr_t data) {
  if (row < 0 || row >= GetItemCount() || model_->rows[row].data == data) return;
  model_->rows[row].data = data;
  model_->plain = false;
}

std::intptr_t ReportList::GetItemData(int row) const {
  return row >= 0 && row < GetItemCount() ? model_->rows[row].data : 0;
}

// Does nothing while a check source is set, since the stored flag would not be shown.
void ReportList::SetCheck(int row, bool checked) {
  if (model_->checkSource || row < 0 || row >= GetItemCount() || model_->rows[row].checked == checked) return;
  model_->rows[row].checked = checked;
  model_->plain = false;
  model_->RowChanged(row);
}

bool ReportList::GetCheck(int row) const {
  return row >= 0 && row < GetItemCount() && model_->Checked(model_->rows[row]);
}

void ReportList::SetRows(std::vector<ListRow> rows) { model_->SetRows(std::move(rows)); }

void ReportList::FillRows(int count, const std::function<void(int row, ListRow& r)>& fill) {
  model_->FillRows(count, fill);
}

// Sets only where texts come from; the number of rows is given by SetSourceRows or the other
// fillers. Existing cells are redrawn because their texts may differ now.
void ReportList::SetTextSource(TextSource source) {
  model_->source = std::move(source);
  if (!model_->rows.empty() && !model_->titles.empty())
    emit model_->dataChanged(model_->index(0, 0), model_->index(GetItemCount() - 1, GetColumnCount() - 1));
}

void ReportList::SetCheckSource(CheckSource source) {
  model_->checkSource = std::move(source);
  if (!model_->rows.empty() && !model_->titles.empty())
    emit model_->dataChanged(model_->index(0, 0), model_->index(GetItemCount() - 1, 0));
}

void ReportList::SetSourceRows(int count) { model_->SourceRows(count); }

// For callers whose sources now answer differently for this row: the model cannot notice that by
// itself.
void ReportList::RowChanged(int row) {
  if (row >= 0 && row < GetItemCount()) model_->RowChanged(row);
}

// Throws std::out_of_range for a row that does not exist. The reference holds only until rows are
// next added, removed, replaced or sorted.
const ListRow& ReportList::Row(int row) const { return model_->rows.at(row); }

void ReportList::SortRows(const std::function<bool(const ListRow&, const ListRow&)>& less) { model_->Sort(less); }

// ---------------------------------------------------------------- selection

std::vector<int> ReportList::GetSelectedRows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& r : selectionModel()->selection())
    for (int row = r.top(); row <= r.bottom(); ++row) rows.push_back(row);
  // When single cells can be selected, several ranges may cover the same row, so duplicates are
  // removed after sorting.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

int ReportList::GetSelectedCount() const { return static_cast<int>(GetSelectedRows().size()); }

int ReportList::GetFirstSelected() const {
  const auto rows = GetSelectedRows();
  return rows.empty() ? -1 : rows.front();
}

// Adds the row to the selection or takes it out without clearing the rest, so successive calls add
// up. The focus row does not move.
void ReportList::SelectRow(int row, bool on) {
  if (row < 0 || row >= GetItemCount() || GetColumnCount() == 0) return;
  selectionModel()->select(model_->index(row, 0), (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                      QItemSelectionModel::Rows);
}

void ReportList::ClearRowSelection() { selectionModel()->clearSelection(); }

void ReportList::SetFocusRow(int row) {
  if (row < 0 || row >= GetItemCount() || GetColumnCount() == 0) return;
  // NoUpdate moves the focus alone; the selection stays as it is.
  selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

int ReportList::GetFocusRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

void ReportList::ScrollRowToTop(int row) {
  if (row < 0 || row >= GetItemCount() || GetColumnCount() == 0) return;
  scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
}

// ---------------------------------------------------------------- events

QRect ReportList::CheckBoxRect(int row) const {
  // Rebuilds the option the delegate would paint with and asks the style where the box goes, so
  // the clickable area matches the drawn one. The style reserves room for a box only when the
  // feature flag is set. Where there is no box the rectangle is empty and contains no point.
  if (!model_->checkBoxes || row < 0 || row >= GetItemCount() || GetColumnCount() == 0) return {};
  QStyleOptionViewItem opt;
  initViewItemOption(&opt);
  const QModelIndex i = model_->index(row, 0);
  opt.rect = visualRect(i);
  opt.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  opt.text = i.data().toString();
  opt.checkState = GetCheck(row) ? Qt::Checked : Qt::Unchecked;
  return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
}

// `pos` is in viewport coordinates, as in the view's mouse events. Returns -1 beside the rows;
// `onCheckBox` may be null.
int ReportList::HitTest(const QPoint& pos, bool* onCheckBox) const {
  const QModelIndex i = indexAt(pos);
  const int row = i.isValid() ? i.row() : -1;
  if (onCheckBox) *onCheckBox = row >= 0 && i.column() == 0 && CheckBoxRect(row).contains(pos);
  return row;
}

bool ReportList::OnCheckBox(QMouseEvent* e) const {
  bool onBox = false;
  HitTest(e->position().toPoint(), &onBox);
  return e->button() == Qt::LeftButton && onBox;
}

void ReportList::mousePressEvent(QMouseEvent* e) {
  // Drops a flag left over from a double-click whose release never arrived here, which would
  // swallow the next click.
  afterDoubleClick_ = false;
  // A press on a check box leaves the selection and the focus row as they are.
  pressOnBox_ = OnCheckBox(e);
  if (pressOnBox_) {
    setFocus(Qt::MouseFocusReason);
    return;
  }
  QTableView::mousePressEvent(e);
}

void ReportList::mouseReleaseEvent(QMouseEvent* e) {
  // Read and cleared in one step. The base class did not see a press on a box, so it is not given
  // the release either.
  const bool pressOnBox = std::exchange(pressOnBox_, false);
  if (!pressOnBox) QTableView::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  // A double-click on a row arrives as press, release, double-click, release: the first release
  // reports rowClicked, the second stops here. The button test comes first so that another
  // button's release does not use up the flag.
  if (afterDoubleClick_) {
    afterDoubleClick_ = false;
    return;
  }
  bool onBox = false;
  const int row = HitTest(e->position().toPoint(), &onBox);
  // The list ticks or clears the box itself before it reports the click
  // (a box from a source is the source's to change).
  if (onBox) SetCheck(row, !GetCheck(row));
  // A click on the empty area is reported too, with row -1.
  emit rowClicked(row, onBox);
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* e) {
  // A double-click on a check box is a second click on the box: its release
  // turns the box again.
  if (OnCheckBox(e)) {
    // Treated like a press, so a fast pair of clicks turns the box twice, leaving it as it began,
    // and reports two clicks and no double-click.
    afterDoubleClick_ = false;
    pressOnBox_ = true;
    return;
  }
  QTableView::mouseDoubleClickEvent(e);
  if (e->button() != Qt::LeftButton) return;
  // Set before the signal goes out, because a slot that opens a dialog may let the release arrive
  // before emit returns.
  afterDoubleClick_ = true;
  emit rowDoubleClicked(HitTest(e->position().toPoint()));
}

void ReportList::keyReleaseEvent(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers();
  QTableView::keyReleaseEvent(e);
  // A held key sends repeated releases; only the real one, when the key goes up, is reported.
  if (!e->isAutoRepeat()) emit keyReleased(key, mods);
}

void ReportList::contextMenuEvent(QContextMenuEvent* e) { emit contextMenuRequested(e->globalPos()); }

}  // namespace plat

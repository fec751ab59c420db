/*
 * Puts a grid whose row and column numbers include the fixed titles on top of a QTableView, which
 * shows the fixed ones as headers. IndexOf turns grid numbers into model indexes; RowOf and ColOf
 * turn them back. Keys, mouse and callers open an in-place editor through EditCell; FinishEdit
 * closes it and checks the text against the column's GridInput, then EmitEndEdit stores it and
 * sends EndEdit. Cut and Paste reach the same check and store through StoreTexts. Signal handlers
 * may destroy the grid, so code that goes on after a store first checks that it still exists.
 */
#include "grid/GridCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QAbstractButton>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QValidator>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "grid/GridModel.h"
#include "text/CFormat.h"
#include "ui/EditTip.h"
#include "ui/Prompts.h"

namespace plat {
namespace {

// The longest text a number cell's editor takes.
constexpr int kMaxNumberText = 24;

// Lets through what the column's cells take or can still become.
class InputValidator : public QValidator {
 public:
  // Keeps its own copy of the rule, so changing the column's input does not alter the check of an
  // editor already open.
  InputValidator(const GridInput& input, QObject* parent) : QValidator(parent), input_(input) {}
  State validate(QString& text, int&) const override {
    if (input_.Accepts(text)) return Acceptable;
    // Intermediate text may stay while typing but can still be refused when the edit ends. Invalid
    // makes the line edit undo the change and emit inputRejected, which leads to OnEditorRefused.
    return input_.MayBecome(text) ? Intermediate : Invalid;
  }

 private:
  GridInput input_;
};

bool IsWord(const std::vector<QString>& words, const QString& text) {
  for (const QString& w : words)
    if (w == text) return true;
  return false;
}

// An empty text starts every word, so a column with words lets its editor be emptied on the way to
// one of them.
bool StartsWord(const std::vector<QString>& words, const QString& text) {
  for (const QString& w : words)
    if (w.startsWith(text)) return true;
  return false;
}

// True for an empty text, so a Digits column can be cleared. The plain range test keeps out the
// digits of other scripts, which QChar::isDigit would take.
bool AllDigits(const QString& text) {
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// A whole number text, whatever its value.
bool IsNumberText(const QString& text) {
  // Digits may be missing on one side of the point but not on both: "5." and ".5" match, "." does
  // not.
  static const QRegularExpression kNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  return text.size() <= kMaxNumberText && kNumber.match(text).hasMatch();
}

// A whole number text whose value a float can hold.
bool IsFloatText(const QString& text) {
  if (!IsNumberText(text)) return false;
  bool ok = false;
  const double v = text.toDouble(&ok);  // C locale
  return ok && FitsFloat(v);
}

// The start of a number text: what typing on may complete.
bool IsNumberStart(const QString& text) {
  // Every part may break off early: an empty text, "-", ".", "1e" and "1e-" all match.
  static const QRegularExpression kStart(
      QStringLiteral("^[+-]?(\\d+\\.?\\d*([eE][+-]?\\d*)?|\\.(\\d+([eE][+-]?\\d*)?)?)?$"));
  return text.size() <= kMaxNumberText && kStart.match(text).hasMatch();
}

// The parts of a number text without an exponent: its sign, the value of its
// whole part and the number of digits after its point; false for a text with
// an exponent.
struct PlainNumber {
  bool negative = false;
  double whole = 0;
  int decimals = 0;
};
// Works on unfinished texts as well: "-12.50" gives negative, 12 and 2 decimals, while "-" gives
// negative, 0 and 0. The sign is written only when there is one, so callers pass a fresh
// PlainNumber.
bool SplitPlainNumber(const QString& text, PlainNumber& out) {
  if (text.contains(u'e') || text.contains(u'E')) return false;
  QString rest = text;
  if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
    out.negative = rest.startsWith(u'-');
    rest.remove(0, 1);
  }
  const qsizetype point = rest.indexOf(u'.');
  const QString whole = point < 0 ? rest : rest.left(point);
  out.whole = whole.isEmpty() ? 0 : whole.toDouble();
  out.decimals = point < 0 ? 0 : static_cast<int>(rest.size() - point - 1);
  return true;
}

// In-place editors: a frameless line edit that takes the cell's text once,
// when it opens, so that a refill of the grid never replaces what is typed.
// Finished edits are stored by the grid itself, not by the delegate.
class GridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    return e;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // The view calls this again whenever the cell's data changes while the editor is open. The
    // property marks the first fill, and later calls leave the typed text alone.
    if (editor->property("gridFilled").toBool()) return;
    editor->setProperty("gridFilled", true);
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
  }
  // Empty on purpose of the design above: a store from here would bypass the column's check and
  // the EndEdit notification.
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
};

// Draws the fixed corner cell (row 0, column 0) on the view's corner button
// as a header section with the cell's text.
class CornerPainter : public QObject {
 public:
  // Owned by the grid, so the filter lives as long as the corner button it watches.
  CornerPainter(GridCtrl* grid, GridModel* model) : QObject(grid), model_(model) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Other events go on to the button, so it keeps its ordinary reaction to clicks.
    if (e->type() != QEvent::Paint) return false;
    auto* corner = static_cast<QWidget*>(watched);
    QStyleOptionHeader opt;
    opt.initFrom(corner);
    opt.rect = corner->rect();
    opt.position = QStyleOptionHeader::OnlyOneSection;
    opt.textAlignment = Qt::AlignCenter;
    // The corner cell exists only where a fixed row meets a fixed column; otherwise the section is
    // drawn without text. Two pixels a side are kept free, and max stops a very narrow corner from
    // giving a negative width.
    if (const GridCell* c = model_->FixedRows() > 0 && model_->FixedCols() > 0 ? model_->Cell(0, 0) : nullptr)
      opt.text = corner->fontMetrics().elidedText(c->text, Qt::ElideRight, std::max(0, opt.rect.width() - 4));
    QStylePainter painter(corner);
    painter.drawControl(QStyle::CE_Header, opt);
    // Stops the event here, or the button would paint over the section just drawn.
    return true;
  }

 private:
  GridModel* model_;
};

bool IsArrow(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

GridInput GridInput::Digits(int maxDigits, std::vector<QString> words, QString message) {
  GridInput in;
  in.kind = Kind::Digits;
  in.maxDigits = maxDigits;
  in.words = std::move(words);
  in.message = std::move(message);
  return in;
}

GridInput GridInput::Number(std::vector<QString> words, QString message) {
  GridInput in;
  in.kind = Kind::Number;
  in.words = std::move(words);
  in.message = std::move(message);
  return in;
}

// Returns a bounded copy and leaves the rule it is called on unchanged. A negative `decimals` sets
// no limit on decimals. Accepts looks at the bounds for the Number kind alone.
GridInput GridInput::Within(double min, double max, int decimals) const {
  GridInput in = *this;
  in.bounded = true;
  in.minValue = min;
  in.maxValue = max;
  in.maxDecimals = decimals;
  return in;
}

// Words are taken before any number test, so they need not be numbers or lie in the range. An
// empty text passes for Digits, but for Number only when it is one of the words.
bool GridInput::Accepts(const QString& text) const {
  switch (kind) {
    case Kind::Text: return true;
    case Kind::Digits: return (text.size() <= maxDigits && AllDigits(text)) || IsWord(words, text);
    case Kind::Number: {
      if (IsWord(words, text)) return true;
      if (!IsFloatText(text)) return false;
      if (!bounded) return true;
      PlainNumber n;
      // A bounded column refuses exponents, because SplitPlainNumber cannot count their decimals:
      // with 0 to 200, "100" passes and "1e2" does not.
      if (!SplitPlainNumber(text, n) || (maxDecimals >= 0 && n.decimals > maxDecimals)) return false;
      const double v = text.toDouble();  // C locale
      return v >= minValue && v <= maxValue;
    }
  }
  return false;
}

// Answers for text that is not acceptable yet. It may let through text that can no longer become
// valid, since FinishEdit checks again with Accepts; it must not refuse the start of a valid text,
// or that text could not be typed.
bool GridInput::MayBecome(const QString& text) const {
  if (Accepts(text) || StartsWord(words, text)) return true;
  if (kind != Kind::Number || !IsNumberStart(text)) return false;
  // A whole number that a float cannot hold stays refused.
  if (!bounded) return !IsNumberText(text);
  // Typing on adds digits: a whole part already too large, too many
  // decimals, an exponent or a sign the range has no room for stay refused.
  PlainNumber n;
  if (!SplitPlainNumber(text, n) || (maxDecimals >= 0 && n.decimals > maxDecimals)) return false;
  // With a range of 0 to 100 a minus is refused at once; with a range wholly below zero a text
  // without a minus is.
  if (n.negative ? minValue >= 0 : maxValue < 0) return false;
  // Compares with the larger of the two limits by size. For 10 to 50, "5" may stay because "50"
  // can follow, while "51" is refused. For -10 to 100, "-50" stays while typing and is refused
  // when the edit ends.
  return n.whole <= std::max(std::fabs(minValue), std::fabs(maxValue));
}

// The column's own message wins. Otherwise the text is built from the rule: Within(0, 100, 2)
// names 0, 100 and at most 2 decimals, 0 decimals asks for a whole number, and a negative limit
// leaves decimals unmentioned.
QString GridInput::RefusalText() const {
  if (!message.isEmpty()) return message;
  if (kind == Kind::Digits) return QStringLiteral("只能输入不超过%1位的整数！").arg(maxDigits);
  if (bounded) {
    const QString range = QStringLiteral("只能输入%1到%2之间").arg(minValue).arg(maxValue);
    if (maxDecimals == 0) return range + QStringLiteral("的整数！");
    if (maxDecimals > 0) return range + QStringLiteral("、至多%1位小数的数字！").arg(maxDecimals);
    return range + QStringLiteral("的数字！");
  }
  return QStringLiteral("只能输入数字！");
}

// These keys have two uses: in an open editor they end the edit and move on, and as the starting
// key of EditCell they select the whole text instead of being typed.
bool IsGridNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
  }
}

GridCtrl::GridCtrl(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
  // Lets the notification travel through queued connections, which need a registered type.
  qRegisterMetaType<plat::GridNotification>();
  setModel(model_);
  setItemDelegate(new GridDelegate(this));
  // The view never opens an editor by itself; EditCell does, so that the validator, the event
  // filter and the edit state are always set up with it.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setTabKeyNavigation(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  horizontalHeader()->setHighlightSections(true);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // The button in the corner of a QTableView has no public accessor, so it is looked up among the
  // children.
  if (auto* corner = findChild<QAbstractButton*>()) corner->installEventFilter(new CornerPainter(this, model_));
  verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    // A header section counts from the first column that is not fixed: with one fixed column,
    // section 2 is grid column 3. Row 0 stands for the title row.
    emit notify({GridEvent::Click, 0, section + model_->FixedCols(), {}});
  });
  connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    emit notify({GridEvent::Click, section + model_->FixedRows(), 0, {}});
  });
}

GridCtrl::~GridCtrl() = default;

// ---------------------------------------------------------------- size

bool GridCtrl::SetRowCount(int rows) {
  // Row numbers start at 0, so cutting the grid to 5 rows removes row 5 and its open edit. The
  // edit is cancelled before the model drops the cell.
  if (editor_ && editCell_.row >= rows) CancelEditing();
  return model_->SetSize(rows, model_->Cols());
}

bool GridCtrl::SetColumnCount(int cols) {
  if (editor_ && editCell_.col >= cols) CancelEditing();
  return model_->SetSize(model_->Rows(), cols);
}

bool GridCtrl::SetFixedRowCount(int rows) {
  if (rows == model_->FixedRows()) return true;
  // Another fixed count shifts the mapping between grid cells and model indexes, so an open editor
  // would no longer match its cell.
  CancelEditing();
  const bool ok = model_->SetFixed(rows, model_->FixedCols());
  // Follows the count the model now holds, not the one asked for, since the model may refuse.
  horizontalHeader()->setVisible(model_->FixedRows() > 0);
  return ok;
}

bool GridCtrl::SetFixedColumnCount(int cols) {
  if (cols == model_->FixedCols()) return true;
  CancelEditing();
  const bool ok = model_->SetFixed(model_->FixedRows(), cols);
  verticalHeader()->setVisible(model_->FixedCols() > 0);
  return ok;
}

int GridCtrl::GetRowCount() const { return model_->Rows(); }
int GridCtrl::GetColumnCount() const { return model_->Cols(); }
int GridCtrl::GetFixedRowCount() const { return model_->FixedRows(); }
int GridCtrl::GetFixedColumnCount() const { return model_->FixedCols(); }

// ---------------------------------------------------------------- cells

void GridCtrl::SetItemText(int row, int col, const std::string& text) {
  model_->SetText(row, col, QString::fromStdString(text));
}

std::string GridCtrl::GetItemText(int row, int col) const {
  const GridCell* c = model_->Cell(row, col);
  return c ? c->text.toStdString() : std::string();
}

void GridCtrl::SetItemFormat(int row, int col, unsigned format) { model_->SetFormat(row, col, format); }

unsigned GridCtrl::GetItemFormat(int row, int col) const {
  const GridCell* c = model_->Cell(row, col);
  return c ? c->format : 0;
}

void GridCtrl::SetItemState(int row, int col, unsigned state) {
  // A cell that becomes read-only loses its open edit without storing it.
  if (editor_ && editCell_ == CellId{row, col} && (state & gridstate::ReadOnly)) CancelEditing();
  model_->SetState(row, col, state);
}

unsigned GridCtrl::GetItemState(int row, int col) const {
  const GridCell* c = model_->Cell(row, col);
  return c ? c->state : 0;
}

void GridCtrl::SetItemBkColour(int row, int col, const QColor& colour) { model_->SetBk(row, col, colour); }

QColor GridCtrl::GetItemBkColour(int row, int col) const {
  const GridCell* c = model_->Cell(row, col);
  return c ? c->bk : QColor();
}

void GridCtrl::SetItemFgColour(int row, int col, const QColor& colour) { model_->SetFg(row, col, colour); }

bool GridCtrl::IsCellFixed(int row, int col) const { return row < model_->FixedRows() || col < model_->FixedCols(); }

bool GridCtrl::IsCellEditable(int row, int col) const { return model_->CellEditable(row, col); }

// ---------------------------------------------------------------- the whole grid

void GridCtrl::SetEditable(bool on) {
  if (!on) CancelEditing();
  model_->SetEditable(on);
  // While the grid is not editable, cells can still be dragged out but nothing can be dropped in.
  setDragDropMode(model_->DragDrop() ? (on ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly)
                                     : QAbstractItemView::NoDragDrop);
}

bool GridCtrl::IsEditable() const { return model_->Editable(); }

void GridCtrl::EnableDragAndDrop(bool on) {
  model_->SetDragDrop(on);
  setDragEnabled(on);
  setAcceptDrops(on);
  setDropIndicatorShown(on);
  setDefaultDropAction(Qt::CopyAction);
  // Goes last because setDragDropMode, called in there, sets dragging and dropping anew; this
  // settles them by whether the grid is editable.
  SetEditable(model_->Editable());
}

void GridCtrl::EnableTitleTips(bool on) { model_->SetTitleTips(on); }

void GridCtrl::AutoSize() {
  resizeColumnsToContents();
  resizeRowsToContents();
  if (model_->FixedRows() > 0) horizontalHeader()->resizeSections(QHeaderView::Interactive);
}

void GridCtrl::AutoSizeColumns() {
  resizeColumnsToContents();
  if (model_->FixedCols() == 0) return;
  // The fixed column fits its row titles and, with a fixed row, the corner cell.
  QHeaderView* h = verticalHeader();
  int width = h->sizeHint().width();
  if (const GridCell* c = model_->FixedRows() > 0 ? model_->Cell(0, 0) : nullptr) {
    QStyleOptionHeader opt;
    opt.initFrom(h);
    opt.text = c->text;
    // The header's size hint covers the row titles but not the corner text, so the wider of the
    // two is taken.
    width = std::max(width, style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h).width());
  }
  h->setFixedWidth(width);
  // The cells start where the fixed column now ends, not where it ended before.
  updateGeometries();
}

// Fixed columns are drawn by the one vertical header, so a width for any of them is the width of
// that header.
void GridCtrl::SetColumnWidth(int col, int width) {
  if (col < model_->FixedCols()) {
    verticalHeader()->setFixedWidth(width);
    updateGeometries();
  } else {
    setColumnWidth(col - model_->FixedCols(), width);
  }
}

int GridCtrl::GetColumnWidth(int col) const {
  if (col < model_->FixedCols()) {
    const QHeaderView* h = verticalHeader();
    // setFixedWidth makes both limits equal. The limit holds at once, while width() may still be
    // the old one until the next layout.
    if (h->minimumWidth() == h->maximumWidth()) return h->maximumWidth();  // a width set for it
    return h->isVisible() ? h->width() : h->sizeHint().width();
  }
  return columnWidth(col - model_->FixedCols());
}

void GridCtrl::SetRowHeight(int row, int height) {
  if (row < model_->FixedRows()) horizontalHeader()->setFixedHeight(height);
  else setRowHeight(row - model_->FixedRows(), height);
}

int GridCtrl::GetRowHeight(int row) const {
  if (row < model_->FixedRows()) return horizontalHeader()->isVisible() ? horizontalHeader()->height() : horizontalHeader()->sizeHint().height();
  return rowHeight(row - model_->FixedRows());
}

// ---------------------------------------------------------------- what cells take

void GridCtrl::SetColumnInput(int col, const GridInput& input) {
  // The map holds only columns with a restriction; GetColumnInput answers for the others with a
  // shared rule that takes any text.
  if (input.kind == GridInput::Kind::Text) inputs_.erase(col);
  else inputs_[col] = input;
}

// The reference may point into the map, so a caller that emits signals while using it should take
// a copy, as FinishEdit and StoreTexts do.
const GridInput& GridCtrl::GetColumnInput(int col) const {
  static const GridInput kAnyText;
  auto it = inputs_.find(col);
  return it == inputs_.end() ? kAnyText : it->second;
}

void GridCtrl::ShowRefusal(const QString& message) { MessageBox(message.toStdString(), Buttons::Ok, Icon::Warning); }

void GridCtrl::OnEditorRefused() {
  QLineEdit* ed = editor_;
  if (!ed) return;
  // The cell and the text are copied before the signal goes out, since a handler may end the edit.
  // The editor itself stays open with the text it had.
  const CellId cell = editCell_;
  const QString why = GetColumnInput(cell.col).RefusalText();
  QApplication::beep();
  ShowEditTip(ed, why);
  emit inputRefused(cell.row, cell.col, why);
}

void GridCtrl::FitColumnTo(int row, int col) {
  const QModelIndex i = model_->IndexOf(row, col);
  if (!i.isValid()) return;
  // Adds the pixel of the grid line, which the size hint does not include. The column is only ever
  // widened here, never narrowed.
  const int need = sizeHintForIndex(i).width() + (showGrid() ? 1 : 0);
  if (need > columnWidth(i.column())) setColumnWidth(i.column(), need);
}

// ---------------------------------------------------------------- focus and selection

CellId GridCtrl::GetFocusCell() const {
  const QModelIndex i = currentIndex();
  if (!i.isValid()) return {};
  return {model_->RowOf(i), model_->ColOf(i)};
}

void GridCtrl::SetFocusCell(int row, int col) {
  const QModelIndex i = model_->IndexOf(row, col);
  if (i.isValid()) SetCurrent(i);
}

void GridCtrl::SetCurrent(const QModelIndex& index) {
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}

bool GridCtrl::IsCellSelected(int row, int col) const {
  const QModelIndex i = model_->IndexOf(row, col);
  return i.isValid() && selectionModel()->isSelected(i);
}

std::vector<int> GridCtrl::GetSelectedRows() const {
  // The set merges rows that several selected ranges share and puts them in rising order. One
  // selected cell is enough to bring in its row.
  std::set<int> rows;
  for (const QItemSelectionRange& r : selectionModel()->selection())
    for (int row = r.top(); row <= r.bottom(); ++row) rows.insert(row + model_->FixedRows());
  return {rows.begin(), rows.end()};
}

void GridCtrl::SetSelectedRange(int row1, int col1, int row2, int col2) {
  const QModelIndex a = model_->IndexOf(row1, col1), b = model_->IndexOf(row2, col2);
  if (!a.isValid() || !b.isValid()) return;
  // Moves the focus without touching the selection; the next line then replaces the selection with
  // the whole range.
  selectionModel()->setCurrentIndex(a, QItemSelectionModel::NoUpdate);
  selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
}

// ---------------------------------------------------------------- editing

void GridCtrl::EditCell(int row, int col, int key, const QString& typed) {
  if (editor_) {
    if (editCell_ == CellId{row, col}) return;
    EndEditing(0);
  }
  // Asked only after the other edit has ended, because its EndEdit handlers may have changed which
  // cells can be edited.
  if (!IsCellEditable(row, col)) return;
  const QModelIndex i = model_->IndexOf(row, col);
  if (currentIndex() != i) selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
  scrollTo(i);
  startKey_ = key;
  // AllEditTriggers makes the view open the editor although its own triggers are switched off.
  if (!edit(i, QAbstractItemView::AllEditTriggers, nullptr)) return;
  auto* ed = qobject_cast<QLineEdit*>(indexWidget(i));
  if (!ed) return;
  editor_ = ed;
  editCell_ = {row, col};
  // After the delegate's filter, so that this one sees the keys first.
  ed->installEventFilter(this);
  const GridInput& input = GetColumnInput(col);
  if (input.kind != GridInput::Kind::Text) {
    // The validator belongs to the editor and goes away with it.
    ed->setValidator(new InputValidator(input, ed));
    connect(ed, &QLineEdit::inputRejected, this, &GridCtrl::OnEditorRefused);
  }
  if (key == Qt::Key_Backspace) {
    // Backspace acts on the present text and takes off its last character: "125" becomes "12".
    ed->end(false);
    ed->backspace();
  } else if (key == 0 || IsGridNavigationKey(key) || key == Qt::Key_Space) {
    // The old text stays but is selected, so the next typed character replaces it. Space opens the
    // editor this way and is not typed itself.
    ed->selectAll();
  } else {
    // Through the editor's check: a key the cell cannot take leaves the text selected.
    ed->selectAll();
    ed->insert(typed);
  }
  ed->setFocus();
}

CellId GridCtrl::GetEditingCell() const { return editor_ ? editCell_ : CellId{}; }

// Also true for a cell whose EndEdit is being sent, although its editor is already closed, so
// handlers can tell which cell the edit came from.
bool GridCtrl::IsCellEditing(int row, int col) const {
  const CellId c{row, col};
  return (editor_ && editCell_ == c) || (endingCell_.IsValid() && endingCell_ == c);
}

void GridCtrl::EndEditing(int key) { FinishEdit(key, true); }

void GridCtrl::CancelEditing() { FinishEdit(0, false); }

// Every way out of an edit ends here. A `key` other than 0 moves the focus after a successful
// store and goes on editing at the new cell.
void GridCtrl::FinishEdit(int key, bool store) {
  QLineEdit* ed = editor_;
  if (!ed) return;
  const CellId cell = editCell_;
  const QString text = ed->text();
  // Cleared before the editor closes: closing moves the focus and can call back into this class,
  // which must then find no open edit.
  editor_ = nullptr;
  editCell_ = {};
  ed->removeEventFilter(this);
  closing_ = true;
  QTableView::closeEditor(ed, QAbstractItemDelegate::NoHint);
  closing_ = false;
  if (!store) return;
  QPointer<GridCtrl> self(this);
  // A copy, since handlers of the signals below may change the column's input.
  const GridInput input = GetColumnInput(cell.col);
  // Refused text is dropped and the cell keeps what it had. The key is dropped with it, so the
  // focus does not move on.
  if (!input.Accepts(text)) {
    emit inputRefused(cell.row, cell.col, input.RefusalText());
    if (self) ShowRefusal(input.RefusalText());
    return;
  }
  EmitEndEdit(cell.row, cell.col, text);
  if (!self || key == 0) return;
  // On the last row Enter finds nowhere to go, yet MoveByKey still returns true, so the same cell
  // opens again.
  if (MoveByKey(key)) {
    const CellId f = GetFocusCell();
    EditCell(f.row, f.col, key);
  }
}

// Does not check the text; callers have asked Accepts already. The text is in the model before the
// signal goes out, so handlers that read the cell see the new value.
void GridCtrl::EmitEndEdit(int row, int col, const QString& text) {
  model_->SetText(row, col, text);
  endingCell_ = {row, col};
  QPointer<GridCtrl> self(this);
  emit notify({GridEvent::EndEdit, row, col, text.toStdString()});
  if (!self) return;
  endingCell_ = {};
  // Comes after the notification, so the width fits the text a handler may have put in its place.
  FitColumnTo(row, col);
}

// Qt calls this when the editor loses the focus or the delegate wants it closed. Only the revert
// hint throws the text away; any other hint stores it. FinishEdit closes the editor itself, hence
// the return.
void GridCtrl::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (!closing_ && editor && editor == editor_) {
    FinishEdit(0, hint != QAbstractItemDelegate::RevertModelCache);
    return;
  }
  QTableView::closeEditor(editor, hint);
}

// Qt's own store path is switched off; the text of an edit reaches the model through EmitEndEdit.
void GridCtrl::commitData(QWidget*) {}

bool GridCtrl::eventFilter(QObject* watched, QEvent* e) {
  if (editor_ && watched == editor_ && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    if (key == Qt::Key_Escape) {
      CancelEditing();
      return true;
    }
    // Arrow keys move the caret in an edit that the mouse started.
    if (IsGridNavigationKey(key) && !(IsArrow(key) && startKey_ == 0)) {
      EndEditing(key);
      return true;
    }
  }
  return QTableView::eventFilter(watched, e);
}

// True means that the key is a moving key, not that the focus has moved. Enter goes down past
// hidden rows; the other keys use the view's own moveCursor.
bool GridCtrl::MoveByKey(int key, Qt::KeyboardModifiers mods) {
  CursorAction a;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: MoveDownVisible(); return true;
    case Qt::Key_Tab: a = MoveNext; break;
    case Qt::Key_Backtab: a = MovePrevious; break;
    case Qt::Key_Up: a = MoveUp; break;
    case Qt::Key_Down: a = MoveDown; break;
    case Qt::Key_Left: a = MoveLeft; break;
    case Qt::Key_Right: a = MoveRight; break;
    case Qt::Key_PageUp: a = MovePageUp; break;
    case Qt::Key_PageDown: a = MovePageDown; break;
    case Qt::Key_Home: a = MoveHome; break;
    case Qt::Key_End: a = MoveEnd; break;
    default: return false;
  }
  const QModelIndex i = moveCursor(a, mods);
  if (i.isValid()) SetCurrent(i);
  return true;
}

// Rows set to height 0 are skipped like hidden ones. With no visible row below, the focus stays.
void GridCtrl::MoveDownVisible() {
  const QModelIndex cur = currentIndex();
  if (!cur.isValid()) return;
  for (int r = cur.row() + 1; r < model_->rowCount(); ++r)
    if (!isRowHidden(r) && rowHeight(r) > 0) {
      SetCurrent(model_->index(r, cur.column()));
      return;
    }
}

void GridCtrl::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    MoveDownVisible();
    e->accept();
    return;
  }
  const QModelIndex cur = currentIndex();
  // Ctrl, Alt and Meta are left to shortcuts; Shift is allowed, since it is part of typing
  // capitals and signs.
  if (cur.isValid() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    const int r = model_->RowOf(cur), c = model_->ColOf(cur);
    if (IsCellEditable(r, c)) {
      // Space is printable too, so it must be caught before the test below, or it would replace
      // the cell's text.
      if (key == Qt::Key_Backspace || key == Qt::Key_Space) {
        EditCell(r, c, key);
        return;
      }
      const QString t = e->text();
      if (!t.isEmpty() && t.at(0).isPrint()) {
        EditCell(r, c, key, t);
        return;
      }
    }
  }
  QTableView::keyPressEvent(e);
}

void GridCtrl::mousePressEvent(QMouseEvent* e) {
  afterDoubleClick_ = false;
  pressIndex_ = indexAt(e->position().toPoint());
  // Must be worked out before the base class handles the press, which makes the pressed cell the
  // current one; afterwards every click would look like a click on the focus cell.
  pressOnFocus_ = e->button() == Qt::LeftButton && pressIndex_.isValid() && pressIndex_ == currentIndex() &&
                  e->modifiers() == Qt::NoModifier;
  QTableView::mousePressEvent(e);
}

void GridCtrl::mouseReleaseEvent(QMouseEvent* e) {
  QTableView::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  // A double click ends with a second release. It is skipped here, so the pair sends one Click,
  // from the first release.
  if (afterDoubleClick_) {
    afterDoubleClick_ = false;
    return;
  }
  const QModelIndex i = indexAt(e->position().toPoint());
  if (!i.isValid()) return;
  const int r = model_->RowOf(i), c = model_->ColOf(i);
  QPointer<GridCtrl> self(this);
  // A click on the focus cell starts editing it.
  if (pressOnFocus_ && i == pressIndex_) EditCell(r, c, 0);
  pressOnFocus_ = false;
  if (self) emit notify({GridEvent::Click, r, c, {}});
}

void GridCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  QTableView::mouseDoubleClickEvent(e);
  if (e->button() != Qt::LeftButton) return;
  afterDoubleClick_ = true;
  const QModelIndex i = indexAt(e->position().toPoint());
  // When the first click has already opened this cell, EditCell finds it being edited and leaves
  // the editor alone.
  if (i.isValid()) EditCell(model_->RowOf(i), model_->ColOf(i), 0);
}

// ---------------------------------------------------------------- clipboard

void GridCtrl::Copy() {
  const QModelIndexList sel = selectionModel()->selectedIndexes();
  if (sel.isEmpty()) return;
  // The caller of mimeData owns the result, and the clipboard gets only its text.
  std::unique_ptr<QMimeData> m(model_->mimeData(sel));
  if (m) QApplication::clipboard()->setText(m->text());
}

void GridCtrl::Cut() {
  Copy();
  // The cells are listed before any is emptied, since EndEdit handlers may change the selection.
  // Emptying passes the column's check, so a Number column without an empty word refuses it and
  // keeps its text.
  std::vector<std::pair<CellId, QString>> texts;
  for (const QModelIndex& i : selectionModel()->selectedIndexes())
    texts.push_back({{model_->RowOf(i), model_->ColOf(i)}, QString()});
  StoreTexts(texts);
}

void GridCtrl::Paste() {
  const CellId f = GetFocusCell();
  if (f.IsValid()) PasteText(f.row, f.col, QApplication::clipboard()->text());
}

// Lines become rows and tabs become columns, starting at the given cell. "1", tab, "2", newline,
// "3" pasted at row 2, column 1 puts 1 and 2 in row 2 and 3 at row 3, column 1.
void GridCtrl::PasteText(int row, int col, const QString& text) {
  if (editor_) EndEditing(0);
  QString t = text;
  t.remove('\r');
  // Copied blocks often end with a newline; left in, it would add one more row and empty its first
  // cell.
  if (t.endsWith('\n')) t.chop(1);
  const QStringList lines = t.split('\n');
  std::vector<std::pair<CellId, QString>> texts;
  for (int i = 0; i < lines.size(); ++i) {
    const QStringList cells = lines[i].split('\t');
    for (int j = 0; j < cells.size(); ++j) texts.push_back({{row + i, col + j}, cells[j]});
  }
  StoreTexts(texts);
}

void GridCtrl::StoreTexts(const std::vector<std::pair<CellId, QString>>& texts) {
  QPointer<GridCtrl> self(this);
  QString refusal;
  for (const auto& [c, text] : texts) {
    if (!self) return;
    // Asked for each cell in its turn, because the EndEdit of an earlier cell may have locked or
    // freed this one. Cells that cannot be edited are passed over without a message.
    if (!IsCellEditable(c.row, c.col)) continue;
    const GridInput input = GetColumnInput(c.col);
    if (input.Accepts(text)) {
      EmitEndEdit(c.row, c.col, text);
      continue;
    }
    // Every refused cell sends inputRefused, but the user sees one message, with the first reason,
    // after all the other texts are stored.
    if (refusal.isEmpty()) refusal = input.RefusalText();
    emit inputRefused(c.row, c.col, input.RefusalText());
  }
  if (self && !refusal.isEmpty()) ShowRefusal(refusal);
}

}  // namespace plat

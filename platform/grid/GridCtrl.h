// A grid of text cells with a fixed first row and column, cell formats,
// colours and read-only cells, in-place editing that reports each finished
// edit with its row, column and new text, and the keyboard behaviour of a
// data-entry grid: Enter moves down, an edit ended by a navigation key moves
// on and goes on editing there.
//
// Rows and columns are numbered over the whole grid: row 0 and column 0 are
// the fixed ones when the grid has them.
//
// Each column can say what its cells take (GridInput): the editor lets only
// such text be typed and says so beside itself when it refuses a key, and an
// edit, paste or drop that would leave a text the cell does not take is
// refused with a message box; the cell keeps its old text and no edit is
// reported for it.
#pragma once
#include <QColor>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <map>
#include <string>
#include <vector>

#include <QLineEdit>

namespace plat {

class GridModel;

// Text layout of a cell.
namespace gridfmt {
inline constexpr unsigned Left = 0;
inline constexpr unsigned Center = 1u << 0;
inline constexpr unsigned Right = 1u << 1;
inline constexpr unsigned VCenter = 1u << 2;
inline constexpr unsigned WordBreak = 1u << 3;
inline constexpr unsigned SingleLine = 1u << 4;
inline constexpr unsigned EndEllipsis = 1u << 5;
}  // namespace gridfmt

// States of a cell.
namespace gridstate {
inline constexpr unsigned ReadOnly = 1u << 0;
}

struct CellId {
  int row = -1;
  int col = -1;
  bool IsValid() const { return row >= 0 && col >= 0; }
  bool operator==(const CellId&) const = default;
};

enum class GridEvent {
  Click,    // the left button went up over a cell (row 0: a header cell)
  EndEdit,  // an in-place edit ended and the cell holds the new text
};

struct GridNotification {
  GridEvent code;
  int row = -1;
  int col = -1;
  std::string text;  // UTF-8; EndEdit: the text the cell now holds
};

// What the cells of a column take.
struct GridInput {
  enum class Kind {
    Text,    // any text
    Digits,  // at most maxDigits decimal digits (none: the cell is emptied)
    Number,  // a decimal number ("-1.5", "2.", ".5", "1e3") that fits a float
  };
  Kind kind = Kind::Text;
  int maxDigits = 9;
  // Number with a range (Within): a plain decimal number (no exponent) from
  // minValue to maxValue, with at most maxDecimals digits after the point
  // (-1: any number of them).
  bool bounded = false;
  double minValue = 0, maxValue = 0;
  int maxDecimals = -1;
  // Further texts taken as they are, such as "--" for a value not measured.
  std::vector<QString> words;
  // Why a text was refused (shown to the user); empty: a default text.
  QString message;

  static GridInput Digits(int maxDigits, std::vector<QString> words = {}, QString message = {});
  static GridInput Number(std::vector<QString> words = {}, QString message = {});
  // The same input, its numbers limited to min..max and `decimals` digits
  // after the point (-1: any).
  GridInput Within(double min, double max, int decimals = -1) const;

  // The text is one the cell takes.
  bool Accepts(const QString& text) const;
  // The text is one the cell takes or can become one by typing on (what
  // the editor lets through).
  bool MayBecome(const QString& text) const;
  QString RefusalText() const;
};

class GridCtrl : public QTableView {
  Q_OBJECT
 public:
  explicit GridCtrl(QWidget* parent = nullptr);
  ~GridCtrl() override;

  // ---- size; the setters keep the cells that remain and report an
  // allocation failure with false.
  bool SetRowCount(int rows);
  bool SetColumnCount(int cols);
  bool SetFixedRowCount(int rows = 1);     // 0 or 1
  bool SetFixedColumnCount(int cols = 1);  // 0 or 1
  int GetRowCount() const;
  int GetColumnCount() const;
  int GetFixedRowCount() const;
  int GetFixedColumnCount() const;

  // ---- cells (UTF-8 texts)
  void SetItemText(int row, int col, const std::string& text);
  std::string GetItemText(int row, int col) const;
  void SetItemFormat(int row, int col, unsigned format);
  unsigned GetItemFormat(int row, int col) const;
  void SetItemState(int row, int col, unsigned state);
  unsigned GetItemState(int row, int col) const;
  // An invalid colour returns the cell to the grid's default.
  void SetItemBkColour(int row, int col, const QColor& colour = QColor());
  QColor GetItemBkColour(int row, int col) const;
  void SetItemFgColour(int row, int col, const QColor& colour = QColor());
  bool IsCellFixed(int row, int col) const;
  // The grid is editable and the cell is neither fixed nor read-only.
  bool IsCellEditable(int row, int col) const;

  // ---- the whole grid
  void SetEditable(bool on);
  bool IsEditable() const;
  // Cell texts can be dragged to other cells (each dropped cell ends as an edit).
  void EnableDragAndDrop(bool on);
  // Tool tips with the whole text of a cell.
  void EnableTitleTips(bool on);
  // Rows and columns fitted to their contents (AutoSizeColumns: the fixed
  // column to its row titles and the corner cell as well).
  void AutoSize();
  void AutoSizeColumns();
  void SetColumnWidth(int col, int width);
  int GetColumnWidth(int col) const;
  void SetRowHeight(int row, int height);
  int GetRowHeight(int row) const;

  // ---- what the cells of a column take (kept through refills; Text by default)
  void SetColumnInput(int col, const GridInput& input);
  const GridInput& GetColumnInput(int col) const;

  // ---- focus and selection
  CellId GetFocusCell() const;
  void SetFocusCell(int row, int col);
  bool IsCellSelected(int row, int col) const;
  // The rows that hold at least one selected cell, ascending.
  std::vector<int> GetSelectedRows() const;
  // Selects the rectangle of cells (and makes its first cell the focus cell).
  void SetSelectedRange(int row1, int col1, int row2, int col2);

  // ---- in-place editing
  // Starts editing a cell. key 0 (started by the mouse), a navigation key or
  // Space: the whole text selected, so that typing replaces it;
  // Qt::Key_Backspace: caret at the end, last character deleted; any other
  // key with `typed`: the text replaced by what was typed (when the column
  // takes it; otherwise the whole text is selected and the key refused).
  void EditCell(int row, int col, int key = 0, const QString& typed = {});
  bool IsEditing() const { return editor_ != nullptr; }
  CellId GetEditingCell() const;
  // True for the cell that is being edited, and while its end is reported.
  bool IsCellEditing(int row, int col) const;
  QLineEdit* Editor() const { return editor_; }
  // Ends the edit as the key would (0: the focus just left it). A text the
  // cell does not take is refused with a message: the cell keeps its text,
  // no edit is reported and the focus does not move on.
  void EndEditing(int key = 0);
  void CancelEditing();

  // ---- clipboard: the selected block as tab-separated lines; pasting ends
  // an edit in each editable cell it reaches that takes its text (cutting
  // empties the cells that take an empty text); one message names a refusal.
  void Copy();
  void Cut();
  void Paste();
  // Pastes a block of text with its first cell at (row, col).
  void PasteText(int row, int col, const QString& text);

 signals:
  void notify(const plat::GridNotification& n);
  // A key typed into an editor, or a text for a cell, was refused.
  void inputRefused(int row, int col, const QString& message);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void commitData(QWidget* editor) override;

 private:
  void FinishEdit(int key, bool store);
  // Moves the focus cell as a key does; true when the key is a navigation key.
  bool MoveByKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
  void MoveDownVisible();
  void SetCurrent(const QModelIndex& index);
  void EmitEndEdit(int row, int col, const QString& text);
  // Ends an edit in each cell with its text where the cell takes it; one
  // message for the cells that refused theirs.
  void StoreTexts(const std::vector<std::pair<CellId, QString>>& texts);
  // The editor refused a key: said beside it.
  void OnEditorRefused();
  // Widens a column whose cell text no longer fits.
  void FitColumnTo(int row, int col);
  void ShowRefusal(const QString& message);

  GridModel* model_;
  QPointer<QLineEdit> editor_;
  CellId editCell_;
  CellId endingCell_;
  int startKey_ = 0;
  bool closing_ = false;
  QModelIndex pressIndex_;
  bool pressOnFocus_ = false;
  // The release that ends a double-click is no click of its own.
  bool afterDoubleClick_ = false;
  std::map<int, GridInput> inputs_;
};

// Keys that end an in-place edit and move on.
bool IsGridNavigationKey(int key);

}  // namespace plat

Q_DECLARE_METATYPE(plat::GridNotification)

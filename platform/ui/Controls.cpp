/*
 * Builds Qt widgets from a dialog template and lets the program reach them by control number.
 * BuildControls runs each template entry through ControlMakers, which creates, connects, places
 * and registers the widget; signals then arrive at ControlHost::Fire, which runs the handlers set
 * with On. The host's item methods raise quiet_ around changes whose signals would otherwise look
 * like the user's. UpdateData moves values between widgets and variables through DataExchange,
 * where a value that cannot be taken marks the exchange as failed and sends the user back to the
 * control.
 */
#include "ui/Controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QValidator>
#include <algorithm>
#include <charconv>
#include <utility>
#include <cmath>

#include "text/CFormat.h"
#include "text/GbkText.h"
#include "ui/EditTip.h"
#include "ui/Prompts.h"
#include "ui/Translations.h"
#include "ui/QtText.h"

namespace plat {
namespace {

std::size_t GbkLength(const QString& s) { return Utf8ToGbk(s.toStdString()).size(); }

// A text within the limit comes back as it was given, without a trip through GBK; only a longer
// one is cut and converted back. A negative maxBytes means no limit.
std::string CutToGbk(const std::string& utf8, int maxBytes) {
  std::string gbk = Utf8ToGbk(utf8);
  if (maxBytes < 0 || static_cast<int>(gbk.size()) <= maxBytes) return utf8;
  return GbkToUtf8(GbkCut(gbk, static_cast<std::size_t>(maxBytes)));
}

// Set while the program itself sets an edit's text, which shows as it is set.
bool g_settingText = false;

// What an edit accepts as typed: digits only and/or at most n GBK bytes. A
// key or a paste the edit cannot take whole is not dropped without a word: a
// tip beside the edit says why, and of a paste (or a typed text) longer than
// the room left the edit keeps what fits, cut after the last whole character.
class EditValidator : public QValidator {
 public:
  // The two connections complete what validate() starts: last_ follows each accepted text so that
  // the next change can be compared with it, and a refusal stored by validate() is shown once the
  // edit reports the rejected input.
  EditValidator(QLineEdit* edit, bool digits, int limit)
      : QValidator(edit), edit_(edit), digits_(digits), limit_(limit), last_(edit->text()) {
    QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { last_ = t; });
    QObject::connect(edit, &QLineEdit::inputRejected, this, [this] { ShowTip(refusal_); });
  }
  void SetLimit(int limit) { limit_ = limit; }
  State validate(QString& input, int& pos) const override {
    // Only ASCII digits pass, so a sign, a blank or a full-width digit refuses the whole change,
    // whatever the length limit.
    if (digits_)
      for (QChar c : input)
        if (c < '0' || c > '9') return Refuse(Qs(DigitsOnlyTip()));
    if (limit_ < 0 || static_cast<int>(GbkLength(input)) <= limit_) return Acceptable;
    if (g_settingText) return Invalid;  // kept whole, as set
    // What the change put in ends at the caret and is at least as long as the
    // text grew; before it stands what the text kept of its start.
    const qsizetype most = std::max<qsizetype>(0, pos - (input.size() - last_.size()));
    // Comparing with last_ finds where the change began even when it replaced a selection. With
    // "abcd" before and "bc" replaced by "xyz", input is "axyzd" and pos 4; most is 4 - (5 - 4) =
    // 3, but the comparison stops at "x", so start is 1.
    qsizetype start = 0;
    while (start < most && start < last_.size() && input[start] == last_[start]) ++start;
    // With limit 6, last_ "abcd" and "xyz" pasted at position 2, input is "abxyzcd" and pos 5.
    // That gives start 2, kept "abcd" with 4 bytes and piece "xyz"; two bytes are left, so taken
    // becomes "xy", the text "abxycd" and the caret 4.
    const QString kept = input.left(start) + input.mid(pos);
    const QString piece = input.mid(start, pos - start);
    int bytes = static_cast<int>(GbkLength(kept));
    QString taken;
    for (qsizetype i = 0; i < piece.size();) {
      // A surrogate pair is taken or left as one unit, so the cut never leaves half a character.
      const qsizetype n = piece[i].isHighSurrogate() && i + 1 < piece.size() ? 2 : 1;
      const QString ch = piece.mid(i, n);
      const int b = static_cast<int>(GbkLength(ch));
      // The loop ends at the first character that does not fit, even if a shorter one follows.
      // With 3 bytes of room, a piece of two two-byte characters and a letter yields only the
      // first character.
      if (bytes + b > limit_) break;
      bytes += b;
      taken += ch;
      i += n;
    }
    const QString tip = Qs(GbkLimitTip(limit_));
    // When nothing fits, the change is refused as a whole and the tip comes through inputRejected.
    if (taken.isEmpty()) return Refuse(tip);
    // Rewriting input and pos makes the edit adopt the shortened text. As the result is
    // Acceptable, inputRejected will not come, so the tip has to be shown from here.
    input = input.left(start) + taken + input.mid(pos);
    pos = static_cast<int>(start + taken.size());
    ShowTip(tip);
    return Acceptable;
  }

 private:
  State Refuse(const QString& why) const {
    refusal_ = why;
    return Invalid;
  }
  void ShowTip(const QString& why) const {
    ShowEditTip(edit_, why);
  }

  QLineEdit* edit_;
  bool digits_;
  int limit_;
  QString last_;              // the text before a change
  mutable QString refusal_;  // why the last change was refused
};

// Reports when the focus leaves a control. The parent is always the control itself, while the
// filter may also sit on a combo box's inner edit field, so the owner is taken from parent() and
// not from the watched object.
class FocusWatcher : public QObject {
 public:
  FocusWatcher(QObject* parent, std::function<void()> onLeave) : QObject(parent), onLeave_(std::move(onLeave)) {}
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() == QEvent::FocusOut) {
      // A combo box's edit field passing the focus to its own box is no leave.
      QWidget* next = QApplication::focusWidget();
      QWidget* owner = qobject_cast<QWidget*>(parent());
      // With no next focus widget the change counts as a leave.
      if (!(next && owner && (next == owner || owner->isAncestorOf(next)))) onLeave_();
    }
    return QObject::eventFilter(obj, ev);
  }

 private:
  std::function<void()> onLeave_;
};

// Qt's trimming also takes the blanks outside ASCII (an ideographic space).
bool ParseIntStrict(const QString& text, long long& out) { return ParseWholeNumber(text.trimmed().toStdString(), out); }

// from_chars does not accept a leading plus, so it is stepped over by hand. The whole text must be
// used up: "1.5" passes, "1.5kg" does not, and "inf" is parsed but then turned down as not finite.
// out may already be written when the result is false, so callers parse into a local.
bool ParseDoubleStrict(const QString& text, double& out) {
  std::string s = text.trimmed().toStdString();
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, out, std::chars_format::general);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

}  // namespace

// ---- making the controls ----

// Builds the controls of a template on a host's surface. Each kind of control
// has its maker, which creates the widget and connects the signals that
// become the control's notifications; then every control gets its clicks,
// its rectangle and initial state and, when it has an id, its place among
// the host's items.
struct ControlMakers {
  ControlHost& host;
  QButtonGroup* radios = nullptr;  // the group the next radio joins

  QWidget* Make(const ControlSpec& c);
  void ConnectClicks(QWidget* w, int id);
  void Place(QWidget* w, const ControlSpec& c);
  void Register(QWidget* w, const ControlSpec& c);

  QWidget* Label(const ControlSpec& c);
  QWidget* Edit(const ControlSpec& c);
  QWidget* Button(const ControlSpec& c);
  QWidget* CheckBox(const ControlSpec& c);
  QWidget* Radio(const ControlSpec& c);
  QWidget* GroupBox(const ControlSpec& c);
  QWidget* ComboBox(const ControlSpec& c);  // with or without an edit field
  QWidget* ListBox(const ControlSpec& c);
  QWidget* DatePicker(const ControlSpec& c);
  QWidget* ListView(const ControlSpec& c);
  QWidget* Progress(const ControlSpec& c);
  QWidget* Icon(const ControlSpec& c);

  QWidget* Surface() const { return host.surface_; }
  // A slot that sends notification `what` of control `id`. A `quiet` one
  // sends nothing while the host itself changes its controls: only what the
  // user does is notified.
  auto Notifier(int id, Notify what, bool quiet = false) const {
    // quiet_ is read when the signal arrives, not when it is connected, so one slot serves both
    // user and program changes.
    return host.Guarded([h = &host, id, what, quiet] {
      if (!quiet || !h->quiet_) h->Fire(id, what);
    });
  }
};

namespace {

using Maker = QWidget* (ControlMakers::*)(const ControlSpec&);
struct MakerEntry {
  ControlKind kind;
  Maker make;
};
// One maker for each kind, in the order of ControlKind.
constexpr MakerEntry kMakers[] = {
    {ControlKind::Label, &ControlMakers::Label},       {ControlKind::Edit, &ControlMakers::Edit},
    {ControlKind::Button, &ControlMakers::Button},     {ControlKind::CheckBox, &ControlMakers::CheckBox},
    {ControlKind::Radio, &ControlMakers::Radio},       {ControlKind::GroupBox, &ControlMakers::GroupBox},
    {ControlKind::ComboBox, &ControlMakers::ComboBox}, {ControlKind::DropList, &ControlMakers::ComboBox},
    {ControlKind::ListBox, &ControlMakers::ListBox},   {ControlKind::DatePicker, &ControlMakers::DatePicker},
    {ControlKind::ListView, &ControlMakers::ListView}, {ControlKind::Progress, &ControlMakers::Progress},
    {ControlKind::Icon, &ControlMakers::Icon},
};
// Make() indexes kMakers with the kind's number, so entry i must have kind i. The size test takes
// Icon as the last kind; an entry that is missing or out of place stops the build.
constexpr bool MakersInKindOrder() {
  for (std::size_t i = 0; i < std::size(kMakers); ++i)
    if (static_cast<std::size_t>(kMakers[i].kind) != i) return false;
  return std::size(kMakers) == static_cast<std::size_t>(ControlKind::Icon) + 1;
}
static_assert(MakersInKindOrder(), "one maker for each kind of control, in the order of ControlKind");

}  // namespace

QWidget* ControlMakers::Make(const ControlSpec& c) {
  // The kind is the index into the table, which the static_assert above keeps in step with the
  // enumeration.
  QWidget* w = (this->*kMakers[static_cast<std::size_t>(c.kind)].make)(c);
  // Any other control that starts a group ends the radios' group.
  if (c.kind != ControlKind::Radio && (c.style & ctl::Group)) radios = nullptr;
  return w;
}

QWidget* ControlMakers::Label(const ControlSpec& c) {
  auto* l = new QLabel(Qs(c.text), Surface());
  l->setWordWrap(true);
  if (c.style & ctl::Center) l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  if (c.style & ctl::Right) l->setAlignment(Qt::AlignRight | Qt::AlignTop);
  return l;
}

QWidget* ControlMakers::Edit(const ControlSpec& c) {
  if (c.style & ctl::MultiLine) {
    auto* e = new QPlainTextEdit(Qs(c.text), Surface());
    e->setReadOnly(c.style & ctl::ReadOnly);
    QObject::connect(e, &QPlainTextEdit::textChanged, e, Notifier(c.id, Notify::Changed));
    return e;
  }
  auto* e = new QLineEdit(Qs(c.text), Surface());
  e->setReadOnly(c.style & ctl::ReadOnly);
  if (c.style & ctl::Password) {
    e->setEchoMode(QLineEdit::Password);
    // The style property takes a character code; 42 is "*".
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  }
  if (c.style & ctl::Center) e->setAlignment(Qt::AlignHCenter);
  if (c.style & ctl::Right) e->setAlignment(Qt::AlignRight);
  if (c.style & ctl::NoBorder) e->setFrame(false);
  // The validator is installed even when there is no restriction yet, because SetGbkLimit later
  // looks for it on the edit; -1 means no limit. The edit is its parent and deletes it.
  e->setValidator(new EditValidator(e, c.style & ctl::Digits, -1));
  // Connected after the validator's own slot, so last_ is already current when the Changed
  // handlers run.
  QObject::connect(e, &QLineEdit::textChanged, e, Notifier(c.id, Notify::Changed));
  return e;
}

QWidget* ControlMakers::Button(const ControlSpec& c) {
  auto* b = new QPushButton(Qs(c.text), Surface());
  // In a dialog Qt makes push buttons auto-default, and the focused one would then take Enter from
  // the button marked Default.
  b->setAutoDefault(false);
  if (c.style & ctl::Default) b->setDefault(true);
  return b;
}

QWidget* ControlMakers::CheckBox(const ControlSpec& c) { return new QCheckBox(Qs(c.text), Surface()); }

QWidget* ControlMakers::Radio(const ControlSpec& c) {
  auto* r = new QRadioButton(Qs(c.text), Surface());
  // Radios join the group of the radio before them until one with the Group style, or another
  // control with it, starts anew. For radios A (Group), B, C (Group), D this makes two exclusive
  // groups, A with B and C with D.
  if (!radios || (c.style & ctl::Group)) {
    radios = new QButtonGroup(Surface());
    radios->setExclusive(true);
    host.groups_.push_back(radios);
  }
  radios->addButton(r);
  return r;
}

QWidget* ControlMakers::GroupBox(const ControlSpec& c) { return new QGroupBox(Qs(c.text), Surface()); }

QWidget* ControlMakers::ComboBox(const ControlSpec& c) {
  auto* cb = new QComboBox(Surface());
  cb->setEditable(c.kind == ControlKind::ComboBox);
  // Otherwise Enter in the edit field would add the typed text to the list and shift the indexes
  // the program counts on.
  cb->setInsertPolicy(QComboBox::NoInsert);
  // activated and textEdited come only from the user's actions, so these notifiers need no quiet
  // flag.
  QObject::connect(cb, &QComboBox::activated, cb, Notifier(c.id, Notify::SelChange));
  if (QLineEdit* edit = cb->lineEdit()) {
    edit->setValidator(new EditValidator(edit, c.style & ctl::Digits, -1));
    QObject::connect(edit, &QLineEdit::textEdited, cb, Notifier(c.id, Notify::EditChange));
  }
  return cb;
}

QWidget* ControlMakers::ListBox(const ControlSpec& c) {
  auto* lb = new QListWidget(Surface());
  lb->setSelectionMode((c.style & ctl::MultiSelect) ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
  if (c.style & ctl::AlwaysScroll) lb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Unlike activated of a combo box, this signal also follows changes made by the program, so it
  // is held back while quiet_ is raised.
  QObject::connect(lb, &QListWidget::itemSelectionChanged, lb, Notifier(c.id, Notify::SelChange, true));
  QObject::connect(lb, &QListWidget::itemDoubleClicked, lb, Notifier(c.id, Notify::DoubleClicked));
  return lb;
}

QWidget* ControlMakers::DatePicker(const ControlSpec& c) {
  auto* d = new QDateEdit(QDate::currentDate(), Surface());
  d->setCalendarPopup(true);
  // dateChanged is also sent for a date set by the program, hence the quiet notifier.
  QObject::connect(d, &QDateEdit::dateChanged, d, Notifier(c.id, Notify::DateChange, true));
  return d;
}

QWidget* ControlMakers::ListView(const ControlSpec& c) {
  auto* t = new QTreeWidget(Surface());
  t->setRootIsDecorated(false);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode((c.style & ctl::MultiSelect) ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
  t->setHeaderHidden(false);
  return t;
}

QWidget* ControlMakers::Progress(const ControlSpec&) { return new QProgressBar(Surface()); }

QWidget* ControlMakers::Icon(const ControlSpec&) {
  auto* l = new QLabel(Surface());
  QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) icon = Surface()->style()->standardIcon(QStyle::SP_MessageBoxInformation);
  l->setPixmap(icon.pixmap(32, 32));
  return l;
}

void ControlMakers::ConnectClicks(QWidget* w, int id) {
  auto* b = qobject_cast<QAbstractButton*>(w);
  if (!b) return;
  // Buttons 1 and 2 end a dialog unless a handler takes their click.
  QObject::connect(b, &QAbstractButton::clicked, b, host.Guarded([h = &host, id] {
    // Read before Fire, so that a registration made by a handler does not count for this click.
    // When a handler was there, h is not used again after Fire.
    const bool handled = h->handlers_.count({id, Notify::Clicked}) > 0;
    h->Fire(id, Notify::Clicked);
    if (!handled && (id == 1 || id == 2)) h->OnButton(id);
  }));
}

void ControlMakers::Place(QWidget* w, const ControlSpec& c) {
  // For the three drop-down kinds the size hint replaces this height: with a template height of
  // 100 pixels and a hint of 24, the box becomes 24 high.
  int h = host.DuToPxY(c.cy);
  // A drop-down's height in the template includes its list: the box keeps its own.
  if (c.kind == ControlKind::ComboBox || c.kind == ControlKind::DropList || c.kind == ControlKind::DatePicker)
    h = std::max(w->sizeHint().height(), std::min(h, w->sizeHint().height()));
  w->setGeometry(host.DuToPxX(c.x), host.DuToPxY(c.y), host.DuToPxX(c.cx), h);
  if (c.style & ctl::Disabled) w->setEnabled(false);
  if (c.style & ctl::Hidden) w->setHidden(true);
  // The control leaves the Tab order but can still take the focus by mouse.
  if (c.style & ctl::NoTab) w->setFocusPolicy(Qt::ClickFocus);
}

// Makes the control reachable by its id and starts its KillFocus notifications. BuildControls
// calls this only for the first control of an id, so an entry in items_ is not overwritten by a
// later duplicate.
void ControlMakers::Register(QWidget* w, const ControlSpec& c) {
  const int id = c.id;
  host.items_[id] = w;
  host.styles_[id] = c.style;
  auto* watcher = new FocusWatcher(w, host.Guarded([h = &host, id] { h->Fire(id, Notify::KillFocus); }));
  w->installEventFilter(watcher);
  // In an editable combo box the inner edit field has the focus while the user types, so the same
  // watcher must listen there too.
  if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit()) cb->lineEdit()->installEventFilter(watcher);
}

// ---- the host ----

ControlHost::ControlHost(QWidget* surface, DialogTemplate tmpl) : surface_(surface), template_(std::move(tmpl)) {}

ControlHost::~ControlHost() { *alive_ = false; }

// The horizontal unit is the average width of the 52 letters, rounded: a total of 390 pixels gives
// 390 / 26 = 15 and (15 + 1) / 2 = 8. The vertical unit is the font height. Neither drops below 1,
// so sizes do not collapse to zero through the units.
void ControlHost::ComputeBaseUnits() {
  QFontMetrics fm(surface_->font());
  const int avg = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  baseX_ = std::max(1, (avg / 26 + 1) / 2);
  baseY_ = std::max(1, fm.height());
}

// Horizontal template units are quarters of baseX_, vertical ones eighths of baseY_, rounded down.
// With units 8 and 16, a control 50 by 14 becomes 100 by 28 pixels.
int ControlHost::DuToPxX(int du) const { return du * baseX_ / 4; }
int ControlHost::DuToPxY(int du) const { return du * baseY_ / 8; }

// A second call does nothing until DestroyControls has run. The base units must be known before
// the first control is placed, and they depend on the surface's font, so the font has to be set
// earlier.
void ControlHost::BuildControls() {
  if (built_) return;
  built_ = true;
  ComputeBaseUnits();
  ControlMakers makers{*this};
  for (const ControlSpec& c : template_.controls) {
    // The first control of an id is the one the id reaches.
    const bool addressable = c.id != kStaticId && !items_.count(c.id);
    QWidget* w = makers.Make(c);
    // created_ also holds the controls that items_ does not, such as static ones and repeated ids,
    // so that DestroyControls finds them.
    created_.push_back(w);
    makers.ConnectClicks(w, c.id);
    makers.Place(w, c);
    if (addressable) makers.Register(w, c);
  }
  surface_->resize(DuToPxX(template_.cx), DuToPxY(template_.cy));
}

// Deletes the widgets and button groups and empties the tables that point to them. handlers_ is
// left alone, so what On registered is in force again after the next BuildControls.
void ControlHost::DestroyControls() {
  if (!built_) return;
  built_ = false;
  for (QWidget* w : created_) delete w;
  created_.clear();
  for (QButtonGroup* g : groups_) delete g;
  groups_.clear();
  items_.clear();
  styles_.clear();
  gbkLimits_.clear();
}

void ControlHost::On(int id, Notify what, Handler handler) { handlers_.insert({{id, what}, std::move(handler)}); }

// The matching handlers are copied before the first one runs, so a handler may register others
// without disturbing the loop; those take part from the next notification on.
void ControlHost::Fire(int id, Notify what) {
  auto range = handlers_.equal_range({id, what});
  std::vector<Handler> hs;
  for (auto it = range.first; it != range.second; ++it) hs.push_back(it->second);
  for (auto& h : hs) h();
}

QWidget* ControlHost::Item(int id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second;
}

// Reads the template rather than the widgets, so it also works before the controls are built. Each
// id appears once, in template order.
std::vector<int> ControlHost::ControlIds() const {
  std::vector<int> ids;
  for (const auto& c : template_.controls)
    if (c.id != kStaticId && std::find(ids.begin(), ids.end(), c.id) == ids.end()) ids.push_back(c.id);
  return ids;
}

// Tries the widget types in turn. An unknown id gives a null widget, all casts fail, and the
// result is empty, just as for a control without text such as a list box.
std::string ControlHost::GetItemText(int id) const {
  QWidget* w = Item(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText().toStdString();
  if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->currentText().toStdString();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
  if (auto* d = qobject_cast<QDateEdit*>(w)) return d->text().toStdString();
  return {};
}

void ControlHost::SetItemText(int id, const std::string& utf8) {
  QWidget* w = Item(id);
  const QString t = Qs(utf8);
  // While the flag is set, EditValidator lets a text over the limit stand instead of cutting it.
  // Restore puts back the earlier value and not false, so a nested call made by a Changed handler
  // does not end the outer one's setting.
  const bool setting = std::exchange(g_settingText, true);
  struct Restore {
    bool was;
    ~Restore() { g_settingText = was; }
  } restore{setting};
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // Setting an equal text again would move the caret and clear the undo history. A different
    // text does send Changed, since the edits' notifiers are not quiet.
    if (e->text() != t) e->setText(t);
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    if (e->toPlainText() != t) e->setPlainText(t);
  } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
    if (cb->isEditable()) {
      cb->setEditText(t);
    } else {
      ++quiet_;
      // A text that is not in the list gives -1 and clears the selection.
      cb->setCurrentIndex(cb->findText(t, Qt::MatchExactly));
      --quiet_;
    }
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(t);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(t);
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(t);
  }
}

void ControlHost::EnableItem(int id, bool on) {
  if (QWidget* w = Item(id)) w->setEnabled(on);
}

bool ControlHost::IsItemEnabled(int id) const {
  QWidget* w = Item(id);
  return w && w->isEnabled();
}

void ControlHost::ShowItem(int id, bool on) {
  if (QWidget* w = Item(id)) w->setHidden(!on);
}

bool ControlHost::IsItemVisible(int id) const {
  QWidget* w = Item(id);
  // Tests the control's own hidden state, so the answer is also right while the window around it
  // has not been shown yet.
  return w && !w->isHidden();
}

void ControlHost::SetCheck(int id, int state) {
  if (auto* b = qobject_cast<QAbstractButton*>(Item(id))) {
    QButtonGroup* g = b->group();
    if (g && !state) {
      // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
      // for the moment. Without this a radio group could not return to having no choice.
      g->setExclusive(false);
      b->setChecked(false);
      g->setExclusive(true);
    } else {
      b->setChecked(state != 0);
    }
  }
}

int ControlHost::GetCheck(int id) const {
  auto* b = qobject_cast<QAbstractButton*>(Item(id));
  return b && b->isChecked() ? 1 : 0;
}

void ControlHost::SetFocusItem(int id) {
  if (QWidget* w = Item(id)) w->setFocus(Qt::OtherFocusReason);
}

void ControlHost::SelectEditText(int id, int start, int end) {
  QLineEdit* e = qobject_cast<QLineEdit*>(Item(id));
  if (!e)
    if (auto* cb = ItemAs<QComboBox>(id)) e = cb->lineEdit();
  if (!e) return;
  const int len = static_cast<int>(e->text().size());
  // start is fixed first because it is the lower bound for end. In a text of 5 characters, (2, -1)
  // selects the last three and (3, 1) becomes an empty selection at 3.
  start = std::clamp(start, 0, len);
  end = end < 0 ? len : std::clamp(end, start, len);
  e->setSelection(start, end - start);
}

std::string GbkLimitTip(int bytes) {
  if (CurrentUiLanguage() == UiLanguage::English)
    return Format("At most %d bytes (a Chinese character takes two): the rest was not taken.", bytes);
  return Format("最多可输入%d个字节（一个汉字占两个字节），多出的部分没有输入。", bytes);
}

std::string DigitsOnlyTip() { return CurrentUiLanguage() == UiLanguage::English ? "Digits only." : "只能输入数字。"; }

// Applies to an edit or to the edit field of a combo box. A text already in the control is not
// shortened; the limit acts on the next change made by the user, and DataExchange::Text cuts on
// saving.
void ControlHost::SetGbkLimit(int id, int bytes) {
  gbkLimits_[id] = bytes;
  QLineEdit* e = ItemAs<QLineEdit>(id);
  if (!e)
    if (auto* cb = ItemAs<QComboBox>(id)) e = cb->lineEdit();
  if (!e) return;
  // Qt hands the validator out as const, though it is the EditValidator the makers installed,
  // whose limit may change.
  if (auto* v = dynamic_cast<EditValidator*>(const_cast<QValidator*>(e->validator()))) v->SetLimit(bytes);
}

// After the message, the control gets the focus with its whole text selected, so the next key
// replaces the refused entry.
void ControlHost::RefuseItem(int id, const std::string& message) {
  Prompts().Message(MessageRequest{message, {}, Buttons::Ok, Icon::Warning});
  SetFocusItem(id);
  SelectEditText(id, 0, -1);
}

int ControlHost::ComboAdd(int id, const std::string& utf8) {
  auto* cb = ItemAs<QComboBox>(id);
  if (!cb) return -1;
  ++quiet_;
  int index = cb->count();
  if (styles_[id] & ctl::Sort) {
    const QString t = Qs(utf8);
    // The new item goes after those that compare equal without regard to case: "Beta" added to
    // "alpha", "beta", "gamma" gets index 2. Indexes kept from before can shift, so callers need
    // the returned one.
    index = 0;
    while (index < cb->count() && QString::compare(cb->itemText(index), t, Qt::CaseInsensitive) <= 0) ++index;
    cb->insertItem(index, t);
  } else {
    cb->addItem(Qs(utf8));
  }
  // Qt selects the first item put into an empty box by itself; a drop list has to stay without a
  // choice until one is made.
  if (cb->count() == 1 && !cb->isEditable()) cb->setCurrentIndex(-1);
  --quiet_;
  return index;
}

void ControlHost::ComboReset(int id) {
  if (auto* cb = ItemAs<QComboBox>(id)) {
    ++quiet_;
    cb->clear();
    --quiet_;
  }
}

int ControlHost::ComboCount(int id) const {
  auto* cb = ItemAs<QComboBox>(id);
  return cb ? cb->count() : 0;
}

std::string ControlHost::ComboText(int id, int index) const {
  auto* cb = ItemAs<QComboBox>(id);
  return cb && index >= 0 && index < cb->count() ? cb->itemText(index).toStdString() : std::string();
}

void ControlHost::ComboSetSel(int id, int index) {
  if (auto* cb = ItemAs<QComboBox>(id)) {
    ++quiet_;
    // An index outside the list clears the selection.
    cb->setCurrentIndex(index >= 0 && index < cb->count() ? index : -1);
    --quiet_;
  }
}

// In an editable box the current index stays on the last chosen item while the user types
// something else, so the shown text is compared with that item before the index is believed.
int ControlHost::ComboGetSel(int id) const {
  auto* cb = ItemAs<QComboBox>(id);
  if (!cb) return -1;
  if (cb->isEditable() && cb->currentIndex() >= 0 && cb->currentText() != cb->itemText(cb->currentIndex()))
    return -1;  // the edit field holds a typed text
  return cb->currentIndex();
}

int ControlHost::ListAdd(int id, const std::string& utf8) {
  auto* lb = ItemAs<QListWidget>(id);
  if (!lb) return -1;
  ++quiet_;
  const QString t = Qs(utf8);
  int index = lb->count();
  // Same order rule as in ComboAdd: equal texts keep the order in which they were added.
  if (styles_[id] & ctl::Sort) {
    index = 0;
    while (index < lb->count() && QString::compare(lb->item(index)->text(), t, Qt::CaseInsensitive) <= 0) ++index;
  }
  lb->insertItem(index, t);
  --quiet_;
  return index;
}

void ControlHost::ListReset(int id) {
  if (auto* lb = ItemAs<QListWidget>(id)) {
    ++quiet_;
    lb->clear();
    --quiet_;
  }
}

int ControlHost::ListCount(int id) const {
  auto* lb = ItemAs<QListWidget>(id);
  return lb ? lb->count() : 0;
}

std::string ControlHost::ListText(int id, int index) const {
  auto* lb = ItemAs<QListWidget>(id);
  return lb && index >= 0 && index < lb->count() ? lb->item(index)->text().toStdString() : std::string();
}

int ControlHost::ListFind(int id, const std::string& utf8) const {
  auto* lb = ItemAs<QListWidget>(id);
  if (!lb) return -1;
  const QString t = Qs(utf8);
  for (int i = 0; i < lb->count(); ++i)
    if (lb->item(i)->text() == t) return i;
  return -1;
}

std::vector<int> ControlHost::ListSelection(int id) const {
  std::vector<int> out;
  if (auto* lb = ItemAs<QListWidget>(id))
    for (int i = 0; i < lb->count(); ++i)
      if (lb->item(i)->isSelected()) out.push_back(i);
  return out;
}

void ControlHost::ListSetSel(int id, int index, bool on) {
  auto* lb = ItemAs<QListWidget>(id);
  if (!lb || index < 0 || index >= lb->count()) return;
  ++quiet_;
  // setCurrentRow moves the current row along with the selection, and DataExchange::ListIndex
  // reads the current row back. In the other branch only the item's selection changes.
  if (lb->selectionMode() == QAbstractItemView::SingleSelection && on) lb->setCurrentRow(index);
  else lb->item(index)->setSelected(on);
  --quiet_;
}

void ControlHost::SetDate(int id, const QDate& date) {
  if (auto* d = ItemAs<QDateEdit>(id)) {
    ++quiet_;
    d->setDate(date);
    --quiet_;
  }
}

QDate ControlHost::GetDate(int id) const {
  auto* d = ItemAs<QDateEdit>(id);
  return d ? d->date() : QDate();
}

void ControlHost::SetDateFormat(int id, const std::string& qtFormat) {
  if (auto* d = ItemAs<QDateEdit>(id)) d->setDisplayFormat(Qs(qtFormat));
}

void ControlHost::Click(int id) {
  // click() acts as the user's click would: it does nothing on a disabled button, toggles a check
  // box and sends the Clicked notification.
  if (auto* b = qobject_cast<QAbstractButton*>(Item(id))) b->click();
}

// Stands in for the user at the keyboard: unlike SetItemText it leaves g_settingText alone, so
// digits and length limits apply and their tips appear. Disabled controls and read-only line edits
// take nothing.
void ControlHost::TypeText(int id, const std::string& utf8) {
  QWidget* w = Item(id);
  if (!w || !w->isEnabled()) return;
  QLineEdit* e = qobject_cast<QLineEdit*>(w);
  if (!e)
    if (auto* cb = qobject_cast<QComboBox*>(w)) e = cb->lineEdit();
  if (e) {
    if (e->isReadOnly()) return;
    // The old text is removed first, so the length limit counts only what is typed now.
    e->selectAll();
    e->del();
    // One character after another, as typed: the limits stop the typing.
    for (QChar c : Qs(utf8)) e->insert(QString(c));
    return;
  }
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(Qs(utf8));
}

// Acts as the user's choice. The steps that change the widget are kept quiet and one SelChange is
// fired at the end; otherwise clearing and selecting in a list box could notify more than once. A
// disabled control or an index outside the list changes nothing and notifies nobody.
void ControlHost::ChooseItem(int id, int index) {
  QWidget* w = Item(id);
  if (!w || !w->isEnabled()) return;
  if (auto* cb = qobject_cast<QComboBox*>(w)) {
    if (index < 0 || index >= cb->count()) return;
    ++quiet_;
    cb->setCurrentIndex(index);
    --quiet_;
    Fire(id, Notify::SelChange);
  } else if (auto* lb = qobject_cast<QListWidget*>(w)) {
    if (index < 0 || index >= lb->count()) return;
    ++quiet_;
    lb->clearSelection();
    lb->setCurrentRow(index);
    lb->item(index)->setSelected(true);
    --quiet_;
    Fire(id, Notify::SelChange);
  }
}

void ControlHost::LeaveItem(int id) {
  if (Item(id)) Fire(id, Notify::KillFocus);
}

// Collects the radios from firstId up to the next control with the Group style, in template order.
// Other controls in between are passed over: radio 10 (Group), radio 11, a label, radio 12 and a
// button with Group give 10, 11, 12.
std::vector<int> ControlHost::RadioGroup(int firstId) const {
  std::vector<int> ids;
  bool in = false;
  for (const auto& c : template_.controls) {
    if (!in) {
      if (c.id == firstId) {
        in = true;
        if (c.kind == ControlKind::Radio) ids.push_back(c.id);
      }
      continue;
    }
    // Not tested for firstId itself, which normally carries the Group style.
    if (c.style & ctl::Group) break;
    if (c.kind == ControlKind::Radio) ids.push_back(c.id);
  }
  return ids;
}

bool ControlHost::UpdateData(bool save) {
  DataExchange dx(*this, save);
  // A counter and not a flag, so that a load started from within another does not end the outer
  // one.
  if (!save) ++loading_;
  DoDataExchange(dx);
  if (!save) --loading_;
  return !dx.Failed();
}

// ---- data exchange ----

std::string RangeText(long long min, long long max) { return Format("请输入一个 %lld 至 %lld 之间的整数。", min, max); }

// The exchange methods call this before they assign, so a variable keeps its old value when its
// control's text cannot be converted.
void DataExchange::Fail(int id, const char* message) {
  failed_ = true;
  host_.RefuseItem(id, message);
}

// The temporary string lives until Fail returns, so its c_str() stays valid for the message.
void DataExchange::FailRange(int id, long long min, long long max) { Fail(id, RangeText(min, max).c_str()); }

void DataExchange::Text(int id, std::string& utf8, int maxGbkBytes) {
  if (Skip()) return;
  if (saving_) {
    // The program may have set a text longer than the limit, which the edit shows whole; it is cut
    // here at the latest.
    utf8 = CutToGbk(host_.GetItemText(id), maxGbkBytes);
  } else {
    if (maxGbkBytes >= 0) host_.SetGbkLimit(id, maxGbkBytes);
    host_.SetItemText(id, utf8);
  }
}

void DataExchange::TextGbk(int id, std::string& gbk, int maxGbkBytes) {
  std::string utf8 = GbkToUtf8(gbk);
  Text(id, utf8, maxGbkBytes);
  // After a failure the caller's GBK text is left untouched instead of being rewritten from the
  // converted copy.
  if (saving_ && !failed_) gbk = Utf8ToGbk(utf8);
}

void DataExchange::Int(int id, int& value) {
  if (Skip()) return;
  if (!saving_) {
    host_.SetItemText(id, Format("%d", value));
    return;
  }
  // Parsed into 64 bits first, so 3000000000 is recognized as a number and answered with the
  // allowed range, not with the message for text that is no integer.
  long long v = 0;
  if (!ParseIntStrict(QString::fromStdString(host_.GetItemText(id)), v)) return Fail(id, "请输入一个整数。");
  if (v < INT32_MIN || v > INT32_MAX) return FailRange(id, INT32_MIN, INT32_MAX);
  value = static_cast<int>(v);
}

void DataExchange::IntRange(int id, int& value, int min, int max) {
  if (Skip()) return;
  if (!saving_) {
    host_.SetItemText(id, Format("%d", value));
    return;
  }
  long long v = 0;
  if (!ParseIntStrict(QString::fromStdString(host_.GetItemText(id)), v)) return Fail(id, "请输入一个整数。");
  // Both bounds are allowed values.
  if (v < min || v > max) return Fail(id, Format("请输入一个介于 %d 和 %d 之间的整数。", min, max).c_str());
  value = static_cast<int>(v);
}

void DataExchange::Int(int id, std::int16_t& value) {
  if (Skip()) return;
  if (!saving_) {
    host_.SetItemText(id, Format("%d", value));
    return;
  }
  long long v = 0;
  if (!ParseIntStrict(QString::fromStdString(host_.GetItemText(id)), v)) return Fail(id, "请输入一个整数。");
  if (v < INT16_MIN || v > INT16_MAX) return FailRange(id, INT16_MIN, INT16_MAX);
  value = static_cast<std::int16_t>(v);
}

void DataExchange::Byte(int id, std::uint8_t& value) {
  if (Skip()) return;
  if (!saving_) {
    host_.SetItemText(id, Format("%d", value));
    return;
  }
  long long v = 0;
  // Unlike in Int, text that is no number and a number out of range get the same answer, the range
  // 0 to 255.
  if (!ParseIntStrict(QString::fromStdString(host_.GetItemText(id)), v) || v < 0 || v > 255)
    return FailRange(id, 0, 255);
  value = static_cast<std::uint8_t>(v);
}

// Checks a value that an earlier call for the same control has already stored, so it belongs after
// that call. When it fails, the caller's variable already holds the refused number.
void DataExchange::MinMax(int id, int value, int min, int max) {
  if (Skip() || !saving_) return;
  if (value < min || value > max) FailRange(id, min, max);
}

void DataExchange::UInt(int id, unsigned& value) {
  if (Skip()) return;
  if (!saving_) {
    host_.SetItemText(id, Format("%u", value));
    return;
  }
  long long v = 0;
  if (!ParseIntStrict(QString::fromStdString(host_.GetItemText(id)), v)) return Fail(id, "请输入一个正整数。");
  // The signed 64-bit value makes -1 visible as negative here; converting first would turn it into
  // 4294967295.
  if (v < 0 || v > UINT32_MAX) return FailRange(id, 0, UINT32_MAX);
  value = static_cast<unsigned>(v);
}

void DataExchange::Float(int id, float& value) {
  if (Skip()) return;
  if (!saving_) {
    // Six significant digits hide the noise of widening: 0.1f is 0.100000001490116 as a double but
    // shows as "0.1".
    host_.SetItemText(id, Format("%.*g", 6, static_cast<double>(value)));
    return;
  }
  double v = 0;
  // FitsFloat is asked before the conversion to float further down.
  if (!ParseDoubleStrict(QString::fromStdString(host_.GetItemText(id)), v) || !FitsFloat(v))
    return Fail(id, "请输入一个数字。");
  value = static_cast<float>(v);
}

void DataExchange::Double(int id, double& value) {
  if (Skip()) return;
  if (!saving_) {
    // With 15 significant digits 0.1 shows as "0.1"; 17 would show 0.10000000000000001.
    host_.SetItemText(id, Format("%.*g", 15, value));
    return;
  }
  double v = 0;
  if (!ParseDoubleStrict(QString::fromStdString(host_.GetItemText(id)), v)) return Fail(id, "请输入一个数字。");
  value = v;
}

// index is the position within the group, not a control number: with radios 10, 11 and 12, a
// checked 11 saves as 1, and no checked radio saves as -1.
void DataExchange::Radio(int firstId, int& index) {
  if (Skip()) return;
  const std::vector<int> ids = host_.RadioGroup(firstId);
  if (saving_) {
    index = -1;
    for (size_t i = 0; i < ids.size(); ++i)
      if (host_.GetCheck(ids[i])) {
        index = static_cast<int>(i);
        break;
      }
    return;
  }
  for (size_t i = 0; i < ids.size(); ++i)
    if (static_cast<int>(i) != index) host_.SetCheck(ids[i], 0);
  // The others are cleared first, so an index outside the group leaves no radio checked.
  if (index >= 0 && index < static_cast<int>(ids.size())) host_.SetCheck(ids[index], 1);
}

void DataExchange::Check(int id, int& value) {
  if (Skip()) return;
  // Any value but 0 loads as checked, while saving gives just 0 or 1.
  if (saving_) value = host_.GetCheck(id);
  else host_.SetCheck(id, value);
}

void DataExchange::ComboIndex(int id, int& index) {
  if (Skip()) return;
  // A typed text that is not the chosen item saves as -1.
  if (saving_) index = host_.ComboGetSel(id);
  else host_.ComboSetSel(id, index);
}

void DataExchange::ComboText(int id, std::string& utf8) {
  if (Skip()) return;
  // No length limit applies here, unlike in Text. Loading a text that a drop list does not contain
  // clears its selection.
  if (saving_) utf8 = host_.GetItemText(id);
  else host_.SetItemText(id, utf8);
}

void DataExchange::ListIndex(int id, int& index) {
  if (Skip()) return;
  if (saving_) {
    auto* lb = host_.ItemAs<QListWidget>(id);
    index = lb ? lb->currentRow() : -1;
  } else {
    // An index of -1 is ignored by ListSetSel, so loading it leaves an earlier selection in place.
    host_.ListSetSel(id, index, true);
  }
}

void DataExchange::Date(int id, QDate& date) {
  if (Skip()) return;
  // Without a date control of this id, saving gives a null date.
  if (saving_) date = host_.GetDate(id);
  else host_.SetDate(id, date);
}

}  // namespace plat

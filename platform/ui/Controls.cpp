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
#include <charconv>
#include <cmath>

#include "text/CFormat.h"
#include "text/GbkText.h"
#include "ui/Prompts.h"
#include "ui/QtText.h"

namespace plat {
namespace {


std::size_t GbkLength(const QString& s) { return Utf8ToGbk(s.toStdString()).size(); }

std::string CutToGbk(const std::string& utf8, int maxBytes) {
  std::string gbk = Utf8ToGbk(utf8);
  if (maxBytes < 0 || static_cast<int>(gbk.size()) <= maxBytes) return utf8;
  return GbkToUtf8(GbkCut(gbk, static_cast<std::size_t>(maxBytes)));
}

// What an edit accepts as typed: digits only and/or at most n GBK bytes.
class EditValidator : public QValidator {
 public:
  EditValidator(QObject* parent, bool digits, int limit) : QValidator(parent), digits_(digits), limit_(limit) {}
  void SetLimit(int limit) { limit_ = limit; }
  State validate(QString& input, int&) const override {
    if (digits_)
      for (QChar c : input)
        if (c < '0' || c > '9') return Invalid;
    if (limit_ >= 0 && static_cast<int>(GbkLength(input)) > limit_) return Invalid;
    return Acceptable;
  }

 private:
  bool digits_;
  int limit_;
};

class FocusWatcher : public QObject {
 public:
  FocusWatcher(QObject* parent, std::function<void()> onLeave) : QObject(parent), onLeave_(std::move(onLeave)) {}
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() == QEvent::FocusOut) {
      // A combo box's edit field passing the focus to its own box is no leave.
      QWidget* next = QApplication::focusWidget();
      QWidget* owner = qobject_cast<QWidget*>(parent());
      if (!(next && owner && (next == owner || owner->isAncestorOf(next)))) onLeave_();
    }
    return QObject::eventFilter(obj, ev);
  }

 private:
  std::function<void()> onLeave_;
};

bool ParseIntStrict(const QString& text, long long& out) {
  std::string s = text.trimmed().toStdString();
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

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

// ---- the host ----

ControlHost::ControlHost(QWidget* surface, DialogTemplate tmpl) : surface_(surface), template_(std::move(tmpl)) {}

ControlHost::~ControlHost() { *alive_ = false; }

void ControlHost::ComputeBaseUnits() {
  QFontMetrics fm(surface_->font());
  const int avg = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  baseX_ = std::max(1, (avg / 26 + 1) / 2);
  baseY_ = std::max(1, fm.height());
}

int ControlHost::DuToPxX(int du) const { return du * baseX_ / 4; }
int ControlHost::DuToPxY(int du) const { return du * baseY_ / 8; }

void ControlHost::BuildControls() {
  if (built_) return;
  built_ = true;
  ComputeBaseUnits();
  QButtonGroup* group = nullptr;
  for (const ControlSpec& c : template_.controls) {
    QWidget* w = nullptr;
    const int id = c.id;
    const bool addressable = id != kStaticId && !items_.count(id);
    switch (c.kind) {
      case ControlKind::Label: {
        auto* l = new QLabel(Qs(c.text), surface_);
        l->setWordWrap(true);
        if (c.style & ctl::Center) l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        if (c.style & ctl::Right) l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        w = l;
        break;
      }
      case ControlKind::Edit: {
        if (c.style & ctl::MultiLine) {
          auto* e = new QPlainTextEdit(Qs(c.text), surface_);
          e->setReadOnly(c.style & ctl::ReadOnly);
          QObject::connect(e, &QPlainTextEdit::textChanged, e, Guarded([this, id] { Fire(id, Notify::Changed); }));
          w = e;
        } else {
          auto* e = new QLineEdit(Qs(c.text), surface_);
          e->setReadOnly(c.style & ctl::ReadOnly);
          if (c.style & ctl::Password) {
            e->setEchoMode(QLineEdit::Password);
            e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
          }
          if (c.style & ctl::Center) e->setAlignment(Qt::AlignHCenter);
          if (c.style & ctl::Right) e->setAlignment(Qt::AlignRight);
          if (c.style & ctl::NoBorder) e->setFrame(false);
          e->setValidator(new EditValidator(e, c.style & ctl::Digits, -1));
          QObject::connect(e, &QLineEdit::textChanged, e, Guarded([this, id] { Fire(id, Notify::Changed); }));
          w = e;
        }
        break;
      }
      case ControlKind::Button: {
        auto* b = new QPushButton(Qs(c.text), surface_);
        b->setAutoDefault(false);
        if (c.style & ctl::Default) b->setDefault(true);
        w = b;
        break;
      }
      case ControlKind::CheckBox: w = new QCheckBox(Qs(c.text), surface_); break;
      case ControlKind::Radio: {
        auto* r = new QRadioButton(Qs(c.text), surface_);
        if (!group || (c.style & ctl::Group)) {
          group = new QButtonGroup(surface_);
          group->setExclusive(true);
          groups_.push_back(group);
        }
        group->addButton(r);
        w = r;
        break;
      }
      case ControlKind::GroupBox: w = new QGroupBox(Qs(c.text), surface_); break;
      case ControlKind::ComboBox:
      case ControlKind::DropList: {
        auto* cb = new QComboBox(surface_);
        cb->setEditable(c.kind == ControlKind::ComboBox);
        cb->setInsertPolicy(QComboBox::NoInsert);
        QObject::connect(cb, &QComboBox::activated, cb, Guarded([this, id] { Fire(id, Notify::SelChange); }));
        if (cb->lineEdit()) {
          cb->lineEdit()->setValidator(new EditValidator(cb->lineEdit(), c.style & ctl::Digits, -1));
          QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb,
                           Guarded([this, id] { Fire(id, Notify::EditChange); }));
        }
        w = cb;
        break;
      }
      case ControlKind::ListBox: {
        auto* lb = new QListWidget(surface_);
        lb->setSelectionMode((c.style & ctl::MultiSelect) ? QAbstractItemView::ExtendedSelection
                                                         : QAbstractItemView::SingleSelection);
        if (c.style & ctl::AlwaysScroll) lb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QObject::connect(lb, &QListWidget::itemSelectionChanged, lb, Guarded([this, id] {
          if (!quiet_) Fire(id, Notify::SelChange);
        }));
        QObject::connect(lb, &QListWidget::itemDoubleClicked, lb, Guarded([this, id] { Fire(id, Notify::DoubleClicked); }));
        w = lb;
        break;
      }
      case ControlKind::DatePicker: {
        auto* d = new QDateEdit(QDate::currentDate(), surface_);
        d->setCalendarPopup(true);
        QObject::connect(d, &QDateEdit::dateChanged, d, Guarded([this, id] {
          if (!quiet_) Fire(id, Notify::DateChange);
        }));
        w = d;
        break;
      }
      case ControlKind::ListView: {
        auto* t = new QTreeWidget(surface_);
        t->setRootIsDecorated(false);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode((c.style & ctl::MultiSelect) ? QAbstractItemView::ExtendedSelection
                                                        : QAbstractItemView::SingleSelection);
        t->setHeaderHidden(false);
        w = t;
        break;
      }
      case ControlKind::Progress: w = new QProgressBar(surface_); break;
      case ControlKind::Icon: {
        auto* l = new QLabel(surface_);
        QIcon icon = QApplication::windowIcon();
        if (icon.isNull()) icon = surface_->style()->standardIcon(QStyle::SP_MessageBoxInformation);
        l->setPixmap(icon.pixmap(32, 32));
        w = l;
        break;
      }
    }
    created_.push_back(w);
    if (c.kind != ControlKind::Radio && (c.style & ctl::Group)) group = nullptr;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      QObject::connect(b, &QAbstractButton::clicked, b, Guarded([this, id] {
        const bool handled = handlers_.count({id, Notify::Clicked}) > 0;
        Fire(id, Notify::Clicked);
        if (!handled && (id == 1 || id == 2)) OnButton(id);
      }));
    }
    int h = DuToPxY(c.cy);
    if (c.kind == ControlKind::ComboBox || c.kind == ControlKind::DropList || c.kind == ControlKind::DatePicker)
      h = std::max(w->sizeHint().height(), std::min(h, w->sizeHint().height()));
    w->setGeometry(DuToPxX(c.x), DuToPxY(c.y), DuToPxX(c.cx), h);
    if (c.style & ctl::Disabled) w->setEnabled(false);
    if (c.style & ctl::Hidden) w->setHidden(true);
    if (c.style & ctl::NoTab) w->setFocusPolicy(Qt::ClickFocus);
    if (addressable) {
      items_[id] = w;
      styles_[id] = c.style;
      auto* watcher = new FocusWatcher(w, Guarded([this, id] { Fire(id, Notify::KillFocus); }));
      w->installEventFilter(watcher);
      if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit()) cb->lineEdit()->installEventFilter(watcher);
    }
  }
  surface_->resize(DuToPxX(template_.cx), DuToPxY(template_.cy));
}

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

std::vector<int> ControlHost::ControlIds() const {
  std::vector<int> ids;
  for (const auto& c : template_.controls)
    if (c.id != kStaticId && std::find(ids.begin(), ids.end(), c.id) == ids.end()) ids.push_back(c.id);
  return ids;
}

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
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (e->text() != t) e->setText(t);
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    if (e->toPlainText() != t) e->setPlainText(t);
  } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
    if (cb->isEditable()) {
      cb->setEditText(t);
    } else {
      ++quiet_;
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
  return w && !w->isHidden();
}

void ControlHost::SetCheck(int id, int state) {
  if (auto* b = qobject_cast<QAbstractButton*>(Item(id))) {
    QButtonGroup* g = b->group();
    if (g && !state) {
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
  start = std::clamp(start, 0, len);
  end = end < 0 ? len : std::clamp(end, start, len);
  e->setSelection(start, end - start);
}

void ControlHost::SetGbkLimit(int id, int bytes) {
  gbkLimits_[id] = bytes;
  QLineEdit* e = ItemAs<QLineEdit>(id);
  if (!e)
    if (auto* cb = ItemAs<QComboBox>(id)) e = cb->lineEdit();
  if (!e) return;
  if (auto* v = dynamic_cast<EditValidator*>(const_cast<QValidator*>(e->validator()))) v->SetLimit(bytes);
}

int ControlHost::ComboAdd(int id, const std::string& utf8) {
  auto* cb = ItemAs<QComboBox>(id);
  if (!cb) return -1;
  ++quiet_;
  int index = cb->count();
  if (styles_[id] & ctl::Sort) {
    const QString t = Qs(utf8);
    index = 0;
    while (index < cb->count() && QString::compare(cb->itemText(index), t, Qt::CaseInsensitive) <= 0) ++index;
    cb->insertItem(index, t);
  } else {
    cb->addItem(Qs(utf8));
  }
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
    cb->setCurrentIndex(index >= 0 && index < cb->count() ? index : -1);
    --quiet_;
  }
}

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
  if (auto* b = qobject_cast<QAbstractButton*>(Item(id))) b->click();
}

void ControlHost::TypeText(int id, const std::string& utf8) {
  QWidget* w = Item(id);
  if (!w || !w->isEnabled()) return;
  QLineEdit* e = qobject_cast<QLineEdit*>(w);
  if (!e)
    if (auto* cb = qobject_cast<QComboBox*>(w)) e = cb->lineEdit();
  if (e) {
    if (e->isReadOnly()) return;
    e->selectAll();
    e->del();
    // One character after another, as typed: the limits stop the typing.
    for (QChar c : Qs(utf8)) e->insert(QString(c));
    return;
  }
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(Qs(utf8));
}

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
    if (c.style & ctl::Group) break;
    if (c.kind == ControlKind::Radio) ids.push_back(c.id);
  }
  return ids;
}

bool ControlHost::UpdateData(bool save) {
  DataExchange dx(*this, save);
  if (!save) ++loading_;
  DoDataExchange(dx);
  if (!save) --loading_;
  return !dx.Failed();
}

// ---- data exchange ----

void DataExchange::Fail(int id, const char* message) {
  failed_ = true;
  Prompts().Message(MessageRequest{message, {}, Buttons::Ok, Icon::Warning});
  host_.SetFocusItem(id);
  host_.SelectEditText(id, 0, -1);
}

void DataExchange::Text(int id, std::string& utf8, int maxGbkBytes) {
  if (Skip()) return;
  if (saving_) {
    utf8 = CutToGbk(host_.GetItemText(id), maxGbkBytes);
  } else {
    if (maxGbkBytes >= 0) host_.SetGbkLimit(id, maxGbkBytes);
    host_.SetItemText(id, utf8);
  }
}

void DataExchange::TextGbk(int id, std::string& gbk, int maxGbkBytes) {
  std::string utf8 = GbkToUtf8(gbk);
  Text(id, utf8, maxGbkBytes);
  if (saving_ && !failed_) gbk = Utf8ToGbk(utf8);
}

void DataExchange::Int(int id, int& value) {
  if (Skip()) return;
  if (!saving_) {
    host_.SetItemText(id, Format("%d", value));
    return;
  }
  long long v = 0;
  if (!ParseIntStrict(QString::fromStdString(host_.GetItemText(id)), v) || v < INT32_MIN || v > INT32_MAX)
    return Fail(id, "请输入一个整数。");
  value = static_cast<int>(v);
}

void DataExchange::IntRange(int id, int& value, int min, int max) {
  int v = value;
  Int(id, v);
  if (Skip() || !saving_) return;
  if (v < min || v > max) return Fail(id, Format("请输入一个介于 %d 和 %d 之间的整数。", min, max).c_str());
  value = v;
}

void DataExchange::Int(int id, std::int16_t& value) {
  if (Skip()) return;
  if (!saving_) {
    host_.SetItemText(id, Format("%d", value));
    return;
  }
  long long v = 0;
  if (!ParseIntStrict(QString::fromStdString(host_.GetItemText(id)), v) || v < INT16_MIN || v > INT16_MAX)
    return Fail(id, "请输入一个整数。");
  value = static_cast<std::int16_t>(v);
}

void DataExchange::Byte(int id, std::uint8_t& value) {
  if (Skip()) return;
  if (!saving_) {
    host_.SetItemText(id, Format("%d", value));
    return;
  }
  long long v = 0;
  if (!ParseIntStrict(QString::fromStdString(host_.GetItemText(id)), v) || v < 0 || v > 255)
    return Fail(id, "请输入一个 0 至 255 之间的整数。");
  value = static_cast<std::uint8_t>(v);
}

void DataExchange::MinMax(int id, int value, int min, int max) {
  if (Skip() || !saving_) return;
  if (value < min || value > max) Fail(id, Format("请输入一个 %d 至 %d 之间的整数。", min, max).c_str());
}

void DataExchange::UInt(int id, unsigned& value) {
  if (Skip()) return;
  if (!saving_) {
    host_.SetItemText(id, Format("%u", value));
    return;
  }
  long long v = 0;
  if (!ParseIntStrict(QString::fromStdString(host_.GetItemText(id)), v) || v < 0 || v > UINT32_MAX)
    return Fail(id, "请输入一个正整数。");
  value = static_cast<unsigned>(v);
}

void DataExchange::Float(int id, float& value) {
  if (Skip()) return;
  if (!saving_) {
    host_.SetItemText(id, Format("%.*g", 6, static_cast<double>(value)));
    return;
  }
  double v = 0;
  if (!ParseDoubleStrict(QString::fromStdString(host_.GetItemText(id)), v)) return Fail(id, "请输入一个数字。");
  value = static_cast<float>(v);
}

void DataExchange::Double(int id, double& value) {
  if (Skip()) return;
  if (!saving_) {
    host_.SetItemText(id, Format("%.*g", 15, value));
    return;
  }
  double v = 0;
  if (!ParseDoubleStrict(QString::fromStdString(host_.GetItemText(id)), v)) return Fail(id, "请输入一个数字。");
  value = v;
}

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
  if (index >= 0 && index < static_cast<int>(ids.size())) host_.SetCheck(ids[index], 1);
}

void DataExchange::Check(int id, int& value) {
  if (Skip()) return;
  if (saving_) value = host_.GetCheck(id);
  else host_.SetCheck(id, value);
}

void DataExchange::ComboIndex(int id, int& index) {
  if (Skip()) return;
  if (saving_) index = host_.ComboGetSel(id);
  else host_.ComboSetSel(id, index);
}

void DataExchange::ComboText(int id, std::string& utf8) {
  if (Skip()) return;
  if (saving_) utf8 = host_.GetItemText(id);
  else host_.SetItemText(id, utf8);
}

void DataExchange::ListIndex(int id, int& index) {
  if (Skip()) return;
  if (saving_) {
    auto* lb = host_.ItemAs<QListWidget>(id);
    index = lb ? lb->currentRow() : -1;
  } else {
    host_.ListSetSel(id, index, true);
  }
}

void DataExchange::Date(int id, QDate& date) {
  if (Skip()) return;
  if (saving_) date = host_.GetDate(id);
  else host_.SetDate(id, date);
}

}  // namespace plat

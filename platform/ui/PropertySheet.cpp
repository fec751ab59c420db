/*
 * Runs a set of pages under a tab control. OnInitDialog puts the pages into a fresh tab control,
 * SetActivePage then handles each change of page, whether it comes from code or from a click on a
 * tab, and builds a page's controls when they are first needed. OnOK lets the built pages hand on
 * their values. AttachSpin stands apart from the sheet and works on an edit of any ControlHost.
 */
#include "ui/PropertySheet.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "text/CFormat.h"

namespace plat {
namespace {
constexpr int kButtonCx = 50;
constexpr int kButtonCy = 14;
// Dialog units the tab control needs beyond its page (tabs and frame).
constexpr int kTabExtraCx = 8;
constexpr int kTabExtraCy = 20;
}  // namespace

PropertyPage::PropertyPage(const DialogTemplate& tmpl) : QWidget(nullptr), ControlHost(this, tmpl) {}

DialogTemplate PropertySheet::MakeTemplate(int id, const std::string& caption,
                                           const std::vector<const DialogTemplate*>& pages) {
  // Width and height are taken separately: pages of 200x100 and 150x120 need 200x120, which makes
  // a sheet of 222x175 with its buttons at y = 154.
  int pageCx = 0, pageCy = 0;
  for (const DialogTemplate* p : pages) {
    pageCx = std::max(pageCx, p->cx);
    pageCy = std::max(pageCy, p->cy);
  }
  const int tabCx = pageCx + kTabExtraCx, tabCy = pageCy + kTabExtraCy;
  DialogTemplate t;
  t.id = id;
  t.caption = caption;
  t.cx = tabCx + 2 * kMargin;
  t.cy = kMargin + tabCy + kMargin + kButtonCy + kMargin;
  const int y = t.cy - kMargin - kButtonCy;
  const int right = t.cx - kMargin;
  t.controls = {
      {kIdOk, ControlKind::Button, "确定", right - 3 * kButtonCx - 8, y, kButtonCx, kButtonCy, ctl::Default},
      {kIdCancel, ControlKind::Button, "取消", right - 2 * kButtonCx - 4, y, kButtonCx, kButtonCy, 0},
      {kApplyId, ControlKind::Button, "应用(&A)", right - kButtonCx, y, kButtonCx, kButtonCy, ctl::Disabled},
  };
  return t;
}

PropertySheet::PropertySheet(const DialogTemplate& tmpl) : Dialog(tmpl) {}

PropertySheet::~PropertySheet() { DetachPages(); }

void PropertySheet::AddPage(PropertyPage* page) {
  page->sheet_ = this;
  pages_.push_back(page);
  // Pages that are members of a derived sheet go before the sheet does.
  QObject::connect(page, &QObject::destroyed, this, [this, page] {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  });
}

PropertyPage* PropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[index] : nullptr;
}

void PropertySheet::DetachPages() {
  // The pages belong to their owner, not to the tab control.
  for (PropertyPage* p : pages_) {
    // Deleting a QTabWidget deletes its children, so the pages must lose their parent first.
    if (p->parent()) p->setParent(nullptr);
    p->hide();
  }
  delete tabs_;
  tabs_ = nullptr;
}

bool PropertySheet::OnInitDialog() {
  DetachPages();
  active_ = -1;
  const DialogTemplate& t = Template();
  tabs_ = new QTabWidget(this);
  const int tabCy = t.cy - 3 * kMargin - kButtonCy;
  tabs_->setGeometry(DuToPxX(kMargin), DuToPxY(kMargin), DuToPxX(t.cx - 2 * kMargin), DuToPxY(tabCy));
  // Every run starts from the templates, as new windows would.
  for (PropertyPage* p : pages_) {
    p->DestroyControls();
    tabs_->addTab(p, QString::fromStdString(p->Template().caption));
  }
  // Connected only after the tabs are added, since adding the first one already changes the
  // current index.
  QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (!switching_) SetActivePage(index);
  });
  // An initial page of 5 among 3 pages opens the last one; without pages SetActivePage finds none
  // and returns false. Validation is off because no page has been active in this run.
  SetActivePage(std::clamp(initial_, 0, std::max(0, GetPageCount() - 1)), false);
  tabs_->show();
  return true;
}

bool PropertySheet::SetActivePage(int index, bool validate) {
  PropertyPage* next = GetPage(index);
  if (!next || !tabs_) return false;
  PropertyPage* current = GetActivePage();
  if (current && current != next && validate && current->IsCreated() && !current->OnKillActive()) {
    // After a click the tab control already shows the new tab. It is set back to the page that
    // refused, and switching_ keeps the handler from calling in here again.
    switching_ = true;
    tabs_->setCurrentIndex(active_);
    switching_ = false;
    return false;
  }
  if (!next->IsCreated()) {
    // Controls made under a visible parent would stay hidden.
    const bool shown = next->isVisible();
    if (shown) next->hide();
    next->BuildControls();
    next->OnInitDialog();
    if (shown) next->show();
  }
  active_ = index;
  switching_ = true;
  tabs_->setCurrentIndex(index);
  switching_ = false;
  // Runs on each successful call, also when the page was already the active one.
  next->OnSetActive();
  return true;
}

void PropertySheet::OnOK() {
  PropertyPage* current = GetActivePage();
  // A refusal here keeps the sheet open before any page has taken its OK step.
  if (current && current->IsCreated() && !current->OnKillActive()) return;
  for (PropertyPage* p : pages_)
    if (p->IsCreated()) p->OnOK();
  EndDialog(kIdOk);
}

void AttachSpin(ControlHost& host, int editId, int min, int max) {
  auto* edit = host.ItemAs<QLineEdit>(editId);
  if (!edit) return;
  auto* box = new QWidget(edit);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const int w = std::max(12, edit->height() * 2 / 3);
  for (int step : {1, -1}) {
    auto* b = new QToolButton(box);
    b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setObjectName(QStringLiteral("spin%1%2").arg(editId).arg(step > 0 ? "up" : "down"));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(b);
    // The host is held by reference and the edit is looked up by id at each click, so the host
    // must outlive the buttons.
    QObject::connect(b, &QToolButton::clicked, b, [&host, editId, min, max, step] {
      const std::string text = host.GetItemText(editId);
      // An empty edit counts as min: with 1..9, up gives 2 and down gives 1.
      int v = text.empty() ? min : ParseInt(text);
      v = std::clamp(v + step, min, max);
      host.SetItemText(editId, Format("%d", v));
    });
  }
  // Placed once from the edit's present size, so the edit needs its final size before the call.
  box->setGeometry(edit->width() - w - 1, 1, w, edit->height() - 2);
  edit->setTextMargins(0, 0, w, 0);
}

}  // namespace plat

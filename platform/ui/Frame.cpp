/*
 * Shares one QAction for each command id between menu bar, toolbar and shortcuts, so a state set
 * once shows in all of them. A triggered action goes through ExecuteCommand along Route, and
 * UpdateCommandUi queries the same route for enabled, checked and text: after a command, before a
 * menu opens and on a timer. BuildCommandUi must run first, since later lookups of prompts and
 * context menus use its copy of the tables. The rest follows the focus to the active view and
 * handles recent files, closing, drops and work held back until the first paint.
 */
#include "ui/Frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include "ui/Application.h"
#include "ui/Document.h"
#include "ui/Icons.h"
#include "ui/QtText.h"

namespace plat {
namespace {

QIcon GlyphIcon(const QString& glyph) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(60, 90, 150));
  p.setBrush(QColor(226, 235, 250));
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);
  QFont f = p.font();
  f.setPixelSize(glyph.size() > 1 ? 12 : 19);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(20, 30, 60));
  p.drawText(pm.rect(), Qt::AlignCenter, glyph);
  return QIcon(pm);
}

}  // namespace

FrameWindow::FrameWindow(Application& app) : app_(app) {
  // Command states can change without a command or a menu being used, so they are polled four
  // times a second while the frame is visible.
  idleTimer_ = new QTimer(this);
  idleTimer_->setInterval(250);
  connect(idleTimer_, &QTimer::timeout, this, [this] {
    if (isVisible()) UpdateCommandUi();
  });
  idleTimer_->start();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

FrameWindow::~FrameWindow() = default;

// Returns the action of `id`, making it on the first request. A text is filled in only while the
// action has none, so a menu text is not replaced by the toolbar's tip or by the empty text the
// accelerators pass.
QAction* FrameWindow::MakeAction(int id, const std::string& text) {
  if (auto it = actions_.find(id); it != actions_.end()) {
    if (it->second->text().isEmpty() && !text.empty()) it->second->setText(Qs(text));
    return it->second;
  }
  auto* a = new QAction(Qs(text), this);
  if (const CommandText* t = tables_.TextOf(id)) {
    a->setStatusTip(Qs(t->prompt));
    if (!t->tip.empty()) a->setToolTip(Qs(t->tip));
  }
  connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
  actions_[id] = a;
  return a;
}

void FrameWindow::FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries) {
  for (const MenuEntry& e : entries) {
    if (e.IsSeparator()) {
      menu->addSeparator();
    } else if (e.IsPopup()) {
      FillMenu(menu->addMenu(Qs(e.text)), e.entries);
    } else if (e.id == stdcmd::FileMruFirst) {
      // A disabled marker for the place of the recent files. It is not entered in actions_, so
      // UpdateCommandUi does not enable it or change its text.
      mruPlaceholder_ = new QAction(Qs(e.text), this);
      if (const CommandText* t = tables_.TextOf(e.id)) mruPlaceholder_->setStatusTip(Qs(t->prompt));
      mruPlaceholder_->setEnabled(false);
      menu->addAction(mruPlaceholder_);
      mruMenu_ = menu;
    } else {
      menu->addAction(MakeAction(e.id, e.text));
    }
  }
  // Each popup level makes this connection for itself through the recursion, so a submenu is
  // refreshed when it opens.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    UpdateCommandUi();
    if (menu == mruMenu_) RefreshRecentFiles(menu);
  });
}

// Rebuilds the recent-file items after the placeholder. It may run only once FillMenu has set
// mruPlaceholder_, which happens together with mruMenu_.
void FrameWindow::RefreshRecentFiles(QMenu* menu) {
  for (QAction* a : mruActions_) {
    menu->removeAction(a);
    a->deleteLater();
  }
  mruActions_.clear();
  RecentFileList* list = app_.RecentFiles();
  const auto entries = list ? list->Entries() : std::vector<std::string>{};
  mruPlaceholder_->setVisible(entries.empty());
  // The old items are already gone, so the action after the placeholder is a fixed menu entry.
  // Inserting each new item before that same action keeps the list order; when the placeholder is
  // last, `before` stays null and insertAction appends.
  QAction* before = nullptr;
  const auto all = menu->actions();
  for (int i = 0; i < all.size(); ++i)
    if (all[i] == mruPlaceholder_ && i + 1 < all.size()) before = all[i + 1];
  for (size_t i = 0; i < entries.size(); ++i) {
    // Ids run on from FileMruFirst: the third entry has i = 2, gets FileMruFirst + 2 and shows the
    // number 3.
    const int id = stdcmd::FileMruFirst + static_cast<int>(i);
    auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(Qs(entries[i])), this);
    if (const CommandText* t = tables_.TextOf(stdcmd::FileMruFirst)) a->setStatusTip(Qs(t->prompt));
    connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    menu->insertAction(before, a);
    mruActions_.push_back(a);
  }
}

void FrameWindow::BuildCommandUi(const CommandTables& tables, const std::vector<std::string>& indicators) {
  tables_ = tables;
  for (const MenuEntry& top : tables_.menu) {
    QMenu* m = menuBar()->addMenu(Qs(top.text));
    FillMenu(m, top.entries);
  }
  if (!tables_.toolbar.empty()) {
    QToolBar* bar = addToolBar(QStringLiteral("标准"));
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setIconSize(QSize(24, 24));
    for (const ToolbarButton& b : tables_.toolbar) {
      if (b.id == 0) {
        bar->addSeparator();
        continue;
      }
      const CommandText* t = tables_.TextOf(b.id);
      // The menus are filled before this, so the tip becomes the action's text only for a command
      // that no menu gave a text.
      QAction* a = MakeAction(b.id, t ? t->tip : std::string());
      // The suite's icon; without one, the first character of the tip.
      QIcon icon = b.icon.empty() ? QIcon() : SuiteIcon(b.icon);
      if (icon.isNull()) icon = GlyphIcon(Qs(t && !t->tip.empty() ? t->tip : std::string("?")).left(1));
      a->setIcon(WithCheckedState(icon));
      // Menus show texts and check marks only.
      a->setIconVisibleInMenu(false);
      bar->addAction(a);
    }
    // The toolbar and status bar commands of the framework.
    OnCommand(stdcmd::ViewToolbar, [bar] { bar->setVisible(!bar->isVisible()); });
    // isHidden looks at the bar alone, while isVisible would also depend on the frame being shown.
    OnCommandUpdate(stdcmd::ViewToolbar, [bar](CommandUi& ui) { ui.SetCheck(!bar->isHidden()); });
  }
  // Gathered by id first, because setShortcuts replaces the whole list: two keys for one command
  // must be set in a single call.
  std::map<int, QList<QKeySequence>> keys;
  for (const Accelerator& acc : tables_.accelerators) keys[acc.id].append(QKeySequence(Qs(acc.keys)));
  for (auto& [id, seqs] : keys) {
    QAction* a = MakeAction(id, "");
    a->setShortcuts(seqs);
    // Adding the action to the frame makes its shortcuts work for a command that stands in no menu
    // or toolbar too.
    addAction(a);
  }
  QStatusBar* sb = statusBar();
  sb->showMessage(QStringLiteral("就绪"));
  for (const std::string& ind : indicators) {
    auto* l = new QLabel(Qs(ind), sb);
    // The first text sets the minimum width, so a shorter text set later does not shrink the
    // field.
    l->setMinimumWidth(l->sizeHint().width() + 8);
    l->setAlignment(Qt::AlignCenter);
    sb->addPermanentWidget(l);
  }
  OnCommand(stdcmd::ViewStatusBar, [sb] { sb->setVisible(!sb->isVisible()); });
  OnCommandUpdate(stdcmd::ViewStatusBar, [sb](CommandUi& ui) { ui.SetCheck(!sb->isHidden()); });
  UpdateCommandUi();
}

// Lists the targets in the order they are asked. The active view's own document goes before the
// application's; a view without a document leaves the application's in place. Null views and
// documents are left out.
std::vector<CommandTarget*> FrameWindow::Route() const {
  std::vector<CommandTarget*> r;
  Document* doc = GetDocument();
  if (activeView_) {
    r.push_back(activeView_);
    if (activeView_->GetDocument()) doc = activeView_->GetDocument();
  }
  if (doc) r.push_back(doc);
  r.push_back(const_cast<FrameWindow*>(this));
  r.push_back(&app_);
  return r;
}

bool FrameWindow::ExecuteCommand(int id) {
  const bool ran = Execute(id);
  UpdateCommandUi();
  return ran;
}

void FrameWindow::UpdateCommandUi() {
  for (auto& [id, a] : actions_) {
    CommandUi ui = Query(id);
    a->setEnabled(ui.enabled);
    // An action becomes checkable the first time it is checked and stays so, so that a later
    // unchecked state is still applied. setChecked emits toggled but not triggered, so this does
    // not run the command.
    if (ui.checked || a->isCheckable()) {
      a->setCheckable(true);
      a->setChecked(ui.checked);
    }
    if (ui.text) {
      // Keep the shortcut part of the menu text.
      QString old = a->text();
      // For "Undo\tCtrl+Z" and the new text "Redo", tab is 4 and mid(4) keeps the tab itself,
      // which gives "Redo\tCtrl+Z".
      const int tab = static_cast<int>(old.indexOf('\t'));
      a->setText(Qs(*ui.text) + (tab >= 0 ? old.mid(tab) : QString()));
    }
  }
}

QAction* FrameWindow::ActionOf(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

Document* FrameWindow::GetDocument() const { return app_.GetDocument(); }

void FrameWindow::SetActiveView(View* view) { activeView_ = view; }

void FrameWindow::FocusChanged(QWidget* now) {
  // Null means that no widget of the program has the focus now. The active view is kept then, as
  // it is when the focus goes to a widget outside the views, so commands still reach it.
  if (!now) return;
  Document* doc = GetDocument();
  if (!doc) return;
  for (View* v : doc->Views()) {
    QWidget* w = v->Widget();
    if (w && (w == now || w->isAncestorOf(now))) {
      SetActiveView(v);
      return;
    }
  }
}

void FrameWindow::UpdateTitle() {
  Document* doc = GetDocument();
  QString title = Qs(app_.TemplateInfo().windowTitle);
  if (doc) title += QStringLiteral(" - ") + Qs(doc->GetTitle());
  setWindowTitle(title);
}

// Builds a temporary menu with actions of its own, whose states are queried once while it is
// filled. The chosen id is returned even when ExecuteCommand reports that nothing ran.
int FrameWindow::TrackContextMenu(int number, const QPoint& globalPos) {
  const MenuEntry* popup = tables_.ContextMenu(number);
  if (!popup) return 0;
  QMenu menu(this);
  std::map<QAction*, int> ids;
  // A std::function rather than a plain lambda, because it calls itself for nested popups.
  std::function<void(QMenu*, const std::vector<MenuEntry>&)> fill = [&](QMenu* m, const std::vector<MenuEntry>& es) {
    for (const MenuEntry& e : es) {
      if (e.IsSeparator()) {
        m->addSeparator();
      } else if (e.IsPopup()) {
        fill(m->addMenu(Qs(e.text)), e.entries);
      } else {
        QAction* a = m->addAction(Qs(e.text));
        CommandUi ui = Query(e.id);
        a->setEnabled(ui.enabled);
        if (ui.checked) {
          a->setCheckable(true);
          a->setChecked(true);
        }
        if (ui.text) a->setText(Qs(*ui.text));
        ids[a] = e.id;
      }
    }
  };
  fill(&menu, popup->entries);
  QAction* chosen = menu.exec(globalPos);
  // exec gives null when the menu is dismissed without a choice.
  if (!chosen || !ids.count(chosen)) return 0;
  ExecuteCommand(ids[chosen]);
  return ids[chosen];
}

void FrameWindow::DragAcceptFiles(bool accept) {
  acceptDrops_ = accept;
  setAcceptDrops(accept);
}

bool FrameWindow::OnClose() {
  Document* doc = GetDocument();
  return !doc || doc->SaveModified();
}

// The work can be started by the first expose event or by the timeout, whichever comes first;
// RunAfterFirstPaint sees to it that it runs once.
void FrameWindow::AfterFirstPaint(std::function<void()> work) {
  QWindow* window = windowHandle();
  if (!isVisible() || !window || window->isExposed()) {
    work();
    return;
  }
  afterFirstPaint_ = std::move(work);
  window->installEventFilter(this);
  // A window that is not exposed (mapped on another desktop) holds the work
  // back for a moment only.
  QTimer::singleShot(kFirstPaintWaitMs, this, [this] { RunAfterFirstPaint(); });
}

// Several expose events and the timer can each queue a call to this. The first takes the work and
// the others find it empty and return.
void FrameWindow::RunAfterFirstPaint() {
  if (!afterFirstPaint_) return;
  if (QWindow* window = windowHandle()) window->removeEventFilter(this);
  const std::function<void()> work = std::move(afterFirstPaint_);
  // A moved-from std::function has no specified content, so it is cleared by hand. This comes
  // before work() so that an event loop run inside the work cannot start it again, and the work
  // may itself call AfterFirstPaint.
  afterFirstPaint_ = nullptr;
  work();
}

bool FrameWindow::eventFilter(QObject* watched, QEvent* event) {
  QWindow* window = windowHandle();
  if (watched == window && event->type() == QEvent::Expose && afterFirstPaint_ && window->isExposed())
    // The window paints the exposed area when this event is delivered; the
    // work waits for the event loop, after the paint.
    QTimer::singleShot(0, this, [this] { RunAfterFirstPaint(); });
  // The event is passed on, not consumed, so the window still handles the expose and paints.
  return QMainWindow::eventFilter(watched, event);
}

void FrameWindow::closeEvent(QCloseEvent* event) {
  if (OnClose()) event->accept();
  else event->ignore();
}

void FrameWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (acceptDrops_ && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void FrameWindow::dropEvent(QDropEvent* event) {
  // URLs that are not local files are left out, and OnDropFiles is not called when none remain.
  std::vector<std::string> paths;
  for (const QUrl& u : event->mimeData()->urls())
    if (u.isLocalFile()) paths.push_back(u.toLocalFile().toStdString());
  event->acceptProposedAction();
  if (!paths.empty()) OnDropFiles(paths);
}

}  // namespace plat

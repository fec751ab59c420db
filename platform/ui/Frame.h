// The main window of a single-document program: menus, toolbar, accelerators
// and status bar built from command tables, routing of commands (active view,
// document, frame, application), the caption, the save question on close and
// files dropped from the desktop.
#pragma once
#include <QMainWindow>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/CommandTables.h"
#include "ui/Commands.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace plat {

class Application;
class Document;
class View;

class FrameWindow : public QMainWindow, public CommandTarget, public CommandRouter {
  Q_OBJECT
 public:
  explicit FrameWindow(Application& app);
  ~FrameWindow() override;

  // Menu bar, toolbar, accelerators, status-bar prompts and indicators.
  void BuildCommandUi(const CommandTables& tables, const std::vector<std::string>& indicators = {});
  const CommandTables& Tables() const { return tables_; }

  std::vector<CommandTarget*> Route() const override;
  // Routes a command (when enabled) and refreshes the states.
  bool ExecuteCommand(int id);
  // The state of every menu item and toolbar button from the update handlers.
  void UpdateCommandUi();
  QAction* ActionOf(int id) const;

  Document* GetDocument() const;
  View* GetActiveView() const { return activeView_; }
  void SetActiveView(View* view);

  // Caption: the template's window title, a dash and the document's title.
  void UpdateTitle();
  // Shows a context menu from the tables at a screen point and runs the
  // command chosen; returns it (0 when none).
  int TrackContextMenu(int number, const QPoint& globalPos);
  // Accepts files dropped from the desktop.
  void DragAcceptFiles(bool accept);
  // Runs `work` once the shown window has been painted for the first time,
  // from the event loop (or when it has not been exposed within
  // kFirstPaintWaitMs); at once when the window is not shown.
  void AfterFirstPaint(std::function<void()> work);
  static constexpr int kFirstPaintWaitMs = 1000;

 protected:
  // Before the window closes; false keeps it open. The default asks the
  // document's save question.
  virtual bool OnClose();
  virtual void OnDropFiles(const std::vector<std::string>& paths) { (void)paths; }

  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QAction* MakeAction(int id, const std::string& text);
  void RunAfterFirstPaint();
  void FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries);
  void RefreshRecentFiles(QMenu* menu);
  void FocusChanged(QWidget* now);

  Application& app_;
  CommandTables tables_;
  std::map<int, QAction*> actions_;
  std::vector<QAction*> mruActions_;
  QAction* mruPlaceholder_ = nullptr;
  QMenu* mruMenu_ = nullptr;
  View* activeView_ = nullptr;
  QTimer* idleTimer_ = nullptr;
  bool acceptDrops_ = false;
  std::function<void()> afterFirstPaint_;
};

}  // namespace plat

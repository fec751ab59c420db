// The one service through which programs show message boxes, file dialogs
// and folder browsers, and run their modal dialogs. The Qt service shows real
// windows; tests install a ScriptedPrompts that answers from queues and
// records every text it was shown.
#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "notify/Messages.h"
#include "ui/DialogTemplate.h"

class QDialog;

namespace plat {

class Dialog;

struct FileDialogRequest {
  bool save = false;            // save dialog (else open)
  std::string title;            // empty: the standard title, in the program's language
  std::string filter;           // "Name (*.a)|*.a|Other|*.b;*.c||"
  std::string defaultExt;       // "HTD": added to a typed name without extension
  std::string initialFolder;
  std::string initialName;
  bool multiSelect = false;
  bool mustExist = false;       // open: only existing files
  bool confirmOverwrite = false;  // save: ask before replacing a file
};

struct FolderRequest {
  std::string title;
  std::string initialFolder;
};

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  virtual Answer Message(const MessageRequest& request) = 0;
  // The chosen paths; nullopt when cancelled.
  virtual std::optional<std::vector<std::string>> ChooseFiles(const FileDialogRequest& request) = 0;
  // The chosen folder; nullopt when cancelled.
  virtual std::optional<std::string> ChooseFolder(const FolderRequest& request) = 0;
  // Runs a dialog that is ready to be shown modally; returns its result.
  virtual int RunModal(Dialog& dialog) = 0;
  // Runs one of Qt's own windows modally (print dialog, print preview, font
  // dialog); returns its result (QDialog::Accepted or Rejected).
  virtual int RunWindow(QDialog& window) = 0;
};

// Real windows (QMessageBox, QFileDialog).
class QtPrompts : public UserPrompts {
 public:
  Answer Message(const MessageRequest& request) override;
  std::optional<std::vector<std::string>> ChooseFiles(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const FolderRequest& request) override;
  int RunModal(Dialog& dialog) override;
  int RunWindow(QDialog& window) override;
};

// Answers from queues and records every request, in order.
class ScriptedPrompts : public UserPrompts {
 public:
  enum class Kind { Message, Files, Folder, Dialog, Window };
  struct Event {
    Kind kind;
    std::string text;  // message text, file dialog title/filter, folder title, dialog caption
    MessageRequest message;
    FileDialogRequest files;
    int dialogId = 0;
  };
  using DialogStep = std::function<void(Dialog&)>;
  using WindowStep = std::function<int(QDialog&)>;

  // Answers for message boxes; without one a box gets what Enter gives (its
  // default answer, else its first choice).
  void QueueAnswer(Answer a);
  // Steps that run while the next message box, file dialog or folder
  // browser is shown, before it takes its answer: each may run the event
  // loop, as the box's own loop does (a port that goes away meanwhile ...).
  void QueueMeanwhile(std::function<void()> step);
  // Answers for file dialogs: the paths chosen (names without an extension
  // get the default one), or Cancel; without one a file dialog is cancelled.
  void QueueFiles(std::vector<std::string> paths);
  void QueueFileCancel();
  // Answers for folder browsers; without one the browser is cancelled.
  void QueueFolder(std::string folder);
  void QueueFolderCancel();
  // Steps for modal dialogs, in order: each is called with the dialog shown
  // and initialised and should end it (Click(kIdOk) ...). A dialog that the
  // step leaves open ends with Cancel; a dialog without a step, or whose id
  // differs from the step's, is cancelled and recorded as unexpected.
  void QueueDialog(int dialogId, DialogStep step);
  // Steps for Qt's own windows, in order: each is called with the window
  // shown and returns its result. A window without a step is rejected and
  // recorded as unexpected (by its title).
  void QueueWindow(WindowStep step);

  std::vector<Event> Events() const;
  std::vector<std::string> MessageTexts() const;
  std::vector<FileDialogRequest> FileRequests() const;
  std::vector<std::string> Unexpected() const;  // dialogs run without a matching step
  bool AllAnswersUsed() const;
  void Clear();

  Answer Message(const MessageRequest& request) override;
  std::optional<std::vector<std::string>> ChooseFiles(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const FolderRequest& request) override;
  int RunModal(Dialog& dialog) override;
  int RunWindow(QDialog& window) override;

 private:
  // Runs the next step of QueueMeanwhile, if any, without the lock.
  void RunMeanwhile();

  mutable std::recursive_mutex mutex_;
  std::vector<Event> events_;
  std::vector<std::string> unexpected_;
  std::deque<Answer> answers_;
  std::deque<std::optional<std::vector<std::string>>> files_;
  std::deque<std::optional<std::string>> folders_;
  std::deque<std::pair<int, DialogStep>> dialogs_;
  std::deque<std::function<void()>> meanwhile_;
  std::deque<WindowStep> windows_;
};

// The service in use (a QtPrompts until another is set). Not owned.
UserPrompts& Prompts();
void SetPrompts(UserPrompts* prompts);

// Installs a service for the lifetime of the object.
class ScopedPrompts {
 public:
  explicit ScopedPrompts(UserPrompts* prompts);
  ~ScopedPrompts();

 private:
  UserPrompts* previous_;
};

// The caption of message boxes that name none (the program's title).
void SetMessageCaption(const std::string& caption);
std::string MessageCaption();

// Convenience: a message box through Prompts(), on the calling (UI) thread;
// `defaultAnswer` is the button Enter presses (none: the first choice).
Answer MessageBox(const std::string& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                  std::optional<Answer> defaultAnswer = std::nullopt);

// The message sink of programs with windows: every ShowMessage goes to
// Prompts() on the user-interface thread; a call from another thread waits
// there until the box is answered.
class UiMessageSink : public MessageSink {
 public:
  Answer Show(const MessageRequest& request) override;
};

// Helpers shared by the real and the scripted file dialogs.
// "A (*.a)|*.a|B|*.b||" -> the Qt filter list "A (*.a);;B (*.b)".
std::string ToQtFilter(const std::string& filter);
// Adds ".ext" to a path whose file name has no extension.
std::string ApplyDefaultExtension(const std::string& path, const std::string& ext);
// The file a file dialog's choice names: with the default extension, and for
// a save, the entry of the folder whose name differs from it only in case
// (the suite's names come from a file system that ignores case), after the
// replace question when the dialog confirms overwriting; nullopt when that
// question is answered No.
std::optional<std::string> SaveTargetOf(UserPrompts& prompts, const FileDialogRequest& r, const std::string& chosen);

}  // namespace plat

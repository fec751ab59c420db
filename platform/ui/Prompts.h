// The one service through which programs show message boxes, file dialogs
// and folder browsers, and run their modal dialogs. The Qt service shows real
// windows; tests install a ScriptedPrompts (tests/platform_ui/ScriptedPrompts.h)
// that answers from queues and records every text it was shown.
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

// The prompt service of the tests: answers message boxes, file dialogs,
// folder browsers and modal dialogs from queues and records every text it was
// shown. Only tests and benchmarks link it (the library scripted_prompts);
// no program does.
#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/Prompts.h"

namespace plat {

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

}  // namespace plat

/*
 * Plays the user for code that asks through the prompt interface: a test fills the queues first,
 * and each request is recorded and then answered from the front of its queue. Message boxes, file
 * dialogs and folder browsers run one queued meanwhile step between the recording and the answer.
 * Dialogs and windows are instead shown and handed to a queued step that works their controls. One
 * recursive mutex guards the records and queues, and is released before a dialog or window step
 * runs, so that step can queue more or cause nested requests.
 */
#include "ScriptedPrompts.h"

#include <QDialog>

#include "ui/Dialog.h"

namespace plat {

void ScriptedPrompts::QueueAnswer(Answer a) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  answers_.push_back(a);
}
void ScriptedPrompts::QueueFiles(std::vector<std::string> paths) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  files_.push_back(std::move(paths));
}
void ScriptedPrompts::QueueFileCancel() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A cancel takes a place in the queue like any answer: after QueueFileCancel and then
  // QueueFiles, the first dialog is cancelled and the second gets the paths.
  files_.push_back(std::nullopt);
}
void ScriptedPrompts::QueueFolder(std::string folder) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  folders_.push_back(std::move(folder));
}
void ScriptedPrompts::QueueFolderCancel() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  folders_.push_back(std::nullopt);
}
void ScriptedPrompts::QueueDialog(int dialogId, DialogStep step) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  dialogs_.push_back({dialogId, std::move(step)});
}
void ScriptedPrompts::QueueMeanwhile(std::function<void()> step) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  meanwhile_.push_back(std::move(step));
}
void ScriptedPrompts::RunMeanwhile() {
  std::function<void()> step;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (meanwhile_.empty()) return;
    step = std::move(meanwhile_.front());
    // Popped before it runs, so a request made from inside the step takes the next step and not
    // this one again.
    meanwhile_.pop_front();
  }
  step();
}
void ScriptedPrompts::QueueWindow(WindowStep step) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  windows_.push_back(std::move(step));
}

std::vector<ScriptedPrompts::Event> ScriptedPrompts::Events() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Returns a copy made under the lock, so the caller can walk it while further requests are
  // recorded.
  return events_;
}

std::vector<std::string> ScriptedPrompts::MessageTexts() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& e : events_)
    if (e.kind == Kind::Message) out.push_back(e.text);
  return out;
}

std::vector<FileDialogRequest> ScriptedPrompts::FileRequests() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<FileDialogRequest> out;
  for (const auto& e : events_)
    if (e.kind == Kind::Files) out.push_back(e.files);
  return out;
}

std::vector<std::string> ScriptedPrompts::Unexpected() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return unexpected_;
}

bool ScriptedPrompts::AllAnswersUsed() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return answers_.empty() && files_.empty() && folders_.empty() && dialogs_.empty() && windows_.empty() &&
         meanwhile_.empty();
}

void ScriptedPrompts::Clear() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  events_.clear();
  unexpected_.clear();
  answers_.clear();
  files_.clear();
  folders_.clear();
  dialogs_.clear();
  windows_.clear();
  meanwhile_.clear();
}

Answer ScriptedPrompts::Message(const MessageRequest& request) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    events_.push_back(Event{Kind::Message, request.text, request, {}, 0});
  }
  RunMeanwhile();
  // The answer is looked up only after the meanwhile step, so that step can still queue it; a box
  // shown inside the step takes its answer first.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!answers_.empty()) {
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  return DefaultAnswer(request);
}

std::optional<std::vector<std::string>> ScriptedPrompts::ChooseFiles(const FileDialogRequest& request) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    events_.push_back(Event{Kind::Files, request.title, {}, request, 0});
  }
  RunMeanwhile();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (files_.empty()) return std::nullopt;
  auto answer = files_.front();
  files_.pop_front();
  if (!answer) return std::nullopt;
  for (auto& p : *answer) {
    // Each path is replaced by its resolved target. One path without a target cancels the whole
    // dialog, and the queued answer is already spent. The call gets this service while the lock is
    // held, so a request it makes here on the same thread relies on the mutex being recursive.
    const std::optional<std::string> target = SaveTargetOf(*this, request, p);
    if (!target) return std::nullopt;
    p = *target;
  }
  return answer;
}

std::optional<std::string> ScriptedPrompts::ChooseFolder(const FolderRequest& request) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    events_.push_back(Event{Kind::Folder, request.title, {}, {}, 0});
  }
  RunMeanwhile();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (folders_.empty()) return std::nullopt;
  auto answer = folders_.front();
  folders_.pop_front();
  return answer;
}

int ScriptedPrompts::RunModal(Dialog& dialog) {
  DialogStep step;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    events_.push_back(Event{Kind::Dialog, dialog.windowTitle().toStdString(), {}, {}, dialog.DialogId()});
    // Only the front step is compared. With 999 queued, dialog 500 is recorded as unexpected and
    // cancelled without being shown, and the step for 999 stays in front.
    if (dialogs_.empty() || dialogs_.front().first != dialog.DialogId()) {
      unexpected_.push_back(std::to_string(dialog.DialogId()));
      return kIdCancel;
    }
    step = std::move(dialogs_.front().second);
    dialogs_.pop_front();
  }
  dialog.show();
  step(dialog);
  // A result the step has set by ending the dialog is kept.
  if (!dialog.IsEnded()) dialog.EndDialog(kIdCancel);
  dialog.hide();
  return dialog.Result();
}

int ScriptedPrompts::RunWindow(QDialog& window) {
  WindowStep step;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    events_.push_back(Event{Kind::Window, window.windowTitle().toStdString(), {}, {}, 0});
    // Windows carry no id here, so steps match them by order alone.
    if (windows_.empty()) {
      unexpected_.push_back(window.windowTitle().toStdString());
      return QDialog::Rejected;
    }
    step = std::move(windows_.front());
    windows_.pop_front();
  }
  window.show();
  // The step's return value is the result; the window's own result is not read.
  const int result = step(window);
  window.hide();
  return result;
}

}  // namespace plat

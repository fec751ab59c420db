/*
 * Routes message boxes, file and folder choices and modal windows to the installed UserPrompts,
 * and implements the one that shows Qt windows. Prompts() falls back to g_qtPrompts while the
 * shared pointer is null, and UiMessageSink first hands a message from another thread to the
 * application's thread. File choices pass through ToQtFilter on the way into the dialog and
 * through SaveTargetOf on the way out, which may itself ask a question through the same service.
 */
#include "ui/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QThread>
#include <atomic>

#include "fs/Paths.h"
#include "text/Ascii.h"
#include "ui/Dialog.h"
#include "ui/QtText.h"
#include "ui/Translations.h"

namespace plat {
namespace {
QtPrompts g_qtPrompts;
// Null stands for g_qtPrompts, so SetPrompts(nullptr) brings the real windows back. The target is
// not owned and must live as long as it is installed.
std::atomic<UserPrompts*> g_prompts{nullptr};
std::mutex g_captionMutex;
std::string g_caption;


QWidget* ActiveParent() { return QApplication::activeWindow(); }

// Room in a message box's title bar for its icon and its buttons, in pixels.
constexpr int kCaptionAllowance = 150;

// Splits an MFC-style filter into (name, patterns) pairs.
std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : filter) {
    if (c == '|') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  std::vector<std::pair<std::string, std::string>> out;
  // Stepping by two with i + 1 in range drops a name left without patterns, and with it the empty
  // text that a closing "||" leaves: "A|*.a||" splits into A, *.a and an empty text, and gives one
  // pair.
  for (size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].empty()) out.push_back({parts[i], parts[i + 1]});
  return out;
}

}  // namespace

std::string ToQtFilter(const std::string& filter) {
  std::string out;
  for (const auto& [name, patterns] : SplitFilter(filter)) {
    // Names of the suite's files come from a case-insensitive file system:
    // offer each pattern in both cases.
    std::vector<std::string> pats;
    std::string cur;
    auto push = [&](const std::string& p) {
      if (p.empty()) return;
      // "*.Htd" becomes "*.Htd", "*.htd" and "*.HTD", while "*.*" is the same in all three forms
      // and is kept once.
      for (const std::string& v : {p, LowerAscii(p), UpperAscii(p)}) {
        bool seen = false;
        for (auto& q : pats) seen = seen || q == v;
        if (!seen) pats.push_back(v);
      }
    };
    for (char c : patterns) {
      if (c == ';' || c == ' ') {
        push(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    push(cur);
    std::string joined;
    for (auto& p : pats) joined += (joined.empty() ? "" : " ") + p;
    // Qt reads the patterns from the last parentheses of the name.
    std::string shown = name;
    // A name that ends in its own pattern list loses it, or the list would be shown twice: "Text
    // (*.txt)" with *.txt becomes "Text (*.txt *.TXT)".
    if (auto open = shown.rfind('('); open != std::string::npos && shown.back() == ')') shown.erase(open);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    if (!out.empty()) out += ";;";
    out += shown + " (" + joined + ")";
  }
  return out;
}

std::string ApplyDefaultExtension(const std::string& path, const std::string& ext) {
  if (ext.empty() || path.empty()) return path;
  // An extension in the name wins even when it differs from ext: with "htd", "a.txt" stays as it
  // is and "a" becomes "a.htd".
  if (!GetFileExt(path).empty()) return path;
  std::string e = ext[0] == '.' ? ext.substr(1) : ext;
  return path + "." + e;
}

std::optional<std::string> SaveTargetOf(UserPrompts& prompts, const FileDialogRequest& r, const std::string& chosen) {
  const std::string path = ApplyDefaultExtension(chosen, r.defaultExt);
  if (!r.save) return path;
  const std::string existing = ExistingCaseOf(path);
  // Equal means there is no other spelling to switch to. Replacing a file that exists exactly as
  // typed is the dialog's own question, so none is asked here.
  if (existing == path) return path;
  if (r.confirmOverwrite) {
    // the question the dialog asks of a name that exists as typed, in its words
    const QString text = QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(Qs(GetFileName(existing)));
    if (prompts.Message({text.toStdString(), {}, Buttons::YesNo, Icon::Warning, Answer::No}) != Answer::Yes)
      return std::nullopt;
  }
  // Returning the entry's own spelling makes the save replace that file instead of adding a second
  // one beside it that differs only in case.
  return existing;
}

void SetMessageCaption(const std::string& caption) {
  std::lock_guard<std::mutex> lock(g_captionMutex);
  g_caption = caption;
}

std::string MessageCaption() {
  std::lock_guard<std::mutex> lock(g_captionMutex);
  return g_caption;
}

UserPrompts& Prompts() {
  UserPrompts* p = g_prompts.load();
  return p ? *p : g_qtPrompts;
}

void SetPrompts(UserPrompts* prompts) { g_prompts.store(prompts); }

// The exchange remembers what was installed, null included. Nested objects must be destroyed in
// reverse order of creation, or the pointer ends on the wrong service.
ScopedPrompts::ScopedPrompts(UserPrompts* prompts) : previous_(g_prompts.exchange(prompts)) {}
ScopedPrompts::~ScopedPrompts() { g_prompts.store(previous_); }

Answer MessageBox(const std::string& text, Buttons buttons, Icon icon, std::optional<Answer> defaultAnswer) {
  return Prompts().Message(MessageRequest{text, {}, buttons, icon, defaultAnswer});
}

// ---- real windows ----

Answer QtPrompts::Message(const MessageRequest& request) {
  QMessageBox box(ActiveParent());
  box.setWindowTitle(Qs(request.caption.empty() ? MessageCaption() : request.caption));
  box.setText(Qs(request.text));
  switch (request.icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
  }
  struct B {
    QMessageBox::StandardButton qt;
    Answer a;
    const char* text;
  };
  std::vector<B> buttons;
  switch (request.buttons) {
    case Buttons::Ok: buttons = {{QMessageBox::Ok, Answer::Ok, "确定"}}; break;
    case Buttons::OkCancel:
      buttons = {{QMessageBox::Ok, Answer::Ok, "确定"}, {QMessageBox::Cancel, Answer::Cancel, "取消"}};
      break;
    case Buttons::YesNo: buttons = {{QMessageBox::Yes, Answer::Yes, "是(&Y)"}, {QMessageBox::No, Answer::No, "否(&N)"}}; break;
    case Buttons::YesNoCancel:
      buttons = {{QMessageBox::Yes, Answer::Yes, "是(&Y)"},
                 {QMessageBox::No, Answer::No, "否(&N)"},
                 {QMessageBox::Cancel, Answer::Cancel, "取消"}};
      break;
    case Buttons::RetryCancel:
      buttons = {{QMessageBox::Retry, Answer::Retry, "重试(&R)"}, {QMessageBox::Cancel, Answer::Cancel, "取消"}};
      break;
  }
  QMessageBox::StandardButtons set;
  for (auto& b : buttons) set |= b.qt;
  // Qt creates the buttons here; box.button() below would find none before this.
  box.setStandardButtons(set);
  // In English the buttons keep Qt's own captions.
  if (CurrentUiLanguage() == UiLanguage::Chinese)
    for (auto& b : buttons) box.button(b.qt)->setText(QString::fromUtf8(b.text));
  const Answer preferred = DefaultAnswer(request);
  // The first button stays the default unless the preferred answer is among those offered.
  box.setDefaultButton(buttons.front().qt);
  for (auto& b : buttons)
    if (b.a == preferred) box.setDefaultButton(b.qt);
  // A short text makes a narrow box: keep it wide enough for the whole caption
  // beside the title bar's icon and buttons.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kCaptionAllowance;
    // A spacer of no height in a new last row, across all columns, widens the box without moving
    // its contents. The grid takes ownership of it.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  const int r = box.exec();
  for (auto& b : buttons)
    if (r == b.qt) return b.a;
  // Closed by Escape or the close box.
  for (auto& b : buttons)
    if (b.a == Answer::Cancel || b.a == Answer::No) return b.a;
  // Only a set with neither Cancel nor No gets this far, which is the single Ok: closing that box
  // counts as Ok.
  return buttons.front().a;
}

std::optional<std::vector<std::string>> QtPrompts::ChooseFiles(const FileDialogRequest& r) {
  // The standard titles speak the program's language, as Qt's own texts of the dialog do.
  const bool english = CurrentUiLanguage() == UiLanguage::English;
  const char* standard = r.save ? (english ? "Save As" : "另存为") : (english ? "Open" : "打开");
  QFileDialog dlg(ActiveParent(), Qs(r.title.empty() ? standard : r.title), Qs(r.initialFolder));
  dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(r.save ? QFileDialog::AnyFile
                         : (r.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
  dlg.setNameFilters(Qs(ToQtFilter(r.filter)).split(";;", Qt::SkipEmptyParts));
  if (!r.defaultExt.empty()) dlg.setDefaultSuffix(Qs(r.defaultExt));
  if (!r.initialName.empty()) dlg.selectFile(Qs(r.initialName));
  std::vector<std::string> out;
  // Answering No to the replace question shows the same dialog again; only an accepted choice or
  // cancelling leaves the loop.
  while (out.empty()) {
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    for (const QString& f : dlg.selectedFiles()) {
      // a name that another entry of the folder bears in other case is that file
      const std::optional<std::string> target = SaveTargetOf(*this, r, f.toStdString());
      if (!target) {  // not to be replaced: choose again
        // Names already taken in this round must go too, as a list that is not empty would end the
        // loop.
        out.clear();
        break;
      }
      out.push_back(*target);
    }
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<std::string> QtPrompts::ChooseFolder(const FolderRequest& r) {
  QString dir = QFileDialog::getExistingDirectory(ActiveParent(), Qs(r.title), Qs(r.initialFolder),
                                                  QFileDialog::ShowDirsOnly);
  if (dir.isEmpty()) return std::nullopt;
  return dir.toStdString();
}

int QtPrompts::RunModal(Dialog& dialog) { return dialog.ExecWindow(); }

int QtPrompts::RunWindow(QDialog& window) { return window.exec(); }

// ---- sink for code without windows ----

Answer UiMessageSink::Show(const MessageRequest& request) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no thread to show a box on, so the message goes to the
  // stderr sink.
  if (!app) return StderrMessageSink().Show(request);
  // A blocking queued call to the thread's own queue would wait for itself forever, so this case
  // calls directly.
  if (QThread::currentThread() == app->thread()) return Prompts().Message(request);
  // This answer stands if the call below cannot be delivered.
  Answer answer = DefaultAnswer(request);
  // Capturing answer and request by reference works because the calling thread waits here until
  // the lambda has run.
  QMetaObject::invokeMethod(
      app, [&] { answer = Prompts().Message(request); }, Qt::BlockingQueuedConnection);
  return answer;
}

}  // namespace plat

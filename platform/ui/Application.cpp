/*
 * Ties one profile, one document and one frame together for the life of the program. The
 * constructor installs the profile, caption and message sink, then registers New and Exit.
 * SetDocTemplate must come before anything is opened, since the open paths return false or do
 * nothing without a document. StartDocument decides between a new document and a file.
 */
#include "ui/Application.h"

#include <QCoreApplication>

#include "ui/Frame.h"

namespace plat {
namespace {
Application* g_app = nullptr;
}

std::string FirstFileArgument(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (!a.empty() && a[0] != '-') return a;
  return {};
}

Application::Application(std::string program, std::string title)
    : program_(std::move(program)), title_(std::move(title)) {
  g_app = this;
  profile_ = std::make_unique<Profile>(program_);
  SetCurrentProfile(profile_.get());
  SetMessageCaption(title_);
  SetMessageSink(&sink_);
  // A profile that could not be read: the program goes on with the defaults.
  if (!profile_->Problem().empty()) MessageBox(profile_->Problem(), Buttons::Ok, Icon::Warning);
  OnCommand(stdcmd::FileNew, [this] { OnFileNew(); });
  OnCommand(stdcmd::AppExit, [this] { OnAppExit(); });
}

Application::~Application() {
  // The document's close step runs while the message sink and profile are still installed.
  CloseAll();
  SetMessageSink(nullptr);
  SetCurrentProfile(nullptr);
  // A later instance may have taken the pointer; only the one it points to clears it.
  if (g_app == this) g_app = nullptr;
}

Application* Application::Instance() { return g_app; }

void Application::LoadStdProfileSettings(int size) {
  recent_ = std::make_unique<RecentFileList>(*profile_, size);
  recent_->Load();
  // With 16 entries the range ends at 57616 + 16 - 1 = 57631.
  const int last = stdcmd::FileMruFirst + size - 1;
  OnCommandRange(stdcmd::FileMruFirst, last, [this](int id) { OnOpenRecentFile(id - stdcmd::FileMruFirst); });
  OnCommandUpdateRange(stdcmd::FileMruFirst, last, [this](CommandUi& ui) {
    ui.Enable(recent_ && ui.id - stdcmd::FileMruFirst < static_cast<int>(recent_->Entries().size()));
  });
}

void Application::AddToRecentFileList(const std::string& path) {
  if (recent_) recent_->Add(path);
}

void Application::SetDocTemplate(DocTemplateInfo info, std::unique_ptr<Document> doc,
                                  std::unique_ptr<FrameWindow> frame) {
  template_ = std::move(info);
  doc_ = std::move(doc);
  frame_ = std::move(frame);
  doc_->SetTemplate(&template_);
  FrameWindow* f = frame_.get();
  doc_->SetTitleListener([f] {
    if (f) f->UpdateTitle();
  });
  if (f) f->UpdateTitle();
}

bool Application::OnFileNew() {
  // SaveModified comes before any change, so a refusal leaves the current document as it is.
  if (!doc_ || !doc_->SaveModified()) return false;
  if (!doc_->OnNewDocument()) return false;
  doc_->InitialUpdateViews();
  return true;
}

bool Application::OpenDocumentFile(const std::string& path) {
  if (!doc_ || !doc_->SaveModified()) return false;
  if (!doc_->OnOpenDocument(path)) return false;
  doc_->InitialUpdateViews();
  return true;
}

bool Application::StartDocument(const std::string& path, bool show) {
  // A file for a shown frame waits for its first paint, behind a new document.
  const bool later = frame_ && show && !path.empty();
  // The conditional covers both tests: an empty path or a delayed file starts with a new document,
  // anything else opens at once.
  if (!(path.empty() || later ? OnFileNew() : OpenDocumentFile(path))) return false;
  if (frame_ && show) {
    frame_->UpdateCommandUi();
    frame_->showMaximized();
  }
  if (!later) return true;
  frame_->AfterFirstPaint([this, path] {
    if (OpenDocumentFile(path)) {
      frame_->UpdateCommandUi();
      return;
    }
    frame_->hide();
    QCoreApplication::exit(1);
  });
  return true;
}

void Application::OnOpenRecentFile(int index) {
  if (!recent_ || index < 0 || index >= static_cast<int>(recent_->Entries().size()) || !doc_) return;
  // A copy, because opening a document may change the list that holds the entry.
  const std::string path = recent_->Entries()[index];
  if (!doc_->SaveModified()) return;
  if (!doc_->OnOpenDocument(path)) {
    // Only a failed open drops the entry; declining at the save question keeps it.
    recent_->Remove(index);
    return;
  }
  doc_->InitialUpdateViews();
}

void Application::OnAppExit() {
  if (frame_) frame_->close();
}

void Application::CloseAll() {
  if (doc_) doc_->OnCloseDocument();
  frame_.reset();
  doc_.reset();
}

}  // namespace plat

/*
 * Keeps a document's path, title, modified flag and list of views, and carries out opening and
 * saving. Opening and saving go through LoadFile and StoreFile, whose exceptions become a warning
 * and a false result. SaveModified leads to DoFileSave and DoSave, which asks for a file name when
 * needed and then calls OnSaveDocument. Views and document point at each other, so each side
 * clears the link when it goes away.
 */
#include "ui/Document.h"

#include <unistd.h>

#include <algorithm>
#include <exception>

#include "fs/Paths.h"
#include "notify/UserError.h"
#include "ui/Application.h"
#include "ui/Prompts.h"

namespace plat {

View::~View() {
  if (document_) document_->RemoveView(this);
}

Document::Document() = default;

Document::~Document() {
  // A view that outlives the document would otherwise call RemoveView on a destroyed object.
  for (View* v : views_) v->document_ = nullptr;
}

bool Document::OnNewDocument() {
  DeleteContents();
  ClearPathName();
  SetModifiedFlag(false);
  return true;
}

namespace {

// A failure of LoadFile or StoreFile as the user sees it: the error's own
// message, or `message` over the cause of any other.
std::string ShownFailure(const std::exception& e, const char* message) {
  if (dynamic_cast<const UserError*>(&e)) return e.what();
  return std::string(message) + "\n" + CauseOf(e);
}

}  // namespace

bool Document::OnOpenDocument(const std::string& path) {
  DeleteContents();
  try {
    LoadFile(path);
  } catch (const std::exception& e) {
    MessageBox(ShownFailure(e, kOpenFailedMessage), Buttons::Ok, Icon::Warning);
    // LoadFile may have thrown halfway, so whatever it had already read is dropped.
    DeleteContents();
    return false;
  }
  SetPathName(path);
  SetModifiedFlag(false);
  return true;
}

bool Document::OnSaveDocument(const std::string& path) {
  try {
    StoreFile(path);
  } catch (const std::exception& e) {
    MessageBox(ShownFailure(e, kSaveFailedMessage), Buttons::Ok, Icon::Warning);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

void Document::OnCloseDocument() {}

void Document::LoadFile(const std::string&) { throw InputFailure(kOpenFailedMessage); }
void Document::StoreFile(const std::string&) { throw FileFailure(kSaveFailedMessage); }

void Document::SetModifiedFlag(bool modified) {
  // The listener hears only real changes; setting the same state again does not call it.
  const bool changed = modified_ != modified;
  modified_ = modified;
  if (changed && titleListener_) titleListener_();
}

void Document::SetPathName(const std::string& path, bool addToRecent) {
  // From the root, so that the path holds whatever folder the program was started from.
  path_ = AbsolutePath(path);
  title_ = GetFileName(path_);
  if (addToRecent)
    if (Application* app = Application::Instance()) app->AddToRecentFileList(path_);
  if (titleListener_) titleListener_();
}

void Document::ClearPathName() {
  path_.clear();
  title_ = kUntitled;
  if (titleListener_) titleListener_();
}

void Document::AddView(View* view) {
  if (std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  // A view belongs to one document at a time, so it leaves the old list before joining this one.
  if (view->document_) view->document_->RemoveView(view);
  views_.push_back(view);
  view->document_ = this;
}

void Document::RemoveView(View* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it == views_.end()) return;
  views_.erase(it);
  view->document_ = nullptr;
}

void Document::UpdateAllViews(View* sender, long hint, void* hintObject) {
  // The loop runs over a copy because OnUpdate may add or remove views, which would invalidate
  // iterators into views_.
  const auto views = views_;
  for (View* v : views)
    if (v != sender) v->OnUpdate(sender, hint, hintObject);
}

void Document::InitialUpdateViews() {
  const auto views = views_;
  for (View* v : views) v->OnInitialUpdate();
}

// True means the caller may go on: nothing changed, the user chose No, or the save succeeded.
// Cancel and a failed or abandoned save give false.
bool Document::SaveModified() {
  if (!IsModified()) return true;
  const std::string name = path_.empty() ? title_ : path_;
  switch (MessageBox("是否保存对 " + name + " 的更改？", Buttons::YesNoCancel, Icon::Warning)) {
    case Answer::Cancel: return false;
    case Answer::No: return true;
    default: return DoFileSave();
  }
}

bool Document::DoSave(const std::string& path, bool replace) {
  std::string target = path;
  if (target.empty()) {
    FileDialogRequest r;
    r.save = true;
    r.confirmOverwrite = true;
    std::string ext;
    if (template_) {
      ext = template_->filterExt;
      // The extension loses its dot but the filter keeps it: ".txt" gives "txt" here and the
      // pattern "*.txt" below.
      if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
      r.filter = template_->filterName + "|*" + template_->filterExt + "||";
    }
    r.defaultExt = ext;
    std::string name = path_.empty() ? title_ : GetFileName(path_);
    if (path_.empty() && template_ && !template_->baseName.empty()) name = template_->baseName;
    r.initialName = ApplyDefaultExtension(name, ext);
    r.initialFolder = SaveAsFolder();
    auto chosen = Prompts().ChooseFiles(r);
    if (!chosen || chosen->empty()) return false;
    target = chosen->front();
  }
  if (!OnSaveDocument(target)) return false;
  // The new path is taken only after the write succeeded, so a failed save leaves the old path and
  // title.
  if (replace) SetPathName(target);
  return true;
}

std::string Document::SaveAsFolder() const { return path_.empty() ? std::string() : GetFolderOfPath(path_); }

bool Document::DoFileSave() {
  // A file that is missing or not writable fails this check too, and the empty path makes DoSave
  // ask for a name.
  if (path_.empty() || ::access(ToNativePath(path_).c_str(), W_OK) != 0) return DoSave({});
  return DoSave(path_);
}

}  // namespace plat

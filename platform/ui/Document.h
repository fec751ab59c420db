// The document of a single-document program and the views that show it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/Commands.h"

class QWidget;

namespace plat {

class Document;

// A pane that shows the document. Views keep no data of their own and are
// refilled from the document by OnUpdate.
class View : public CommandTarget {
 public:
  ~View() override;
  virtual QWidget* Widget() = 0;
  Document* GetDocument() const { return document_; }
  // A new or opened document; the default refills the view.
  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
  virtual void OnUpdate(View* sender, long hint, void* hintObject) {
    (void)sender, (void)hint, (void)hintObject;
  }

 private:
  friend class Document;
  Document* document_ = nullptr;
};

// Text shown as the title of a document without a path.
inline constexpr char kUntitled[] = "无标题";

struct DocTemplateInfo {
  std::string windowTitle;   // the frame's title before the document's title
  std::string baseName;      // base name of new files
  std::string filterName;    // "Rebound 文件 (*.htd)"
  std::string filterExt;     // ".htd"
};

class Document : public CommandTarget {
 public:
  Document();
  ~Document() override;

  // Framework steps, overridable.
  // Empties the document for a new one: contents deleted, modified flag
  // cleared, no path.
  virtual bool OnNewDocument();
  // Loads a file; on failure shows the message and returns false.
  virtual bool OnOpenDocument(const std::string& path);
  // Stores to a path; on failure shows the message and returns false.
  virtual bool OnSaveDocument(const std::string& path);
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}

  // The file contents; both throw a plat::UserError with the user's message
  // (InputFailure, FileFailure).
  virtual void LoadFile(const std::string& path);
  virtual void StoreFile(const std::string& path);

  virtual bool IsModified() const { return modified_; }
  virtual void SetModifiedFlag(bool modified = true);

  const std::string& GetPathName() const { return path_; }
  // Sets the path (from the root, see AbsolutePath) and the title (the file
  // name); adds it to the recent-file list.
  void SetPathName(const std::string& path, bool addToRecent = true);
  // No path: the title becomes "无标题".
  void ClearPathName();
  std::string GetTitle() const { return title_; }

  void AddView(View* view);
  void RemoveView(View* view);
  const std::vector<View*>& Views() const { return views_; }
  void UpdateAllViews(View* sender, long hint = 0, void* hintObject = nullptr);
  void InitialUpdateViews();

  // The save question before the document is replaced or the program ends:
  // true when the caller may go on (stored, or No); false on Cancel or a
  // failed store.
  virtual bool SaveModified();
  // Stores to `path`, asking for a name first when it is empty (Save As).
  // replace: the stored path becomes the document's path.
  bool DoSave(const std::string& path, bool replace = true);
  // The folder Save As starts in: the document's folder; none (the dialog's
  // own choice) for a document without a path.
  virtual std::string SaveAsFolder() const;
  // Save: to the document's path when that file can be written, else Save As.
  bool DoFileSave();

  void SetTemplate(const DocTemplateInfo* info) { template_ = info; }
  const DocTemplateInfo* Template() const { return template_; }

  // Called whenever the title or the modified flag changes (frame caption).
  void SetTitleListener(std::function<void()> listener) { titleListener_ = std::move(listener); }

 private:
  std::vector<View*> views_;
  std::string path_;
  std::string title_ = kUntitled;
  bool modified_ = false;
  const DocTemplateInfo* template_ = nullptr;
  std::function<void()> titleListener_;
};

}  // namespace plat

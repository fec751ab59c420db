// The application object of a single-document program: its profile with the
// recent-file list, its one document and frame, and the framework's commands
// (New, open by path and from the recent-file list, Exit).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/Commands.h"
#include "ui/Document.h"
#include "ui/Profile.h"
#include "ui/Prompts.h"

namespace plat {

class FrameWindow;

// The first command-line argument that is not a switch ("-x"): the file a
// program is started with; empty when there is none.
std::string FirstFileArgument(const std::vector<std::string>& args);

class Application : public CommandTarget {
 public:
  // program: the name of the profile; title: the caption of message boxes.
  Application(std::string program, std::string title);
  ~Application() override;
  static Application* Instance();

  const std::string& Title() const { return title_; }
  Profile& GetProfile() { return *profile_; }

  // The recent-file list with `size` entries, read from the profile.
  void LoadStdProfileSettings(int size = 16);
  RecentFileList* RecentFiles() { return recent_.get(); }
  void AddToRecentFileList(const std::string& path);

  // The document and frame of the program (owned).
  void SetDocTemplate(DocTemplateInfo info, std::unique_ptr<Document> doc, std::unique_ptr<FrameWindow> frame);
  const DocTemplateInfo& TemplateInfo() const { return template_; }
  Document* GetDocument() const { return doc_.get(); }
  FrameWindow* GetFrame() const { return frame_.get(); }

  // New: the save question, then a new document; views refilled.
  bool OnFileNew();
  // Opens a path through the document after the save question.
  bool OpenDocumentFile(const std::string& path);
  // The start of the program: a new document, or the file named on the
  // command line; false when it cannot be opened. With `show` the frame is
  // shown maximized, and a file is opened only once the frame, with a new
  // document, has been painted: the window does not stay blank while the
  // file is read. When that file then cannot be opened (its message shown),
  // the frame is hidden and the event loop ends with exit code 1.
  bool StartDocument(const std::string& path, bool show);
  void OnOpenRecentFile(int index);
  // Closes the main window (with the save question).
  void OnAppExit();

  // Tears down the frame and document (the document's close step first).
  void CloseAll();

 private:
  std::string program_;
  std::string title_;
  std::unique_ptr<Profile> profile_;
  std::unique_ptr<RecentFileList> recent_;
  DocTemplateInfo template_;
  std::unique_ptr<Document> doc_;
  std::unique_ptr<FrameWindow> frame_;
  UiMessageSink sink_;
  MessageSink* previousSink_ = nullptr;
};

}  // namespace plat

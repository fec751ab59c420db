// Commands by number: handlers and update handlers kept by command targets,
// and the routing that asks the targets in turn (active view, document,
// frame, application). A command without any handler on the route is
// disabled.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// Command numbers of the framework shared by every program.
namespace stdcmd {
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileClose = 57602;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int FilePageSetup = 57605;
inline constexpr int FilePrintSetup = 57606;
inline constexpr int FilePrint = 57607;
inline constexpr int FilePrintPreview = 57609;
inline constexpr int FileMruFirst = 57616;  // 16 entries: 57616..57631
inline constexpr int FileMruLast = 57631;
inline constexpr int EditCopy = 57634;
inline constexpr int EditCut = 57635;
inline constexpr int EditPaste = 57637;
inline constexpr int EditUndo = 57643;
inline constexpr int AppAbout = 57664;
inline constexpr int AppExit = 57665;
inline constexpr int HelpFinder = 57667;
inline constexpr int NextPane = 57680;
inline constexpr int PrevPane = 57681;
inline constexpr int ViewToolbar = 59392;
inline constexpr int ViewStatusBar = 59393;
}  // namespace stdcmd

// What an update handler may set for one command: the state of its menu
// item and toolbar button.
struct CommandUi {
  int id = 0;
  bool enabled = true;
  bool checked = false;
  std::optional<std::string> text;  // UTF-8; replaces the menu text when set

  void Enable(bool on = true) { enabled = on; }
  void SetCheck(bool on = true) { checked = on; }
  void SetText(std::string t) { text = std::move(t); }
};

class CommandTarget {
 public:
  using Handler = std::function<void()>;
  using RangeHandler = std::function<void(int id)>;
  using UpdateHandler = std::function<void(CommandUi&)>;

  virtual ~CommandTarget() = default;

  void OnCommand(int id, Handler h);
  void OnCommandRange(int first, int last, RangeHandler h);
  void OnCommandUpdate(int id, UpdateHandler h);
  void OnCommandUpdateRange(int first, int last, UpdateHandler h);

  bool HasCommandHandler(int id) const;
  bool HasUpdateHandler(int id) const;
  // Runs the command handler; false when this target has none.
  bool RunCommand(int id);
  // Runs the update handler; false when this target has none.
  bool RunUpdate(CommandUi& ui);

 private:
  struct Range {
    int first, last;
    RangeHandler handler;
  };
  struct UpdateRange {
    int first, last;
    UpdateHandler handler;
  };
  std::map<int, Handler> commands_;
  std::vector<Range> ranges_;
  std::map<int, UpdateHandler> updates_;
  std::vector<UpdateRange> updateRanges_;
};

// The targets of one routing, in the order they are asked.
class CommandRouter {
 public:
  virtual ~CommandRouter() = default;
  // The current route (null entries are skipped).
  virtual std::vector<CommandTarget*> Route() const = 0;

  // State of a command: the first target with an update handler decides;
  // without one the command is enabled when some target handles it.
  CommandUi Query(int id) const;
  // Runs the command on the first target that handles it, when it is enabled.
  // Returns whether a handler ran.
  bool Execute(int id);
};

}  // namespace plat

// The conversion run on a thread of its own: the window that starts it stays
// free to draw its progress and to take the user's stop. The worker tells its
// owner window how the run goes by posted messages:
//   kMsgConversionProgress  wParam the index of the file about to be
//                           converted (the files before it are done), lParam
//                           the number of files;
//   kMsgConversionEnded     once, when the run has ended; wParam the files
//                           done (converted or failed), lParam the number of
//                           files. TakeRun() then gives the run.
// The files, the run and what escaped it pass between the threads only under
// the worker's mutex; the stop request is an atomic.
#pragma once
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DataConverter.h"
#include "message/MessageThread.h"

inline constexpr unsigned kMsgConversionProgress = 0x0400 + 1;
inline constexpr unsigned kMsgConversionEnded = 0x0400 + 2;

class ConversionWorker {
 public:
  struct Job {
    std::vector<std::string> paths;
    std::int32_t sourceKind = CDataConverter::kSourceHtd;
    std::int32_t target = 0;
    // Runs on the worker as the conversion of each file starts, after the
    // stop was looked at (a test holds the run at a file with it).
    std::function<void(int index)> onFileStart;
  };

  // `owner` hears of the run; it must outlive the worker.
  explicit ConversionWorker(plat::MessageWindow* owner);
  // A run under way is stopped after its current file and waited for.
  ~ConversionWorker();
  ConversionWorker(const ConversionWorker&) = delete;
  ConversionWorker& operator=(const ConversionWorker&) = delete;

  // Starts a run; false while another one is under way (from its start until
  // TakeRun).
  bool Start(Job job);
  // The run stops before its next file: the file being converted is finished,
  // the ones after it are left. Any thread.
  void RequestStop() { stop_ = true; }
  // The run, once kMsgConversionEnded came (nullopt before); rethrows what
  // escaped the conversion, on the caller's thread. The worker is then free.
  std::optional<ConversionRun> TakeRun();

 private:
  void Run();

  plat::MessageWindow* owner_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  bool busy_ = false;   // from Start until TakeRun
  bool ended_ = false;  // the run below is complete
  Job job_;
  ConversionRun run_;
  std::exception_ptr failure_;
  plat::MessageThread thread_;  // last: it ends before the members its handler uses
};

/*
 * Carries one conversion job at a time to a private thread and brings its result back. Start
 * stores the job and posts a message, Run takes it, converts the files and stores the outcome, and
 * TakeRun hands that over. busy_ spans the whole cycle, so a second Start is refused until TakeRun
 * has collected the first run.
 */
#include "ConversionWorker.h"

#include <utility>

namespace {
constexpr unsigned kThreadConvert = 1;
}  // namespace

ConversionWorker::ConversionWorker(plat::MessageWindow* owner) : owner_(owner) {
  thread_.On(kThreadConvert, [this](const plat::ThreadMessage&) { Run(); });
  thread_.Start();
}

ConversionWorker::~ConversionWorker() {
  stop_ = true;
  thread_.Stop();
}

bool ConversionWorker::Start(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (busy_) return false;
    busy_ = true;
    ended_ = false;
    job_ = std::move(job);
  }
  // Cleared only once busy_ is won: a refused Start must not wipe out the stop asked of the
  // running job.
  stop_ = false;
  if (thread_.Post(kThreadConvert)) return true;
  std::lock_guard lock(mutex_);
  busy_ = false;
  return false;
}

void ConversionWorker::Run() {
  Job job;
  {
    std::lock_guard lock(mutex_);
    job = std::move(job_);
  }
  const int count = static_cast<int>(job.paths.size());
  ConversionRun run;
  std::exception_ptr failure;
  try {
    run = ConvertFiles(job.paths, job.sourceKind, job.target, [&](int index, int files) {
      owner_->PostMessage(kMsgConversionProgress, static_cast<std::uintptr_t>(index), files);
      if (stop_) return false;
      if (job.onFileStart) job.onFileStart(index);
      return true;
    });
  } catch (...) {
    // Shown by the window, as anything that escapes its own handlers.
    failure = std::current_exception();
  }
  // Five files stopped before index 3 leave 2, so done is 3; after an exception run is still empty
  // and done is 0.
  const int done = run.files - run.left;
  {
    std::lock_guard lock(mutex_);
    run_ = std::move(run);
    failure_ = failure;
    ended_ = true;
  }
  owner_->PostMessage(kMsgConversionEnded, static_cast<std::uintptr_t>(done), count);
}

std::optional<ConversionRun> ConversionWorker::TakeRun() {
  ConversionRun run;
  std::exception_ptr failure;
  {
    std::lock_guard lock(mutex_);
    if (!ended_) return std::nullopt;
    busy_ = false;
    ended_ = false;
    run = std::move(run_);
    failure = std::exchange(failure_, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
  return run;
}

#include "RawCapture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "KindSave.h"
#include "fs/Paths.h"

namespace kinds {

std::string CapturePathFor(const KindRow& row, const std::string& output) {
  const std::string folder = row.output == Output::Folder ? output : GetFolderOfPath(output);
  return plat::JoinPath(folder, kCaptureFileName);
}

RawCapture::RawCapture(const KindRow& row, const std::string& capturePath)
    : stream_(row.makeStream()), endsInSilence_(row.silenceMs > 0), path_(capturePath) {
  file_ = std::fopen(plat::ToNativePath(capturePath).c_str(), "wb");
  opened_ = file_ != nullptr;
  if (!opened_) error_ = "cannot create " + path_ + ": " + std::strerror(errno);
}

RawCapture::~RawCapture() { Close(); }

RawStream::Step RawCapture::Take(const std::uint8_t* data, std::size_t length) {
  if (ended_) return state_;
  text_.clear();
  for (std::size_t i = 0; i < length; ++i) {
    if (state_ == RawStream::Step::Empty) {
      // settling: the rest of the empty stream's head, and not a byte more
      if (emptyTail_ == 0) {
        state_ = RawStream::Step::Unreadable;
        ended_ = true;
        break;
      }
      --emptyTail_;
      stream_->Feed(data[i], text_);  // for the capture file: the stream holds nothing either way
      continue;
    }
    const RawStream::Step step = stream_->Feed(data[i], text_);
    if (step == RawStream::Step::More) continue;
    state_ = step;
    if (step == RawStream::Step::Empty) {
      emptyTail_ = stream_->EmptyTail();
      continue;
    }
    ended_ = true;
    break;
  }
  if (file_ && !text_.empty() && std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) WriteFailed();
  if (ended_) Close();
  return state_;
}

void RawCapture::Finish() {
  if (!ended_ && state_ != RawStream::Step::Empty) state_ = RawStream::Step::End;
  ended_ = true;
  Close();
}

void RawCapture::CutShort() {
  if (!ended_) state_ = RawStream::Step::Unreadable;
  ended_ = true;
  Close();
}

void RawCapture::Close() {
  if (!file_) return;
  // what the stream buffered is written now: a full disk shows here
  const bool flushed = std::fflush(file_) == 0;
  const int cause = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed) errno = cause;
  if (!flushed || !closed) WriteFailed();
}

void RawCapture::WriteFailed() {
  if (error_.empty()) error_ = "cannot write " + path_ + ": " + std::strerror(errno);
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void TakeRecorded(RawCapture& capture, const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kChunk = 100;  // the link's
  for (std::size_t at = 0; at < bytes.size() && !capture.Ended(); at += kChunk)
    capture.Take(bytes.data() + at, std::min(kChunk, bytes.size() - at));
  if (capture.Ended()) return;
  if (capture.Settling() || capture.EndsInSilence()) capture.Finish();
  else capture.CutShort();
}

int EndedMessage(const RawCapture& capture) {
  switch (capture.State()) {
    case RawStream::Step::Empty: return capture.Stream().EmptyMessage();
    case RawStream::Step::TooLong:
    case RawStream::Step::Unreadable: return kMsgUnreadable;
    default: return 0;
  }
}

std::string CaptureFailureText(const RawCapture& capture, const LangTexts& lang) {
  if (capture.Error().empty()) return {};
  // The capture file is no save file: its own message whether it could not be
  // made or not be written, the cause naming it.
  return plat::FailureText(lang.Message(kMsgOpenFailed), capture.Path(), capture.Error());
}

}  // namespace kinds

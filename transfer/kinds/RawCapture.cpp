#include "RawCapture.h"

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
    : stream_(row.makeStream()), path_(capturePath) {
  file_ = std::fopen(plat::ToNativePath(capturePath).c_str(), "wb");
  opened_ = file_ != nullptr;
  if (!opened_) error_ = "cannot create " + path_ + ": " + std::strerror(errno);
}

RawCapture::~RawCapture() { Close(); }

RawStream::Step RawCapture::Take(const std::uint8_t* data, std::size_t length) {
  if (ended_) return state_;
  text_.clear();
  for (std::size_t i = 0; i < length; ++i) {
    const RawStream::Step step = stream_->Feed(data[i], text_);
    if (step != RawStream::Step::More) {
      state_ = step;
      ended_ = true;
      break;
    }
  }
  if (file_ && !text_.empty() && std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) WriteFailed();
  if (ended_) Close();
  return state_;
}

void RawCapture::Finish() {
  if (!ended_) state_ = RawStream::Step::End;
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

int EndedMessage(RawStream::Step step) {
  if (step == RawStream::Step::Empty) return kMsgNoMeasurement;
  if (step == RawStream::Step::TooLong) return kMsgUnreadable;  // bytes came that cannot be read
  return 0;
}

std::string CaptureFailureText(const RawCapture& capture, const LangTexts& lang) {
  if (capture.Error().empty()) return {};
  // The capture file is no save file: its own message whether it could not be
  // made or not be written, the cause naming it.
  return plat::FailureText(lang.Message(kMsgOpenFailed), capture.Path(), capture.Error());
}

}  // namespace kinds

// The capture of a raw kind's stream: every chunk the link hands over goes
// byte by byte through the kind's stream layout (RawStream.h), which keeps
// the bytes for the converter, and every byte is written as text into the
// capture file "temp.txt" beside the output. The capture ends once, when the
// stream says so (or, for a stream without an end mark, when the window's
// silence timer ends it); what arrives after that is ignored. No Qt.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "KindTable.h"

class LangTexts;

namespace kinds {

// The name of the capture file, in the output's folder.
inline constexpr char kCaptureFileName[] = "temp.txt";
// The capture file of an output: the file's folder (Output::File) or the
// folder itself (Output::Folder), followed by "temp.txt".
std::string CapturePathFor(const KindRow& row, const std::string& output);

class RawCapture {
 public:
  // The capture of `row`'s stream into the capture file `capturePath`, which
  // is created (replacing a file of that name). Opened() is false when it
  // cannot be (Error() says why).
  RawCapture(const KindRow& row, const std::string& capturePath);
  ~RawCapture();
  RawCapture(const RawCapture&) = delete;
  RawCapture& operator=(const RawCapture&) = delete;

  bool Opened() const { return opened_; }
  const std::string& Path() const { return path_; }
  // Why the capture file could not be made or written, naming it and the
  // cause ("cannot write PATH: No space left on device"); empty while every
  // write went through. After a failed write nothing more is written to it;
  // the capture itself goes on (the stream's bytes are kept in memory).
  const std::string& Error() const { return error_; }

  // Takes a chunk. The stream's state after it: More while it runs; End,
  // Empty or TooLong once it has ended (then the rest of the chunk, and
  // every later chunk, is ignored and the capture file is closed).
  RawStream::Step Take(const std::uint8_t* data, std::size_t length);
  // Ends the capture from outside (the silence after a stream without an
  // end mark, or the user leaving): closes the capture file.
  void Finish();
  bool Ended() const { return ended_; }
  RawStream::Step State() const { return state_; }

  const RawStream& Stream() const { return *stream_; }

 private:
  void Close();
  void WriteFailed();  // keeps the first cause and closes the file

  std::unique_ptr<RawStream> stream_;
  std::string path_;
  std::FILE* file_ = nullptr;
  bool opened_ = false;
  std::string text_;
  std::string error_;
  bool ended_ = false;
  RawStream::Step state_ = RawStream::Step::More;
};

// The language message of a stream that ended without a file to make: MSG_1
// when the instrument announced that it holds nothing, MSG_27 when the stream
// is longer than the kind can take; 0 for any other step.
int EndedMessage(RawStream::Step step);

// What the user is told of the capture file: MSG_8 when it could not be
// created or a write to it failed (never the save file's MSG_9: the output
// may still be written), with the file and the cause (Error()); empty while
// every write went through.
std::string CaptureFailureText(const RawCapture& capture, const LangTexts& lang);

}  // namespace kinds

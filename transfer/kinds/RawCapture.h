// The capture of a raw kind's stream: every chunk the link hands over goes
// byte by byte through the kind's stream layout (RawStream.h), which keeps
// the bytes for the converter, and every byte is written as text into the
// capture file "temp.txt" beside the output. The capture ends once, when the
// stream says so (or, for a stream without an end mark, when the window's
// silence timer ends it); what arrives after that is ignored.
//
// An announcement that the instrument holds nothing is not taken at once:
// junk in front of a stream can read as it. The capture settles: the rest of
// the empty stream's head may follow, and the quiet of the line after it
// (the window's timer, EmptyQuietMs) confirms it; any byte more makes the
// capture Unreadable. No Qt.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

  // Takes a chunk. The stream's state after it: More while it runs; Empty
  // while it settles after an empty announcement; End, Empty, TooLong or
  // Unreadable once it has ended (then the rest of the chunk, and every later
  // chunk, is ignored and the capture file is closed).
  RawStream::Step Take(const std::uint8_t* data, std::size_t length);
  // Ends the capture from outside: the silence after a stream without an end
  // mark (End), the quiet after an empty announcement (Empty), or the user
  // leaving. Closes the capture file.
  void Finish();
  // Ends a capture whose stream stopped short of its end (Unreadable).
  void CutShort();
  bool Ended() const { return ended_; }
  // The instrument announced that it holds nothing and the quiet after it has not passed.
  bool Settling() const { return !ended_ && state_ == RawStream::Step::Empty; }
  // Whether a silence, not a mark, ends the kind's stream.
  bool EndsInSilence() const { return endsInSilence_; }
  RawStream::Step State() const { return state_; }

  const RawStream& Stream() const { return *stream_; }

 private:
  void Close();
  void WriteFailed();  // keeps the first cause and closes the file

  std::unique_ptr<RawStream> stream_;
  bool endsInSilence_;
  std::size_t emptyTail_ = 0;  // bytes the empty stream may still send
  std::string path_;
  std::FILE* file_ = nullptr;
  bool opened_ = false;
  std::string text_;
  std::string error_;
  bool ended_ = false;
  RawStream::Step state_ = RawStream::Step::More;
};

// Takes a recorded stream (a file of the instrument's bytes) as the window
// takes the line's: in the link's chunks of at most 100 bytes until the
// capture ends. The end of the bytes is the instrument falling silent: it
// ends a stream without an end mark, confirms an empty announcement and cuts
// short a stream whose end has not come.
void TakeRecorded(RawCapture& capture, const std::vector<std::uint8_t>& bytes);

// The language message of a capture that ended without a stream to convert:
// the kind's message for an instrument that holds nothing (Empty), MSG_27
// for bytes that make no stream of the kind (TooLong, Unreadable); 0 when the
// stream goes to the converter.
int EndedMessage(const RawCapture& capture);

// What the user is told of the capture file: MSG_8 when it could not be
// created or a write to it failed (never the save file's MSG_9: the output
// may still be written), with the file and the cause (Error()); empty while
// every write went through.
std::string CaptureFailureText(const RawCapture& capture, const LangTexts& lang);

}  // namespace kinds

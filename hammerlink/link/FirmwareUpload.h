// A firmware upload over an H476 link: the YMODEM sender (YmodemSender.h)
// put on the link's raw bytes, its queued blocks and a clock. It lives as
// long as the link it is made for (so that the sender's 'C' counter lasts
// as long as the link) and must go before it.
//
//   FirmwareUpload upload(link, &window);
//   FirmwareFile file = ReadFirmwareFile(path);      // refused files stop here
//   upload.Prepare(std::move(file.image));           // sizes the blocks
//   upload.Start();                                  // firmware start, then the upload
//     -> 1729 progress 1 .. B + 2 (B + 2: success), or 1737 with the reason
//
// The link's own reports of a start that cannot go on (1732 no port, 1198
// with -1 the firmware mode refused, 1730 a block never answered, 1735 no
// receiver) go to the owner as ever; the owner ends the upload with Stop().
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "H476Link.h"
#include "YmodemSender.h"
#include "message/MessageThread.h"

namespace h476 {

class FirmwareUpload {
 public:
  struct Options {
    // How long the receiver may say nothing during an upload.
    int silenceLimitMs = 10000;
    // How often the sender looks at its clock.
    int tickMs = 200;
  };

  FirmwareUpload(H476Link& link, plat::MessageWindow* owner);
  FirmwareUpload(H476Link& link, plat::MessageWindow* owner, Options options);
  ~FirmwareUpload();
  FirmwareUpload(const FirmwareUpload&) = delete;
  FirmwareUpload& operator=(const FirmwareUpload&) = delete;

  // Takes the image of the next upload (PrepareFirmwareFile): false, and
  // nothing taken, for an empty image or one larger than kMaxFirmwareBytes.
  bool Prepare(FirmwareImage image);
  int BlockCount() const;
  // The progress value of a finished upload: blocks + 2.
  int FinalProgress() const { return BlockCount() + 2; }

  // Sets the link framed and in state 0 and starts the firmware path (1724,
  // mode 0); the upload runs on the receiver's 'C'. False while an upload
  // runs or without a prepared image.
  bool Start();
  // Ends the upload under way: the sender stops, nothing more is written,
  // the port is closed and the link is framed and idle again.
  void Stop();
  // From Start() until success, failure or Stop().
  bool Active() const { return active_; }
  // Whether the receiver has sent anything since Start().
  bool HeardReceiver() const;

 private:
  void OnRaw(std::span<const std::uint8_t> bytes);
  void OnWriting(std::span<const std::uint8_t> block);
  void OnTick();
  // Carries out what the sender asked (with mutex_ held).
  void Apply(const YmodemOutput& out);
  void EndLocked(bool closePort);
  static std::int64_t NowMs();

  struct Guard;

  H476Link& link_;
  plat::MessageWindow* owner_;
  Options options_;
  mutable std::mutex mutex_;
  YmodemSender sender_;
  std::shared_ptr<Guard> guard_;
  FirmwareImage image_;
  bool prepared_ = false;
  std::atomic<bool> active_{false};
  plat::MessageThread ticker_;
};

}  // namespace h476

// The firmware upload: the YMODEM sender on its own (blocks, states,
// progress, answers that do not count, failures), the firmware file, and
// whole uploads through the real link to the simulated H476's receiver over
// a pseudo-terminal, with the receiver's faults.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "../platform/FifoWatchdog.h"
#include "FirmwareFile.h"
#include "FirmwareUpload.h"
#include "SimulatedPort.h"
#include "YmodemSender.h"
#include "h476/H476Device.h"
#include "serial/PortDiscovery.h"
#include "serial/SerialPort.h"
#include "text/GbkText.h"

using namespace std::chrono_literals;
using namespace h476;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace {

Bytes Pattern(std::size_t n, unsigned seed = 7) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 31 + seed + i / 251) & 0xFF);
  return b;
}

FirmwareImage Image(std::size_t n, std::string name = "h476.bin") { return {std::move(name), Pattern(n)}; }

const Bytes kC{'C'}, kAck{kYmodemAck};

// Drives a sender as the link would: every queued block is written at once.
struct Driver {
  explicit Driver(FirmwareImage image) {
    // The first upload of a sender starts on the third 'C'.
    EXPECT_TRUE(sender.Begin(std::move(image), 0));
  }
  YmodemOutput In(const Bytes& bytes, bool writeQueued = true) {
    YmodemOutput out = sender.Receive(bytes, now);
    for (const auto& b : out.progress) progress.push_back(b);
    for (const auto& b : out.blocks) {
      queued.push_back(b);
      if (writeQueued) sender.Writing(b);
    }
    return out;
  }
  YmodemSender sender;
  std::int64_t now = 0;
  std::vector<Bytes> queued;
  std::vector<int> progress;
};

// Runs a whole upload against a perfect receiver; returns the blocks.
std::vector<Bytes> Upload(Driver& d) {
  for (int i = 0; i < 3 && d.queued.empty(); ++i) d.In(kC);
  d.In(kAck);
  d.In(kC);
  while (d.sender.State() == YmodemSender::kWaitDataAck) d.In(kAck);
  d.In(kAck);
  d.In(kC);
  EXPECT_TRUE(d.In(kAck).finished);
  return d.queued;
}

}  // namespace

TEST(Ymodem, BlocksForTheSizesAroundTheBlockBoundaries) {
  struct Case {
    std::size_t size;
    int blocks;
    std::size_t wire;  // bytes of each data block
  } cases[] = {{1, 1, 133}, {300, 3, 133}, {1024, 8, 133}, {1025, 2, 1029}, {2048, 2, 1029}, {2049, 3, 1029}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const FirmwareImage image = Image(c.size);
    ASSERT_EQ(image.BlockCount(), c.blocks);
    Driver d(image);
    const std::vector<Bytes> blocks = Upload(d);
    // header, the data blocks, EOT, the closing block
    ASSERT_EQ(blocks.size(), static_cast<std::size_t>(c.blocks) + 3);
    Bytes data;
    for (int k = 1; k <= c.blocks; ++k) {
      const Bytes& b = blocks[static_cast<std::size_t>(k)];
      ASSERT_EQ(b.size(), c.wire);
      EXPECT_EQ(b[0], c.wire == 133 ? kYmodemSoh : kYmodemStx);
      EXPECT_EQ(b[1], k);
      EXPECT_EQ(b[2], 0xFF - k);
      EXPECT_EQ(b[b.size() - 2], 0);
      EXPECT_EQ(b[b.size() - 1], 0);
      data.insert(data.end(), b.begin() + 3, b.end() - 2);
    }
    // the file, then zeros to the end of the last block
    EXPECT_EQ(Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(c.size)), image.bytes);
    EXPECT_TRUE(std::all_of(data.begin() + static_cast<std::ptrdiff_t>(c.size), data.end(), [](auto x) { return x == 0; }));
    EXPECT_EQ(blocks[blocks.size() - 2], Bytes{kYmodemEot});
    Bytes closing{kYmodemSoh, 0x00, 0xFF};
    closing.resize(133, 0);
    EXPECT_EQ(blocks.back(), closing);
    std::vector<int> progress;
    for (int v = 1; v <= c.blocks + 2; ++v) progress.push_back(v);
    EXPECT_EQ(d.progress, progress);
    EXPECT_EQ(d.sender.State(), YmodemSender::kWaitEndAck);
    EXPECT_FALSE(d.sender.Active());
  }
  // 300 bytes: the last block holds 44 file bytes and 84 zeros
  const Bytes last = YmodemDataBlock(Image(300), 2);
  EXPECT_EQ(last[3 + 43], Image(300).bytes[299]);
  EXPECT_TRUE(std::all_of(last.begin() + 3 + 44, last.end(), [](auto x) { return x == 0; }));
  // block 256 is numbered 0x00 with complement 0xFF
  const Bytes b256 = YmodemDataBlock(Image(256 * 1024 + 1), 255);
  EXPECT_EQ(b256[1], 0x00);
  EXPECT_EQ(b256[2], 0xFF);
}

TEST(Ymodem, HeaderBlockNamesTheFile) {
  Bytes expected{kYmodemSoh, 0x00, 0xFF};
  for (char c : std::string("h476.bin")) expected.push_back(static_cast<std::uint8_t>(c));
  expected.push_back(0);
  for (char c : std::string("2048")) expected.push_back(static_cast<std::uint8_t>(c));
  expected.resize(133, 0);
  EXPECT_EQ(YmodemHeaderBlock(Image(2048)), expected);
  // an empty name is one space; a long one is cut to 99 bytes
  EXPECT_EQ(YmodemHeaderBlock(Image(5, ""))[3], ' ');
  EXPECT_EQ(YmodemHeaderBlock(Image(5, ""))[4], 0);
  const Bytes longName = YmodemHeaderBlock(Image(5, std::string(120, 'n')));
  EXPECT_EQ(longName[3 + 98], 'n');
  EXPECT_EQ(longName[3 + 99], 0);
  EXPECT_EQ(longName[3 + 100], '5');
}

TEST(Ymodem, StartsOnTheThirdReadyOfTheFirstUploadAndTheFirstOfLaterOnes) {
  Driver d(Image(10));
  d.In(kC);
  d.In(kC);
  EXPECT_TRUE(d.queued.empty());
  EXPECT_EQ(d.sender.State(), YmodemSender::kWaitHeaderReady);
  d.In(kC);
  ASSERT_EQ(d.queued.size(), 1u);
  Upload(d);
  ASSERT_TRUE(d.sender.Begin(Image(10), 0));
  d.queued.clear();
  d.In(kC);
  EXPECT_EQ(d.queued.size(), 1u);
  // Three 'C's in one chunk count three times.
  YmodemSender fresh;
  ASSERT_TRUE(fresh.Begin(Image(10), 0));
  EXPECT_EQ(fresh.Receive(Bytes{'C', 'C', 'C'}, 0).blocks.size(), 1u);
}

TEST(Ymodem, EveryByteCountsButAnAckOnlyForTheBlockItAnswers) {
  Driver d(Image(1025));  // two blocks
  d.In(Bytes{'C', 'C', 'C'});
  // ACK and 'C' in one chunk: the header is answered and block 1 goes out
  YmodemOutput out = d.In(Bytes{kYmodemAck, 'C'});
  EXPECT_TRUE(out.answered);
  ASSERT_EQ(out.blocks.size(), 1u);
  EXPECT_EQ(out.blocks[0][1], 1);
  // two ACKs at once answer one block: the second came before block 2 went out
  out = d.In(Bytes{kYmodemAck, kYmodemAck}, false);
  EXPECT_EQ(d.sender.Acknowledged(), 1);
  EXPECT_EQ(out.progress, std::vector<int>{1});
  // an ACK before block 2 is written is an answer to something else
  d.In(kAck, false);
  EXPECT_EQ(d.sender.Acknowledged(), 1);
  // a repeat of block 1 written now does not make an ACK count for block 2
  d.sender.Writing(d.queued[1]);
  d.In(kAck, false);
  EXPECT_EQ(d.sender.Acknowledged(), 1);
  d.sender.Writing(d.queued[2]);
  d.In(kAck);
  EXPECT_EQ(d.sender.Acknowledged(), 2);
  EXPECT_EQ(d.progress, (std::vector<int>{1, 2, 3}));
  // an ACK while waiting for 'C' changes nothing
  Driver e(Image(10));
  e.In(Bytes{'C', 'C', 'C'});
  e.In(kAck);
  e.In(kAck);
  EXPECT_EQ(e.sender.State(), YmodemSender::kWaitDataReady);
}

TEST(Ymodem, ANakSendsTheBlockAgainUntilTheTenthWrite) {
  const Bytes kNak{kYmodemNak};
  // Every block of the upload: header, data, EOT, closing block.
  const std::vector<Bytes> steps = {{'C', 'C', 'C'}, {kYmodemAck, 'C'}, {kYmodemAck}, {kYmodemAck}, {kYmodemAck, 'C'}};
  const char* names[] = {"header", "block 1", "last block", "EOT", "closing block"};
  for (std::size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(names[k]);
    Driver d(Image(1025));  // two blocks
    for (std::size_t i = 0; i <= k; ++i) d.In(steps[i]);
    const Bytes refused = d.queued.back();
    const int state = d.sender.State();
    const YmodemOutput out = d.In(kNak);
    EXPECT_TRUE(out.answered);  // the resend timer writes nothing of it again
    ASSERT_EQ(out.blocks, std::vector<Bytes>{refused});
    EXPECT_EQ(out.writesSoFar, 1);
    EXPECT_EQ(d.sender.State(), state);
    EXPECT_TRUE(out.progress.empty());
    EXPECT_TRUE(d.sender.Active());
  }

  Driver d(Image(2048));
  d.In(Bytes{'C', 'C', 'C'});
  d.In(Bytes{kYmodemAck, 'C'});
  const Bytes block1 = d.queued.back();
  ASSERT_EQ(block1[1], 1);
  // A NAK that comes before the block went out again answers an earlier write.
  EXPECT_EQ(d.In(kNak, false).blocks.size(), 1u);
  EXPECT_TRUE(d.In(kNak).blocks.empty());
  // Written ten times in all (the first write and nine more), refused each time.
  for (int writes = 2; writes < kYmodemMaxSends; ++writes) {
    d.sender.Writing(block1);
    const YmodemOutput out = d.In(kNak, false);
    ASSERT_EQ(out.blocks.size(), 1u) << writes;
    EXPECT_EQ(out.writesSoFar, writes);
  }
  d.sender.Writing(block1);
  EXPECT_EQ(d.sender.AwaitedWrites(), kYmodemMaxSends);
  YmodemOutput out = d.In(kNak);
  EXPECT_EQ(out.failure, YmodemFailure::Refused);
  EXPECT_TRUE(out.blocks.empty());
  EXPECT_FALSE(d.sender.Active());
  // ... while an ACK to the tenth write takes the block.
  Driver e(Image(2048));
  e.In(Bytes{'C', 'C', 'C'});
  e.In(Bytes{kYmodemAck, 'C'});
  for (int i = 1; i < kYmodemMaxSends; ++i) e.In(kNak);
  out = e.In(kAck);
  EXPECT_EQ(out.progress, std::vector<int>{1});
  EXPECT_EQ(out.writesSoFar, 0);  // block 2 is new
  EXPECT_EQ(e.sender.AwaitedWrites(), 1);

  // A NAK while nothing waits for an answer changes nothing.
  Driver f(Image(10));
  EXPECT_TRUE(f.In(kNak).blocks.empty());
  f.In(Bytes{'C', 'C', 'C'});
  f.In(kAck);
  EXPECT_TRUE(f.In(kNak).blocks.empty());
  EXPECT_EQ(f.sender.State(), YmodemSender::kWaitDataReady);
  EXPECT_TRUE(f.sender.Active());
}

TEST(Ymodem, CancelAndSilenceEndTheUploadWithoutSuccess) {
  struct Case {
    const char* what;
    Bytes bytes;
    YmodemFailure failure;
  } cases[] = {{"CAN", {kYmodemCan, kYmodemCan}, YmodemFailure::Cancelled},
               {"ACK then CAN", {kYmodemAck, kYmodemCan}, YmodemFailure::Cancelled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Driver d(Image(2048));
    d.In(Bytes{'C', 'C', 'C'});
  d.In(Bytes{kYmodemAck, 'C'});
    const YmodemOutput out = d.In(c.bytes);
    EXPECT_EQ(out.failure, c.failure);
    EXPECT_FALSE(out.finished);
    EXPECT_FALSE(d.sender.Active());
    EXPECT_TRUE(d.In(Bytes{kYmodemAck, 'C', kYmodemAck}).progress.size() <= 1);
    EXPECT_TRUE(d.In(kAck).blocks.empty());
  }
  YmodemSender s(500);
  ASSERT_TRUE(s.Begin(Image(10), 1000));
  EXPECT_EQ(s.Tick(1500).failure, YmodemFailure::None);
  s.Receive(kC, 1400);  // a byte restarts the clock
  EXPECT_EQ(s.Tick(1800).failure, YmodemFailure::None);
  EXPECT_EQ(s.Tick(1901).failure, YmodemFailure::NoAnswer);
  EXPECT_FALSE(s.Active());
  EXPECT_EQ(s.Tick(5000).failure, YmodemFailure::None);  // once
  // nothing to send is nothing to start
  EXPECT_FALSE(s.Begin(Image(0), 0));
  EXPECT_FALSE(s.Active());
}

TEST(FirmwareFileTest, RefusedFilesAndTheName) {
  const fs::path dir = fs::temp_directory_path() / ("firmware_file_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto write = [&](const std::string& name, const Bytes& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (dir / name).string();
  };
  EXPECT_EQ(ReadFirmwareFile((dir / "missing.bin").string()).error, FirmwareFileError::CannotOpen);
  fs::create_directories(dir / "folder.bin");
  EXPECT_EQ(ReadFirmwareFile((dir / "folder.bin").string()).error, FirmwareFileError::CannotOpen);
  // the name: a *.bin file, and one that goes into the header block as it is
  const struct {
    const char* name;
    FirmwareFileError error;
    const char* character;
  } names[] = {{"fw.txt", FirmwareFileError::NotBin, ""},           {"fw.bin.txt", FirmwareFileError::NotBin, ""},
               {"bin", FirmwareFileError::NotBin, ""},              {"FW.BIN", FirmwareFileError::None, ""},
               {"固件😀.bin", FirmwareFileError::NameCodePage, "😀"}, {"a\tb.bin", FirmwareFileError::NameControl, ""}};
  for (const auto& n : names) {
    const FirmwareFile got = ReadFirmwareFile(write(n.name, {1, 2, 3}));
    EXPECT_EQ(got.error, n.error) << n.name;
    EXPECT_EQ(got.character, n.character) << n.name;
  }
  {
    const std::string fifo = (dir / "fifo.bin").string();
    ASSERT_TRUE(testing_fifo::MakeFifo(fifo));
    testing_fifo::FifoWatchdog watchdog(fifo);
    EXPECT_EQ(ReadFirmwareFile(fifo).error, FirmwareFileError::CannotOpen);
    EXPECT_FALSE(watchdog.Stop()) << "the reader waited on the FIFO";
  }
  EXPECT_EQ(ReadFirmwareFile(write("empty.bin", {})).error, FirmwareFileError::Empty);
  const std::string big = write("big.bin", {});
  fs::resize_file(big, kMaxFirmwareBytes + 1);
  EXPECT_EQ(ReadFirmwareFile(big).error, FirmwareFileError::TooLarge);
  fs::resize_file(big, kMaxFirmwareBytes);
  EXPECT_EQ(ReadFirmwareFile(big).image.BlockCount() + 2, kMaxProgressValue);

  const Bytes bytes = Pattern(70000);
  const FirmwareFile f = ReadFirmwareFile(write("固件V2.bin", bytes));
  EXPECT_EQ(f.error, FirmwareFileError::None);
  EXPECT_EQ(f.image.bytes, bytes);
  EXPECT_EQ(f.image.name, plat::Utf8ToGbk("固件V2.bin"));
  // a long name is cut at a character boundary
  const std::string longName(96, 'a');
  const FirmwareFile g = ReadFirmwareFile(write(longName + "固件.bin", {1}));
  EXPECT_EQ(g.image.name, longName + plat::Utf8ToGbk("固"));
  fs::remove_all(dir);
}

// ---------------------------------------------------------------- the simulated receiver

TEST(H476FirmwareReceiverTest, StartingOverDropsWhatWasCollected) {
  sim::H476FirmwareFaults f;
  f.readyIntervalMs = 30;
  f.idleRestartMs = 300;
  const FirmwareImage image = Image(3000);
  const Bytes header = YmodemHeaderBlock(image), block1 = YmodemDataBlock(image, 0);
  for (const bool refuseFirst : {false, true}) {
    SCOPED_TRACE(refuseFirst ? "the header refused once" : "header taken");
    sim::H476FirmwareReceiver r;
    sim::H476FirmwareFaults g = f;
    if (refuseFirst) g.nakBlock = 0;
    r.SetFaults(g);
    r.Begin(0);
    auto flat = [](const std::vector<sim::SimOutput>& outputs) {
      Bytes got;
      for (const auto& o : outputs) got.insert(got.end(), o.bytes.begin(), o.bytes.end());
      return got;
    };
    auto answer = [&](const Bytes& bytes, long long now) { return flat(r.Feed(bytes.data(), bytes.size(), now)); };
    if (refuseFirst) EXPECT_EQ(answer(header, 10), Bytes{kYmodemNak});
    ASSERT_EQ(answer(header, 20), (Bytes{kYmodemAck, 'C'}));
    // The sender goes away in the middle of block 1.
    EXPECT_TRUE(answer(Bytes(block1.begin(), block1.begin() + 500), 40).empty());
    EXPECT_TRUE(flat(r.Tick(200)).empty());
    EXPECT_TRUE(flat(r.Tick(400)).empty());  // the idle time is over: it starts over ...
    EXPECT_EQ(flat(r.Tick(440)), Bytes{'C'});
    // ... and a new header block is taken whole, not spoiled by the old bytes.
    EXPECT_EQ(answer(header, 500), (Bytes{kYmodemAck, 'C'}));
    EXPECT_EQ(answer(block1, 520), Bytes{kYmodemAck});
  }
}

// ---------------------------------------------------------------- against the simulator

namespace {

// The link's port as it is, with every write recorded: its bytes, when it
// began and when it returned. Over a simulator that takes the bytes at once
// (no line rate) the wait for the bytes to leave is left out as well: the
// port would wait their time at 115200 baud, which such a line never takes.
struct LineWrite {
  Bytes bytes;
  std::chrono::steady_clock::time_point begun, returned;
};
class WriteLog {
 public:
  // A write begins (recorded before its bytes go, so that the answer to them
  // never comes before the record); returns its number.
  std::size_t Begin(Bytes bytes) {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    writes_.push_back({std::move(bytes), now, now});
    return writes_.size() - 1;
  }
  void Returned(std::size_t index) {
    std::lock_guard lock(mutex_);
    if (index < writes_.size()) writes_[index].returned = std::chrono::steady_clock::now();
  }
  // The writes of an upload's blocks (request frames left out), in order.
  std::vector<LineWrite> Blocks() const {
    std::lock_guard lock(mutex_);
    std::vector<LineWrite> out;
    for (const LineWrite& w : writes_)
      if (!w.bytes.empty() && w.bytes[0] != kFrameMark) out.push_back(w);
    return out;
  }
  int Count(const Bytes& block) const {
    int n = 0;
    for (const LineWrite& w : Blocks()) n += w.bytes == block;
    return n;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    writes_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LineWrite> writes_;
};

class RecordingPort : public plat::SerialStream {
 public:
  RecordingPort(std::shared_ptr<WriteLog> log, bool lineRate) : log_(std::move(log)), lineRate_(lineRate) {}
  bool Open(int number, const std::string& settings) override { return port_.Open(number, settings); }
  bool IsOpen() const override { return port_.IsOpen(); }
  std::size_t Read(void* buffer, std::size_t max) override { return port_.Read(buffer, max); }
  std::size_t ReadWithTimeout(void* buffer, std::size_t max, std::chrono::milliseconds timeout) override {
    return port_.ReadWithTimeout(buffer, max, timeout);
  }
  std::size_t Write(const void* data, std::size_t count) override {
    const auto* b = static_cast<const std::uint8_t*>(data);
    const std::size_t index = log_->Begin(Bytes(b, b + count));
    const std::size_t n = port_.Write(data, count);
    log_->Returned(index);
    return n;
  }
  bool Drain() override { return !lineRate_ || port_.Drain(); }
  void Purge() override { port_.Purge(); }
  void Close() override { port_.Close(); }
  bool LineLost() const override { return port_.LineLost(); }
  void SetNotifyThread(plat::MessageThread* thread, unsigned message) override {
    port_.SetNotifyThread(thread, message);
  }

 private:
  std::shared_ptr<WriteLog> log_;
  bool lineRate_;
  plat::SerialPort port_;
};

// Link options with a short pause after each write, for uploads whose pace
// is not what a test looks at.
h476::H476Link::Options Paced(int pacingMs, int resendTickMs = 1000) {
  h476::H476Link::Options o;
  o.pacingMs = pacingMs;
  o.pacingJitterMs = pacingMs / 2;
  o.resendTickMs = resendTickMs;
  return o;
}

// Every gap between the end of a block's write and the start of the next
// write of the upload, in ms.
std::vector<double> Gaps(const std::vector<LineWrite>& writes) {
  std::vector<double> gaps;
  for (std::size_t i = 1; i < writes.size(); ++i)
    gaps.push_back(std::chrono::duration<double, std::milli>(writes[i].begun - writes[i - 1].returned).count());
  return gaps;
}

struct UploadRig {
  // `baud` > 0: the line is as slow as a real one at that rate.
  explicit UploadRig(sim::H476FirmwareFaults faults = {}, h476::H476Link::Options o = Paced(2),
                     FirmwareUpload::Options u = {}, int baud = 0)
      : line(device, baud), baud_(baud) {
    faults.readyIntervalMs = 30;
    sim::H476Faults f;
    f.firmware = faults;
    device.SetFaults(f);
    EXPECT_TRUE(line.Start());
    port.emplace(line, 7);
    Connect(o, u);
  }
  ~UploadRig() {
    upload.reset();
    link.reset();
    line.Stop();
  }
  // A new link and upload (the program started again).
  void Connect(h476::H476Link::Options o, FirmwareUpload::Options u = {}) {
    upload.reset();
    link.reset();
    o.profile = kPellisorProfile;
    o.makePort = [log = writes, lineRate = baud_ > 0] { return std::make_unique<RecordingPort>(log, lineRate); };
    link = std::make_unique<h476::H476Link>(&window, o);
    link->Start();
    upload = std::make_unique<FirmwareUpload>(*link, &window, u);
  }
  // Uploads the image; the progress values until the last one or a failure.
  std::vector<int> Run(FirmwareImage image, plat::WindowMessage* failure = nullptr,
                       std::chrono::milliseconds timeout = 30s) {
    EXPECT_TRUE(upload->Prepare(std::move(image)));
    EXPECT_TRUE(upload->Start());
    std::vector<int> progress;
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      plat::WindowMessage m;
      if (!window.Wait(m, 100ms)) continue;
      if (m.message == kMsgUploadProgress) {
        progress.push_back(static_cast<int>(m.wParam));
        if (progress.back() == upload->FinalProgress()) break;
      } else if (m.message == kMsgUploadFailed || m.message == kMsgBlockUnanswered) {
        if (failure) *failure = m;
        break;
      }
    }
    return progress;
  }
  sim::H476Device device;
  sim::PtySimulator line;
  int baud_;
  std::optional<SimulatedPort> port;
  plat::MessageQueueWindow window;
  std::shared_ptr<WriteLog> writes = std::make_shared<WriteLog>();
  std::unique_ptr<h476::H476Link> link;
  std::unique_ptr<FirmwareUpload> upload;
};

std::vector<int> Count(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

}  // namespace

TEST(FirmwareUploadTest, WholeImagesReachTheReceiver) {
  UploadRig rig;
  // 256 KiB + 1: block 256 is numbered 0x00
  for (std::size_t size : {std::size_t{300}, std::size_t{1024}, std::size_t{1025}, std::size_t{2048},
                           std::size_t{256 * 1024 + 1}}) {
    SCOPED_TRACE(size);
    FirmwareImage image = Image(size, "fw-" + std::to_string(size) + ".bin");
    const int blocks = image.BlockCount();
    EXPECT_EQ(rig.Run(image), Count(1, blocks + 2));
    const sim::H476ReceivedFirmware got = rig.device.ReceivedFirmware();
    EXPECT_TRUE(got.complete);
    EXPECT_EQ(got.name, image.name);
    EXPECT_EQ(got.declaredLength, static_cast<long long>(size));
    EXPECT_EQ(got.blocks, blocks);
    EXPECT_TRUE(got.bytes == image.bytes);
    EXPECT_EQ(got.repeats, 0);
    // the upload is over: port closed, the instrument answers frames again
    EXPECT_FALSE(rig.upload->Active());
    EXPECT_FALSE(rig.link->IsPortOpen());
    EXPECT_EQ(rig.link->LinkState(), YmodemSender::kWaitEndAck);
    EXPECT_FALSE(rig.device.InFirmwareMode());
  }
  // The firmware-mode request carried the authentication block of the
  // device information the link had just read.
  bool firmwareRequest = false;
  for (const auto& r : rig.device.Requests())
    if (r.command == kCmdFirmware) firmwareRequest = r.authOk;
  EXPECT_TRUE(firmwareRequest);
}

TEST(FirmwareUploadTest, EveryWriteIsFollowedByTheWholePause) {
  // The send worker's own pause (100 ms and 0 to 49 ms more) on a line of
  // 115200 baud, with a refused block among the writes; the receiver answers
  // each block as soon as it has come in. The pause begins when the block
  // has left the port, so the instrument has all of it between the end of
  // one block and the start of the next.
  constexpr int kBaud = 115200;
  h476::H476Link::Options o;
  ASSERT_EQ(o.pacingMs, 100);
  o.requestPauseMs = 5000;  // one firmware-mode request, however late its answer
  sim::H476FirmwareFaults f;
  f.nakBlock = 2;
  UploadRig rig(f, o, {}, kBaud);
  const FirmwareImage image = Image(3000);
  EXPECT_EQ(rig.Run(image), Count(1, 5));
  EXPECT_TRUE(rig.device.ReceivedFirmware().bytes == image.bytes);
  const std::vector<LineWrite> writes = rig.writes->Blocks();
  // header, blocks 1, 2, 2 again, 3, EOT, closing block
  ASSERT_EQ(writes.size(), 7u);
  EXPECT_EQ(writes[3].bytes, YmodemDataBlock(image, 1));
  EXPECT_EQ(writes[5].bytes, Bytes{kYmodemEot});
  for (std::size_t i = 1; i < writes.size(); ++i) {
    const double lineMs = writes[i - 1].bytes.size() * 10 * 1000.0 / kBaud;
    const double sinceEnd =
        std::chrono::duration<double, std::milli>(writes[i].begun - writes[i - 1].begun).count() - lineMs;
    EXPECT_GE(sinceEnd, 100.0) << "write " << i << " after " << writes[i - 1].bytes.size() << " bytes";
  }
}

TEST(FirmwareUploadTest, ARefusedBlockIsSentAgainAtOnceUpToTenWrites) {
  // The resend timer never comes round here: only the answer to a NAK can
  // write a block again. One firmware-mode request, however late its answer
  // comes: a second one would reach the receiver as the start of a block.
  h476::H476Link::Options o = Paced(10, 600000);
  o.requestPauseMs = 5000;
  const FirmwareImage image = Image(3000);  // three blocks
  struct Case {
    int block, naks;
    bool completes;
  } cases[] = {{0, 1, true}, {1, 1, true}, {3, 1, true}, {2, 9, true}, {2, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "block " << c.block << ", " << c.naks << " NAKs");
    sim::H476FirmwareFaults f;
    f.nakBlock = c.block;
    f.nakCount = c.naks;
    UploadRig rig(f, o);
    plat::WindowMessage failure;
    const std::vector<int> progress = rig.Run(image, &failure);
    const Bytes refused = c.block == 0 ? YmodemHeaderBlock(image) : YmodemDataBlock(image, c.block - 1);
    EXPECT_EQ(rig.writes->Count(refused), std::min(c.naks + 1, kYmodemMaxSends));
    if (c.completes) {
      EXPECT_EQ(progress, Count(1, 5));
      const sim::H476ReceivedFirmware got = rig.device.ReceivedFirmware();
      EXPECT_TRUE(got.complete);
      EXPECT_TRUE(got.bytes == image.bytes);
      EXPECT_EQ(got.repeats, 0);
    } else {
      EXPECT_EQ(failure.message, kMsgUploadFailed);
      EXPECT_EQ(failure.wParam, kUploadRefused);
      EXPECT_EQ(progress, Count(1, c.block - 1));
      EXPECT_FALSE(rig.device.ReceivedFirmware().complete);
      EXPECT_FALSE(rig.link->IsPortOpen());
    }
    for (const double gap : Gaps(rig.writes->Blocks())) EXPECT_GE(gap, o.pacingMs);
  }
}

TEST(FirmwareUploadTest, AnInstrumentLeftInFirmwareModeTakesTheNextUpload) {
  sim::H476FirmwareFaults f;
  f.idleRestartMs = 300;
  UploadRig rig(f, Paced(30));
  // An upload given up in the middle (the program quit): the instrument stays
  // in firmware mode and, after a while, asks for a new upload.
  ASSERT_TRUE(rig.upload->Prepare(Image(20 * 1024, "old.bin")));
  ASSERT_TRUE(rig.upload->Start());
  plat::WindowMessage m;
  do ASSERT_TRUE(rig.window.WaitFor(kMsgUploadProgress, m, 30s));
  while (m.wParam < 2);
  rig.upload->Stop();
  ASSERT_TRUE(rig.device.InFirmwareMode());
  const std::size_t sent = rig.device.FirmwareReceiverSent().size();
  ASSERT_TRUE(PollUntil([&] {
    const Bytes s = rig.device.FirmwareReceiverSent();
    return std::find(s.begin() + static_cast<std::ptrdiff_t>(std::min(sent, s.size())), s.end(), 'C') != s.end();
  }));

  // Started again, the link asks for the device information; the receiver's
  // 'C' answers instead, and the upload starts on it without a second request
  // (the requests' pause is longer than the test waits).
  h476::H476Link::Options o = Paced(5);
  o.requestPauseMs = 600000;
  rig.Connect(o);
  rig.writes->Clear();
  rig.window.TakeAll();
  const FirmwareImage image = Image(3000, "new.bin");
  EXPECT_EQ(rig.Run(image), Count(1, 5));
  const sim::H476ReceivedFirmware got = rig.device.ReceivedFirmware();
  EXPECT_TRUE(got.complete);
  EXPECT_EQ(got.name, "new.bin");
  EXPECT_TRUE(got.bytes == image.bytes);
  EXPECT_FALSE(rig.device.InFirmwareMode());
  // The request reached the receiver as the start of a block and spoiled
  // the first header block, which was refused and sent again.
  EXPECT_EQ(rig.writes->Count(YmodemHeaderBlock(image)), 2);
}

namespace {

// Says 'C' on every tick, as a receiver waiting for an upload does.
struct WaitingReceiver : sim::SimDevice {
  std::vector<sim::SimOutput> Feed(const std::uint8_t*, std::size_t) override { return {}; }
  std::vector<sim::SimOutput> Tick(std::chrono::milliseconds) override { return {{{'C'}, 0}}; }
};

// A serial port that returns late from SetNotifyThread, so that the notice
// of bytes already waiting reaches its reader before the opening is over.
struct LateNotifyPort : plat::SerialPort {
  void SetNotifyThread(plat::MessageThread* thread, unsigned message) override {
    plat::SerialPort::SetNotifyThread(thread, message);
    std::this_thread::sleep_for(100ms);
  }
};

}  // namespace

TEST(FirmwareUploadTest, ReadyBytesWaitingWhenThePortOpensAreRead) {
  WaitingReceiver receiver;
  sim::PtySimulator line(receiver);
  ASSERT_TRUE(line.Start());
  const SimulatedPort port(line, 7);
  ASSERT_TRUE(PollUntil([&] { return line.BytesWritten() >= 3; }));  // before the port is opened
  plat::MessageQueueWindow window;
  h476::H476Link::Options o;
  o.profile = kPellisorProfile;
  o.requestPauseMs = 600000;
  o.makePort = [] { return std::make_unique<LateNotifyPort>(); };
  {
    h476::H476Link link(&window, o);
    link.Start();
    link.SetLinkState(kStateIdle);
    ASSERT_TRUE(link.PostStartFirmwareMode(kModeFirmwareStart));
    EXPECT_TRUE(PollUntil([&] { return link.Framed() == 0; }));
    EXPECT_EQ(link.LinkState(), kStateWaitReceiver);
  }
  line.Stop();
}

TEST(FirmwareUploadTest, ALostAckOrALateReadyIsRecovered) {
  const h476::H476Link::Options o = Paced(5, 100);
  {
    sim::H476FirmwareFaults f;
    f.loseAckBlock = 2;
    UploadRig rig(f, o);
    const FirmwareImage image = Image(3000);
    EXPECT_EQ(rig.Run(image), Count(1, 5));
    EXPECT_TRUE(rig.device.ReceivedFirmware().bytes == image.bytes);
    EXPECT_EQ(rig.device.ReceivedFirmware().repeats, 1);  // block 2 came again
  }
  {
    sim::H476FirmwareFaults f;
    f.lateReadyMs = 600;
    UploadRig rig(f, o);
    const FirmwareImage image = Image(2000);
    EXPECT_EQ(rig.Run(image), Count(1, 4));
    EXPECT_TRUE(rig.device.ReceivedFirmware().bytes == image.bytes);
    EXPECT_EQ(rig.device.ReceivedFirmware().repeats, 0);  // the answered header was not sent again
  }
}

TEST(FirmwareUploadTest, CancelAndSilenceAreReportedAndNeverSuccess) {
  const h476::H476Link::Options o = Paced(5, 50);
  FirmwareUpload::Options u;
  u.silenceLimitMs = 400;
  struct Case {
    const char* what;
    sim::H476FirmwareFaults faults;
    std::vector<unsigned> reports;  // either message may come first
    std::uintptr_t reason;
  };
  sim::H476FirmwareFaults can, silentData, silentHeader;
  can.cancelBlock = 3;
  silentData.silentAfterBlock = 2;
  silentHeader.silentAfterBlock = 0;
  const Case cases[] = {{"CAN", can, {kMsgUploadFailed}, kUploadCancelled},
                        {"silence after block 2", silentData, {kMsgUploadFailed, kMsgBlockUnanswered}, kUploadNoAnswer},
                        {"silence after the header", silentHeader, {kMsgUploadFailed}, kUploadNoAnswer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UploadRig rig(c.faults, o, u);
    plat::WindowMessage failure;
    const std::vector<int> progress = rig.Run(Image(5000), &failure);
    ASSERT_NE(std::find(c.reports.begin(), c.reports.end(), failure.message), c.reports.end()) << failure.message;
    if (failure.message == kMsgUploadFailed) EXPECT_EQ(failure.wParam, c.reason);
    rig.upload->Stop();
    EXPECT_TRUE(progress.empty() || progress.back() <= 5) << ::testing::PrintToString(progress);
    EXPECT_FALSE(rig.device.ReceivedFirmware().complete);
    EXPECT_FALSE(rig.upload->Active());
    EXPECT_FALSE(rig.link->IsPortOpen());
    EXPECT_EQ(rig.link->Framed(), 1);
    EXPECT_EQ(rig.link->LinkState(), kStateIdle);
    // nothing claims success afterwards (5 blocks: success would be 7)
    plat::WindowMessage m;
    while (rig.window.Wait(m, 300ms))
      if (m.message == kMsgUploadProgress) EXPECT_LE(m.wParam, 5u);
  }
}

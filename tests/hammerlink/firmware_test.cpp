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
#include <memory>

#include "../platform/FifoWatchdog.h"
#include "FirmwareFile.h"
#include "FirmwareUpload.h"
#include "PtySimulator.h"
#include "YmodemSender.h"
#include "h476/H476Device.h"
#include "serial/PortDiscovery.h"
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

TEST(Ymodem, RefusalCancelAndSilenceEndTheUploadWithoutSuccess) {
  struct Case {
    const char* what;
    Bytes bytes;
    YmodemFailure failure;
  } cases[] = {{"NAK", {kYmodemNak}, YmodemFailure::Refused},
               {"CAN", {kYmodemCan, kYmodemCan}, YmodemFailure::Cancelled},
               {"ACK then NAK", {kYmodemAck, kYmodemNak}, YmodemFailure::Refused}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Driver d(Image(2048));
    d.In(Bytes{'C', 'C', 'C', kYmodemAck, 'C'});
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
  EXPECT_EQ(ReadFirmwareFile(dir.string()).error, FirmwareFileError::CannotOpen);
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

// ---------------------------------------------------------------- against the simulator

namespace {

struct UploadRig {
  explicit UploadRig(sim::H476FirmwareFaults faults = {}, CnCommThreadEx::Options o = {},
                     FirmwareUpload::Options u = {}) {
    plat::SetSysfsRoot("/nonexistent/sysfs");
    faults.readyIntervalMs = 30;
    sim::H476Faults f;
    f.firmware = faults;
    device.SetFaults(f);
    EXPECT_TRUE(line.Start());
    setenv(plat::kSerialPortsVariable, line.PortEntry(7).c_str(), 1);
    o.profile = kPellisorProfile;
    link = std::make_unique<CnCommThreadEx>(&window, o);
    link->Start();
    upload = std::make_unique<FirmwareUpload>(*link, &window, u);
  }
  ~UploadRig() {
    upload.reset();
    link.reset();
    line.Stop();
    unsetenv(plat::kSerialPortsVariable);
    plat::SetSysfsRoot("");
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
  sim::PtySimulator line{device};
  plat::MessageQueueWindow window;
  std::unique_ptr<CnCommThreadEx> link;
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
  for (std::size_t size : {std::size_t{300}, std::size_t{1024}, std::size_t{1025}, std::size_t{2048},
                           std::size_t{1024 * 1024}}) {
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

TEST(FirmwareUploadTest, ALostAckOrALateReadyIsRecovered) {
  CnCommThreadEx::Options o;
  o.resendTickMs = 100;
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

TEST(FirmwareUploadTest, RefusalCancelAndSilenceAreReportedAndNeverSuccess) {
  CnCommThreadEx::Options o;
  o.resendTickMs = 50;
  FirmwareUpload::Options u;
  u.silenceLimitMs = 400;
  struct Case {
    const char* what;
    sim::H476FirmwareFaults faults;
    std::vector<unsigned> reports;  // either message may come first
    std::uintptr_t reason;
  };
  sim::H476FirmwareFaults nak, can, silentData, silentHeader;
  nak.nakBlock = 2;
  can.cancelBlock = 3;
  silentData.silentAfterBlock = 2;
  silentHeader.silentAfterBlock = 0;
  const Case cases[] = {{"NAK", nak, {kMsgUploadFailed}, kUploadRefused},
                        {"CAN", can, {kMsgUploadFailed}, kUploadCancelled},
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

// The simulated instruments of the raw kinds: what a push puts on the line
// with its faults, and streams that the kinds' capture and conversion take
// whole (the simulators build them with their own code).
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "KindTable.h"
#include "LangFile.h"
#include "RawCapture.h"
#include "RawStreams.h"
#include "StreamDevice.h"
#include "TolvaneResources.h"
#include "notify/Messages.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

TEST(StreamDevice, PushesItsStreamWithTheFaults) {
  const Bytes stream = {1, 2, 3, 4, 5, 6};
  sim::StreamDevice device(stream);
  EXPECT_TRUE(device.Tick(std::chrono::milliseconds(0)).empty());  // nothing before the user starts it
  device.Push();
  auto out = device.Tick(std::chrono::milliseconds(0));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].bytes, stream);
  EXPECT_TRUE(device.Tick(std::chrono::milliseconds(0)).empty());  // once per push
  EXPECT_EQ(device.Pushes(), 1);

  sim::StreamFaults faults;
  faults.garbage = 3;
  faults.pauseAfter = 2;
  faults.pauseMs = 900;
  faults.cutAfter = 5;
  device.SetFaults(faults);
  device.Push();
  out = device.Tick(std::chrono::milliseconds(0));
  ASSERT_EQ(out.size(), 2u);
  ASSERT_EQ(out[0].bytes.size(), 5u);  // the junk, then two bytes of the stream
  EXPECT_EQ(out[0].bytes[3], 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(out[0].bytes[i] != 0 && out[0].bytes[i] < 0xD9);
  EXPECT_EQ(out[1].bytes, (Bytes{3, 4, 5}));  // cut after five
  EXPECT_EQ(out[1].delayMs, 900);
}

TEST(RawStreams, EverySimulatorSendsAStreamItsKindConvertsWhole) {
  const fs::path dir = fs::temp_directory_path() / ("stream_sims_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  RegisterTolvaneResources();
  const std::string lang = (dir / "lang.ini").string();
  ExtractBinResource(kTolvaneChineseResource, lang);
  plat::RecordingMessageSink sink;
  plat::ScopedMessageSink scoped(&sink);
  ASSERT_EQ(sim::RawKindSims().size(), 7u);
  for (const sim::RawKindSim& k : sim::RawKindSims()) {
    for (bool largest : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (largest ? " largest" : " sample"));
      const Bytes stream = largest ? sim::LargestStream(k) : sim::SampleStream(k);
      const kinds::KindRow& row = kinds::RowOf(k.tolvaneKind);
      EXPECT_EQ(row.settings, std::to_string(k.baud) + ",n,8,1");
      const std::string out = row.output == kinds::Output::Folder ? dir.string() : (dir / "out").string();
      kinds::RawCapture capture(row, kinds::CapturePathFor(row, out));
      for (std::size_t at = 0; at < stream.size() && !capture.Ended(); at += 100)
        capture.Take(stream.data() + at, std::min<std::size_t>(100, stream.size() - at));
      // every stream with an end mark ends with its last byte
      EXPECT_EQ(capture.Ended(), kinds::SilenceLimitMs(row) == 0);
      capture.Finish();
      ASSERT_EQ(capture.State(), kinds::RawStream::Step::End);
      auto converter = row.makeConverter();
      converter->Take(capture.Stream().Bytes().data(), capture.Stream().Bytes().size());
      EXPECT_TRUE(converter->Save(out, lang));
      EXPECT_TRUE(sink.Texts().empty()) << sink.Texts().front();
      if (largest && k.tolvaneKind != 0) EXPECT_GT(stream.size(), 65000u);
    }
  }
  fs::remove_all(dir);
}

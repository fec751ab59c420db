// The simulated instruments of the raw kinds: what a push puts on the line
// with its faults, and streams that the kinds' capture and conversion take
// whole (the simulators build them with their own code), and htdtool
// stream on the streams streamsim writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "../platform/RunCommand.h"
#include "KindTable.h"
#include "LangFile.h"
#include "RawCapture.h"
#include "RawStreams.h"
#include "StreamDevice.h"
#include "TolvaneResources.h"
#include "notify/Messages.h"
#include "text/TextFile.h"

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

namespace {

// A folder of the test's own with Tolvane's Chinese language file; the
// messages shown meanwhile (none, from the kinds) are recorded.
struct StreamFolder {
  explicit StreamFolder(const std::string& name)
      : dir(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))), lang((dir / "lang.ini").string()) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    RegisterTolvaneResources();
    ExtractBinResource(kTolvaneChineseResource, lang);
  }
  ~StreamFolder() { fs::remove_all(dir); }
  const fs::path dir;
  const std::string lang;
  plat::RecordingMessageSink sink;
  plat::ScopedMessageSink scoped{&sink};
};

// The stream into the capture in the link's chunks of at most 100 bytes, until it ends.
void FeedInChunks(kinds::RawCapture& capture, const Bytes& stream) {
  for (std::size_t at = 0; at < stream.size() && !capture.Ended(); at += 100)
    capture.Take(stream.data() + at, std::min<std::size_t>(100, stream.size() - at));
}

std::vector<std::string> FileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

}  // namespace

TEST(RawStreams, EverySimulatorSendsAStreamItsKindConvertsWhole) {
  StreamFolder folder("stream_sims");
  const fs::path& dir = folder.dir;
  const std::string& lang = folder.lang;
  plat::RecordingMessageSink& sink = folder.sink;
  ASSERT_EQ(sim::RawKindSims().size(), 7u);
  for (const sim::RawKindSim& k : sim::RawKindSims()) {
    for (bool largest : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (largest ? " largest" : " sample"));
      const Bytes stream = largest ? sim::LargestStream(k) : sim::SampleStream(k);
      const kinds::KindRow& row = kinds::RowOf(k.tolvaneKind);
      EXPECT_EQ(row.settings, std::to_string(k.baud) + ",n,8,1");
      const std::string out = row.output == kinds::Output::Folder ? dir.string() : (dir / "out").string();
      kinds::RawCapture capture(row, kinds::CapturePathFor(row, out));
      FeedInChunks(capture, stream);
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
}

// Junk on the line before the stream: no kind makes a file of it, each ends with the failed
// transfer's message (the capture itself refusing the stream, or the converter its bytes).
TEST(RawStreams, JunkBeforeAnyKindsStreamWritesNothing) {
  StreamFolder folder("stream_junk");
  const fs::path& dir = folder.dir;
  const LangTexts texts(folder.lang);
  for (const sim::RawKindSim& k : sim::RawKindSims()) {
    SCOPED_TRACE(k.name);
    sim::StreamDevice device(sim::SampleStream(k));
    device.SetFaults({.garbage = 7});
    const Bytes stream = device.Outgoing();
    const kinds::KindRow& row = kinds::RowOf(k.tolvaneKind);
    fs::create_directories(dir / "out");
    const std::string out = row.output == kinds::Output::Folder ? (dir / "out").string() : (dir / "out" / "x").string();
    kinds::RawCapture capture(row, kinds::CapturePathFor(row, out));
    FeedInChunks(capture, stream);
    ASSERT_TRUE(capture.Ended() || kinds::SilenceLimitMs(row) > 0) << "the capture waits";
    capture.Finish();
    std::vector<std::string> messages;
    if (const int m = kinds::EndedMessage(capture); m != 0) {
      messages.push_back(texts.Message(m));
    } else {
      auto converter = row.makeConverter();
      converter->Take(capture.Stream().Bytes().data(), capture.Stream().Bytes().size());
      const kinds::SaveResult r = converter->Save(out, folder.lang);
      EXPECT_FALSE(r);
      messages = r.messages;
    }
    EXPECT_EQ(messages, std::vector<std::string>{"与设备通信失败！"});
    EXPECT_EQ(FileNamesIn(dir / "out"), std::vector<std::string>{"temp.txt"});
    EXPECT_TRUE(folder.sink.Texts().empty());
    fs::remove_all(dir / "out");
  }
}

namespace {

using ToolRun = testing_shell::CommandRun;

// A program of the suite's tools folder with these arguments, its output and stderr together.
ToolRun RunTool(const std::string& args) { return testing_shell::RunCommand(std::string(SUITE_DIR) + "/Tools/" + args); }

}  // namespace

// streamsim writes a kind's stream to a file; htdtool stream makes of it the
// files the capture and converter make, and refuses streams cut or damaged on
// the line without leaving a file.
TEST(HtdtoolStream, ASimulatorsStreamIntoTheKindsFiles) {
  StreamFolder folder("htdtool_stream");
  const fs::path& dir = folder.dir;
  const std::string& lang = folder.lang;
  fs::create_directories(dir / "tool");
  fs::create_directories(dir / "lib");

  struct Case {
    const char* kind;
    const char* output;  // a file name, or empty for the folder
    std::vector<std::string> files;
  } cases[] = {
      {"g381", "site.TXT", {"site.TXT", "site.QRW", "temp.txt"}},
      {"w592", "", {"AB100000.QTW", "BB110000.QTW", "CB120000.QTW", "temp.txt"}},
      {"g385", "scan.QRW", {"scan.QRW", "temp.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string streamFile = (dir / (std::string(c.kind) + ".bin")).string();
    ASSERT_EQ(RunTool(std::string("streamsim ") + c.kind + " --write " + streamFile).code, 0);
    const sim::RawKindSim& k = *sim::FindRawKindSim(c.kind);
    const std::string bytes = plat::ReadFileBytes(streamFile);
    const Bytes stream(bytes.begin(), bytes.end());
    EXPECT_EQ(stream, sim::SampleStream(k));

    const ToolRun run = RunTool(std::string("htdtool stream ") + c.kind + " " + streamFile + " " +
                                (dir / "tool" / c.output).string());
    EXPECT_EQ(run.code, 0) << run.out;
    // the same through the library, as the window runs it
    const kinds::KindRow& row = kinds::RowOf(k.tolvaneKind);
    const std::string out = (dir / "lib" / c.output).string();
    kinds::RawCapture capture(row, kinds::CapturePathFor(row, out));
    FeedInChunks(capture, stream);
    auto converter = row.makeConverter();
    converter->Take(capture.Stream().Bytes().data(), capture.Stream().Bytes().size());
    ASSERT_TRUE(converter->Save(out, lang));
    for (const std::string& f : c.files) {
      ASSERT_TRUE(fs::exists(dir / "tool" / f)) << f;
      EXPECT_TRUE(plat::ReadFileBytes((dir / "tool" / f).string()) == plat::ReadFileBytes((dir / "lib" / f).string()))
          << f;
    }
    fs::remove_all(dir / "tool");
    fs::remove_all(dir / "lib");
    fs::create_directories(dir / "tool");
    fs::create_directories(dir / "lib");
  }

  // cut short on the line; damaged by junk before it; no such kind
  const std::string cut = (dir / "cut.bin").string();
  ASSERT_EQ(RunTool("streamsim g383 --cut 300 --write " + cut).code, 0);
  const std::string outFile = (dir / "tool" / "never.QRW").string();
  const ToolRun cutRun = RunTool("htdtool stream g383 " + cut + " " + outFile);
  EXPECT_NE(cutRun.code, 0);
  // Tolvane's text, the file and the cause
  EXPECT_EQ(cutRun.out, "与设备通信失败！\n" + cut + ": its bytes do not make the kind's records\n");
  EXPECT_FALSE(fs::exists(outFile));
  for (const char* kind : {"j742 --garbage 2", "g381 --garbage 7", "w591 --garbage 7", "w592 --garbage 7"}) {
    SCOPED_TRACE(kind);
    const std::string name(kind, std::strchr(kind, ' '));
    const std::string junk = (dir / (name + "-junk.bin")).string();
    ASSERT_EQ(RunTool(std::string("streamsim ") + kind + " --write " + junk).code, 0);
    const fs::path out = dir / (name + "-out");
    fs::create_directories(out);
    // the thickness gauges write into the folder itself
    const std::string output = name[0] == 'w' ? out.string() : (out / "x.out").string();
    const ToolRun junkRun = RunTool("htdtool stream " + name + " " + junk + " " + output);
    EXPECT_NE(junkRun.code, 0);
    EXPECT_NE(junkRun.out.find("与设备通信失败！"), std::string::npos) << junkRun.out;
    // the capture file alone: no report, rebar, thickness or corrosion file
    EXPECT_EQ(FileNamesIn(out), std::vector<std::string>{"temp.txt"});
  }
  EXPECT_NE(RunTool("htdtool stream h476 " + cut + " " + outFile).code, 0);
  EXPECT_NE(RunTool("htdtool stream g383 " + (dir / "missing.bin").string() + " " + outFile).code, 0);
}

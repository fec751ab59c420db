// Every raw kind of the kind table takes its stream only when it reads whole
// from its first byte. Junk in front of a clean stream from the kind's
// simulated instrument (a zero byte, FF, the bytes of the end mark, two
// zeros, random bytes, the stream's own first unit cut short, the tail of
// another stream cut inside its first unit) writes nothing and ends with "与设备通信失败！",
// through the capture and the converter as the window and htdtool run them;
// junk after the stream's end leaves the clean capture as it is, byte for
// byte.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>

#include "KindTable.h"
#include "KindTestSupport.h"
#include "RawCapture.h"
#include "RawStreams.h"
#include "text/TextFile.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Random(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes b(n);
  for (std::uint8_t& v : b) v = static_cast<std::uint8_t>(byte(gen));
  return b;
}

Bytes Joined(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// What a transfer of recorded bytes leaves: the messages for the user and
// the files in the output's folder (name and bytes), the capture file among them.
struct Outcome {
  std::vector<std::string> messages;
  std::map<std::string, std::string> files;
  bool operator==(const Outcome&) const = default;
};

class KindRun {
 public:
  KindRun(const kinds::KindRow& row, kindtest::ConverterFolder& dir)
      : row_(row), dir_(dir), lang_(dir.Lang()), folder_(dir.Dir() / "out") {
    fs::create_directories(folder_);
  }

  // `bytes` as the line brings them, the end of them the instrument falling
  // silent; `after` arrives once the capture has ended (for a stream without
  // an end mark, after its silence). The capture file goes to `capturePath`
  // when given, else beside the output.
  Outcome Run(const Bytes& bytes, const Bytes& after = {}, const std::string& capturePath = {}) {
    const std::string out = row_.output == kinds::Output::Folder
                                ? folder_.string()
                                : (folder_ / (std::string("data.") + row_.extension)).string();
    kinds::RawCapture capture(row_, capturePath.empty() ? kinds::CapturePathFor(row_, out) : capturePath);
    EXPECT_TRUE(capture.Opened()) << capture.Error();
    kinds::TakeRecorded(capture, bytes);
    capture.Take(after.data(), after.size());
    Outcome o;
    if (const int message = kinds::EndedMessage(capture); message != 0) {
      o.messages.push_back(lang_.Message(message));
    } else {
      std::unique_ptr<kinds::KindConverter> converter = row_.makeConverter();
      converter->Take(capture.Stream().Bytes().data(), capture.Stream().Bytes().size());
      o.messages = converter->Save(out, dir_.Lang()).messages;
    }
    // what the run wrote, taken away for the next
    for (const fs::directory_entry& e : fs::directory_iterator(folder_))
      o.files[e.path().filename().string()] = plat::ReadFileBytes(e.path().string());
    for (const auto& file : o.files) fs::remove(folder_ / file.first);
    return o;
  }

 private:
  const kinds::KindRow& row_;
  kindtest::ConverterFolder& dir_;
  LangTexts lang_;
  fs::path folder_;
};

}  // namespace

TEST(RawStreamsReadWhole, JunkInFrontWritesNothingJunkAfterChangesNothing) {
  kindtest::ConverterFolder dir("raw_whole");
  const Outcome refused{{"与设备通信失败！"}, {}};
  int rawKinds = 0;
  for (const kinds::KindRow& row : kinds::KindTable()) {
    if (row.framing != kinds::Framing::Raw) continue;
    ++rawKinds;
    SCOPED_TRACE(row.label);
    const sim::RawKindSim* k = sim::RawKindSimOf(row.kind);
    ASSERT_NE(k, nullptr) << "every raw kind has a simulated instrument";
    const Bytes clean = sim::SampleStream(*k, 0, 1), other = sim::SampleStream(*k, 0, 2);
    KindRun run(row, dir);

    // the clean stream, alone and with junk after its end: the same capture file and files
    const Outcome alone = run.Run(clean);
    EXPECT_TRUE(alone.messages.empty()) << alone.messages.front();
    EXPECT_GT(alone.files.size(), 1u);
    ASSERT_EQ(alone.files.count(kinds::kCaptureFileName), 1u);
    const std::map<std::string, Bytes> after = {
        {"a zero byte", {0x00}}, {"random bytes", Random(500, 99)}, {"another stream", other}};
    for (const auto& [what, junk] : after) {
      SCOPED_TRACE("after it: " + what);
      // a stream that a silence ends takes the junk into itself unless it comes after the silence
      const Outcome o = kinds::SilenceLimitMs(row) > 0 ? run.Run(clean, junk) : run.Run(Joined(clean, junk));
      EXPECT_TRUE(o == alone);
    }

    // junk in front: nothing written, the failed transfer's message
    std::vector<std::pair<std::string, Bytes>> junk = {
        {"00", {0x00}},
        {"FF", {0xFF}},
        {"00 00", {0x00, 0x00}},
        {"the end mark's last byte", {clean.back()}},
        {"the end mark's first byte", {clean[clean.size() - 2]}},
        {"the end mark", {clean[clean.size() - 2], clean.back()}},
    };
    for (std::size_t n = 1; n <= 500; ++n)
      junk.push_back({std::to_string(n) + " random bytes", Random(n, static_cast<unsigned>(n))});
    auto at = [](const Bytes& b, std::size_t n) { return b.begin() + static_cast<std::ptrdiff_t>(n); };
    for (std::size_t n = 1; n < sim::FirstUnitBytes(*k, clean); ++n)
      junk.push_back({"its first " + std::to_string(n) + " bytes", Bytes(clean.begin(), at(clean, n))});
    for (std::size_t n = 1; n < sim::FirstUnitBytes(*k, other); ++n)
      junk.push_back({"another stream from byte " + std::to_string(n), Bytes(at(other, n), other.end())});
    int failures = 0;
    for (const auto& [what, bytes] : junk) {
      const Outcome o = run.Run(Joined(bytes, clean), {}, "/dev/null");
      if (o == refused) continue;
      ADD_FAILURE() << what << " in front: " << ::testing::PrintToString(o.messages) << ", "
                    << o.files.size() << " files";
      if (++failures == 5) break;
    }
  }
  EXPECT_EQ(rawKinds, 7);
}

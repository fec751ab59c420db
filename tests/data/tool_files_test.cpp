// Every file htdtool's verbs read and write, from two lists: each reader meets
// a file of 1 GB whose head is a real file of its kind, each writer a name
// that is not UTF-8, a link and the file-size limit. Reading stays bounded in
// memory (measured as the child's peak resident set) and in time; a failure
// names the file and its cause and leaves nothing behind; nothing is claimed
// done that was not.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Fixtures.h"
#include "archive/SafeFile.h"
#include "fs/Paths.h"
#include "import_fixtures.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

namespace fs = std::filesystem;

namespace {

const std::string kTools = std::string(SUITE_DIR) + "/Tools";
const std::string kSample = std::string(SUITE_DIR) + "/Samples/sample.HTD";

// A file of 1 GB that starts with `head`, the rest a hole: no disk space.
void WriteLargeFile(const std::string& path, const std::string& head) {
  plat::WriteFileSafely(path, head);
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(std::uint64_t{1} << 30)), 0);
}

std::string Replace(std::string text, const std::string& what, const std::string& by) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
    text.replace(at, what.size(), by);
  return text;
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs htdtool (killed after two minutes, as a tool that waits would be) and
// measures its peak memory (in a sanitized build with a small quarantine of
// freed memory, which the sanitizer would otherwise keep resident).
testing_shell::MeasuredRun RunTool(const std::string& args, const std::string& limits = {}) {
  return testing_shell::RunMeasured(limits + "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16 " +
                                    "exec timeout -s KILL 120 " + kTools + "/htdtool " + args);
}

// The files of one kind, made once for the whole program.
struct Inputs {
  std::string dir = TempFolder() + "/inputs";
  std::string htd = kSample, json, curveJson, cve, curveText, text, ht, qvz, hta, stream;
  Inputs() {
    fs::create_directories(dir);
    json = dir + "/d.json";
    plat::WriteFileSafely(json, RunHtdtoolCommand("dump " + kSample).out);
    curveJson = std::string(SUITE_SOURCE_DIR) + "/resources/curves/national-2011.json";
    cve = kTools + "/national-2011.cve";
    curveText = dir + "/c.txt";
    RunHtdtoolCommand("curvetext export " + cve + " " + curveText);
    text = dir + "/t.txt";
    plat::WriteFileSafely(text, plat::Utf8ToGbk("1\n柱 1 侧面 0\n30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45\n"));
    ht = dir + "/a.HT";
    plat::WriteFileSafely(ht, fixture::HtFile({fixture::OldRecord{}}));
    qvz = dir + "/a.qvz";
    plat::WriteFileSafely(qvz, fixture::QvzFile({fixture::OldRecord{}}, 0, 1));
    hta = dir + "/a.HTA";
    plat::WriteFileSafely(hta, fixture::HtaFile(fixture::HtaJson(), fixture::HtaBlocks()));
    stream = dir + "/rebound.bin";
    testing_shell::RunCommand(kTools + "/streamsim rebound --count 3 --write " + stream);
  }
};
const Inputs& In() {
  static const Inputs inputs;
  return inputs;
}

}  // namespace

// Every input of every verb, as one list: the verb (IN the input, OUT the
// output, DIR the folder of the input), a real file of the input's kind, and
// whether the whole file is that real one and the rest unread (a data file
// is read as far as its counts go) or the file is refused.
TEST(ToolFiles, EveryReaderMeetsAGigabyteWithARealHeadWithinBoundsAndNamesItWhenItRefuses) {
  const Inputs& in = In();
  const std::string htd = plat::ReadFileBytes(in.htd);
  const std::string curve = plat::ReadFileBytes(in.cve);
  const std::string zip = plat::ReadFileBytes(kTools + "/报表.xltx");
  const std::string docx = plat::ReadFileBytes(kTools + "/BjRebs.dotx");
  const std::string stream = plat::ReadFileBytes(in.stream);
  enum Outcome { Refused, ReadAsFarAsItsCounts };
  const struct {
    std::string verb;
    std::string head;
    std::string name;  // the input's file name
    Outcome outcome;
  } readers[] = {
      {"store IN OUT --version 3", htd, "in.HTD", ReadAsFarAsItsCounts},
      {"dump IN", htd, "in.HTD", ReadAsFarAsItsCounts},
      {"make IN OUT", plat::ReadFileBytes(in.json), "in.json", Refused},
      {"curve IN OUT", plat::ReadFileBytes(in.curveJson), "in.json", Refused},
      {"calc IN OUT --curves " + kTools, htd, "in.HTD", ReadAsFarAsItsCounts},
      {"import ht OUT IN", plat::ReadFileBytes(in.ht), "in.HT", Refused},
      {"import qvz OUT IN", plat::ReadFileBytes(in.qvz), "in.qvz", Refused},
      {"import hta OUT IN", plat::ReadFileBytes(in.hta), "in.HTA", Refused},
      {"import text OUT IN", plat::ReadFileBytes(in.text), "in.txt", Refused},
      {"export report IN OUT", htd, "in.HTD", ReadAsFarAsItsCounts},
      {"export db IN OUT", htd, "in.HTD", ReadAsFarAsItsCounts},
      {"print IN OUT", htd, "in.HTD", ReadAsFarAsItsCounts},
      {"h476 OUT IN", std::string(1048, '\0'), "in.bin", Refused},
      {"excel 1 IN OUT", htd, "in.HTD", ReadAsFarAsItsCounts},
      {"excel 1 " + in.htd + " OUT --template IN", zip, "in.xltx", Refused},
      {"convert qvz text1 IN", plat::ReadFileBytes(in.qvz), "in.qvz", Refused},
      {"convert htd text1 IN", htd, "in.HTD", ReadAsFarAsItsCounts},
      {"curvetext import IN OUT", plat::ReadFileBytes(in.curveText), "in.txt", Refused},
      {"curvetext export IN OUT", curve, "in.cve", Refused},
      {"report 0 IN OUT", htd, "in.HTD", ReadAsFarAsItsCounts},
      {"report 0 " + in.htd + " OUT --templates DIR", docx, "BjRebs.dotx", Refused},
      {"stream rebound IN OUT", stream, "in.bin", Refused},
  };
  for (const auto& r : readers) {
    const std::string dir = TempFolder() + "/reader";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string input = dir + "/" + r.name, out = dir + "/out";
    WriteLargeFile(input, r.head);
    const std::string verb = Replace(Replace(Replace(r.verb, "IN", input), "OUT", out), "DIR", dir);
    const testing_shell::MeasuredRun run = RunTool(verb);
    // A reader that took the file whole would hold 1 GB.
    EXPECT_LT(run.peakRssKb, 512 * 1024) << verb;
    if (r.outcome == Refused) {
      EXPECT_EQ(run.code, 1) << verb << ": " << run.out;
      EXPECT_NE(run.out.find(input), std::string::npos) << verb << ": " << run.out;
      EXPECT_FALSE(fs::exists(out)) << verb;
    } else {
      EXPECT_EQ(run.code, 0) << verb << ": " << run.out;
    }
    fs::remove_all(dir);
  }
}

// A description is made one component at a time: its memory is about the
// text and the file it makes, never the parse of the whole text at once.
TEST(ToolFiles, ADescriptionIsMadeInTheMemoryOfItsTextAndItsFile) {
  const std::string dir = TempFolder() + "/description";
  fs::create_directories(dir);
  CHTFile sample, big;
  sample.Load(kSample);
  big.m_Header = sample.m_Header;
  long long areas = 0;
  for (int i = 0; areas + sample.m_Components[i % sample.m_Components.size()].m_AreaCount <= 16000; ++i) {
    big.m_Components.push_back(sample.m_Components[i % sample.m_Components.size()]);
    areas += big.m_Components.back().m_AreaCount;
  }
  big.m_Header.m_CompCount = big.m_Header.m_ValidCompCount = static_cast<std::int16_t>(big.m_Components.size());
  big.m_Header.m_AreaTotal = big.m_Header.m_ValidAreaCount = static_cast<std::int16_t>(areas);
  big.Store(dir + "/big.HTD");
  const testing_shell::MeasuredRun dump = RunTool("dump " + dir + "/big.HTD > " + dir + "/big.json");
  ASSERT_EQ(dump.code, 0);
  const auto size = fs::file_size(dir + "/big.json");
  ASSERT_GT(size, 16u << 20);
  const testing_shell::MeasuredRun made = RunTool("make " + dir + "/big.json " + dir + "/made.HTD");
  ASSERT_EQ(made.code, 0) << made.out;
  EXPECT_EQ(plat::ReadFileBytes(dir + "/made.HTD"), plat::ReadFileBytes(dir + "/big.HTD"));
  // a parse of the whole text took twenty times its size; a sanitized build
  // adds its own shadow and quarantine to the few times it needs
  EXPECT_LT(made.peakRssKb * 1024, 4 * static_cast<long>(size) + (96l << 20)) << size << " bytes";
  fs::remove_all(dir);
}

namespace {

// One writer: the verb that writes OUT (an existing output is replaced) and
// the files it leaves beside it besides OUT.
struct Writer {
  std::string verb;
  std::vector<std::string> beside;  // names of files the verb writes beside OUT as well
  // The output's name for a given stem.
  std::function<std::string(const std::string& dir, const std::string& stem)> output;
  // A verb that names its output after its input (IN): the input's extension;
  // the sample project is put there under the output's stem.
  std::string inputExt = {};
};

std::vector<Writer> Writers() {
  const Inputs& in = In();
  const auto named = [](const std::string& ext) {
    return [ext](const std::string& dir, const std::string& stem) { return dir + "/" + stem + ext; };
  };
  return {
      {"store " + in.htd + " OUT --version 3", {}, named(".HTD")},
      {"make " + in.json + " OUT", {}, named(".HTD")},
      {"curve " + in.curveJson + " OUT", {}, named(".cve")},
      {"calc " + in.htd + " OUT --curves " + kTools, {}, named(".HTD")},
      {"import ht OUT " + in.ht, {}, named(".HTD")},
      {"import qvz OUT " + in.qvz, {}, named(".HTD")},
      {"import hta OUT " + in.hta, {}, named(".HTD")},
      {"import text OUT " + in.text, {}, named(".HTD")},
      {"export report " + in.htd + " OUT", {}, named(".txt")},
      {"export ndh " + in.htd + " OUT", {}, named(".NDH")},
      {"export text2 " + in.htd + " OUT", {}, named(".txt")},
      {"export db " + in.htd + " OUT", {}, named(".db")},
      {"print " + in.htd + " OUT", {}, named(".pdf")},
      {"excel 1 " + in.htd + " OUT", {}, named(".xlsx")},
      {"curvetext export " + in.cve + " OUT", {}, named(".txt")},
      {"curvetext import " + in.curveText + " OUT", {}, named(".cve")},
      {"newcurve OUT", {}, named(".cve")},
      {"report 0 " + in.htd + " OUT", {}, named(".docx")},
      {"stream rebound " + in.stream + " OUT", {"temp.txt"}, named(".HTD")},
      {"convert htd text1 IN", {}, named(".txt"), ".HTD"},
  };
}

// The input a verb names its output after, beside the output.
std::string InputOf(const Writer& w, const std::string& out) {
  return w.inputExt.empty() ? std::string() : GetPathWithoutExt(out) + w.inputExt;
}

// The command for the output `out`, its input put in place.
std::string CommandOf(const Writer& w, const std::string& out) {
  if (!w.inputExt.empty()) fs::copy_file(kSample, InputOf(w, out), fs::copy_options::overwrite_existing);
  return Replace(Replace(w.verb, "OUT", out), "IN", InputOf(w, out));
}

// What the output's folder holds once the verb has written `out`.
std::vector<std::string> Expected(const Writer& w, const std::string& out) {
  std::vector<std::string> names = w.beside;
  names.push_back(GetFileName(out));
  if (!w.inputExt.empty()) names.push_back(GetFileName(InputOf(w, out)));
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// A name that is not UTF-8 (GBK "工程", and a byte that is never UTF-8) is the
// file written: nothing else is left beside it.
TEST(ToolFiles, EveryWriterWritesANameThatIsNotUtf8UnderThatName) {
  for (const Writer& w : Writers()) {
    for (const std::string& stem : {std::string("\xB9\xA4\xB3\xCC"), std::string("a\xFF")}) {
      const std::string dir = TempFolder() + "/names";
      fs::remove_all(dir);
      fs::create_directories(dir);
      const std::string out = w.output(dir, stem);
      const testing_shell::MeasuredRun run = RunTool(CommandOf(w, out));
      EXPECT_EQ(run.code, 0) << w.verb << ": " << run.out;
      EXPECT_EQ(Entries(dir), Expected(w, out)) << w.verb;
      struct stat st {};
      EXPECT_TRUE(::stat(out.c_str(), &st) == 0 && st.st_size > 0) << w.verb;
    }
  }
}

// An output that is a link is written through it: the file it leads to gets
// the output and keeps its mode, the link stays. A link to what is no
// regular file (a device) is refused, naming the output and the cause.
TEST(ToolFiles, EveryWriterWritesThroughALinkAndRefusesOneToADevice) {
  for (const Writer& w : Writers()) {
    const std::string dir = TempFolder() + "/links", elsewhere = TempFolder() + "/links-target";
    fs::remove_all(dir);
    fs::remove_all(elsewhere);
    fs::create_directories(dir);
    fs::create_directories(elsewhere);
    const std::string out = w.output(dir, "out"), real = w.output(elsewhere, "real");
    plat::WriteFileSafely(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(real, out);
    testing_shell::MeasuredRun run = RunTool(CommandOf(w, out));
    EXPECT_EQ(run.code, 0) << w.verb << ": " << run.out;
    EXPECT_TRUE(fs::is_symlink(out)) << w.verb;
    EXPECT_NE(plat::ReadFileBytes(real), "old") << w.verb;
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << w.verb;
    EXPECT_EQ(Entries(elsewhere), std::vector<std::string>{GetFileName(real)}) << w.verb;

    fs::remove(out);
    fs::create_symlink("/dev/null", out);
    run = RunTool(CommandOf(w, out));
    EXPECT_EQ(run.code, 1) << w.verb << ": " << run.out;
    EXPECT_NE(run.out.find(out), std::string::npos) << w.verb << ": " << run.out;
    EXPECT_NE(run.out.find("not a regular file"), std::string::npos) << w.verb << ": " << run.out;
    EXPECT_TRUE(fs::is_symlink(out)) << w.verb;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    fs::remove_all(dir);
    fs::remove_all(elsewhere);
  }
}

// Past the file-size limit every writer fails with the output (or the file
// beside it that failed) and the cause, keeps the earlier output and leaves
// no temporary file.
TEST(ToolFiles, EveryWriterPastTheFileSizeLimitKeepsTheOldFileAndSaysWhy) {
  for (const Writer& w : Writers()) {
    const std::string dir = TempFolder() + "/limit";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string out = w.output(dir, "out");
    plat::WriteFileSafely(out, "old");
    // ulimit -f counts blocks of 512 bytes in this shell: the limit is 1 KiB, below every output
    const testing_shell::MeasuredRun run = RunTool(CommandOf(w, out), "ulimit -f 2 && ");
    EXPECT_EQ(run.code, 1) << w.verb << ": " << run.out;
    EXPECT_NE(run.out.find(std::strerror(EFBIG)), std::string::npos) << w.verb << ": " << run.out;
    EXPECT_NE(run.out.find(dir + "/"), std::string::npos) << w.verb << ": " << run.out;
    EXPECT_EQ(plat::ReadFileBytes(out), "old") << w.verb;
    EXPECT_EQ(Entries(dir), Expected(w, out)) << w.verb;
    fs::remove_all(dir);
  }
}

// htdtool stream run from a folder of its own: the built-in texts, nothing
// written beside the program, and the failures of the capture file and of a
// stream that cannot be read.
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "../platform/RunCommand.h"
#include "archive/SafeFile.h"
#include "text/TextFile.h"

namespace fs = std::filesystem;
using testing_shell::RunCommand;

TEST(HtdtoolStreamAlone, WritesNothingBesideItselfAndNamesWhatFailed) {
  const fs::path dir = fs::temp_directory_path() / ("stream_tool_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "tool");
  fs::create_directories(dir / "out");
  const fs::path tool = dir / "tool" / "htdtool";
  fs::copy_file(fs::path(SUITE_DIR) / "Tools" / "htdtool", tool);
  auto stream = [&](const std::string& name, const std::string& bytes, const std::string& out) {
    const std::string file = (dir / name).string();
    plat::WriteFileSafely(file, bytes);
    return RunCommand(tool.string() + " stream g381 " + file + " " + out);
  };

  // a G381 unit: the report and the rebar file
  const std::string unit("\x00\x00\x05\x03\x20\x21\xFF\xFF\xFE\xFE", 10);
  testing_shell::CommandRun r = stream("good.bin", unit, (dir / "out" / "a.TXT").string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(fs::exists(dir / "out" / "a.QRW"));
  EXPECT_TRUE(fs::exists(dir / "out" / "temp.txt"));

  // a unit that is not closed: the built-in text says the bytes could not be read
  r = stream("open.bin", std::string("\x00\x00\x05\x03\x20\x21\xFE\xFE", 8), (dir / "out" / "b.TXT").string());
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.out.find("与设备通信失败！"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir / "out" / "b.TXT"));

  // the capture file on a full disk: named with its cause, and no file is written
  fs::create_directories(dir / "full");
  fs::create_symlink("/dev/full", dir / "full" / "temp.txt");
  r = stream("good.bin", unit, (dir / "full" / "c.TXT").string());
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.out.find("打开文件失败！\ncannot write " + (dir / "full" / "temp.txt").string() + ": " +
                       std::strerror(ENOSPC)),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(dir / "full" / "c.TXT"));

  // the program's folder holds the program alone: no language file was written beside it
  std::vector<std::string> beside;
  for (const fs::directory_entry& e : fs::directory_iterator(dir / "tool")) beside.push_back(e.path().filename());
  EXPECT_EQ(beside, std::vector<std::string>{"htdtool"});
  fs::remove_all(dir);
}

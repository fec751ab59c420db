// h476: object records of the H476 rebound hammer (each file the bytes of
// reply 0x04/0x07 after its sub-command byte) into a new rebound data file,
// as Dunmere writes the components it fetches.
#include "Command.h"
#include "H476Record.h"
#include "HTFile.h"
#include "text/TextFile.h"

namespace {

int H476(const Args& in) {
  Args args = in;
  std::string number = TakeOption(args, "--number");
  if (args.size() < 2) return Fail("usage: htdtool h476 OUT RECORD... [--number INSTRUMENT]");
  CHTFile file;
  file.Clear();
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string bytes = plat::ReadFileBytes(args[i], kH476MaxRecordBytes);
    const auto component = ConvertObjectRecord(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, number);
    if (!component || !AppendComponent(file, *component)) return Fail(args[i] + ": " + kFormatMessage);
  }
  file.m_WriteVersion = 3;
  file.Store(args[0]);
  return 0;
}

RegisterCommand h476({"h476", "h476 OUT RECORD... [--number N]  H476 object records into a new file OUT (version 3)", H476});

}  // namespace

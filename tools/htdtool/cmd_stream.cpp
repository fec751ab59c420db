// stream: the stream an instrument of one of Tolvane's raw kinds sends, as a
// file of its bytes, into the kind's files, through the capture and the
// converter Tolvane's window runs (the capture file temp.txt beside OUT too).
// A thickness stream writes every project.
#include <cstdio>
#include <string>

#include "Command.h"
#include "KindConverter.h"
#include "KindSave.h"
#include "LangFile.h"
#include "RawCapture.h"
#include "TolvaneResources.h"
#include "TransferUtil.h"
#include "fs/Paths.h"
#include "text/TextFile.h"

namespace {

struct NamedKind {
  const char* name;
  kinds::Kind kind;
};
constexpr NamedKind kKinds[] = {{"rebound", kinds::kRebound}, {"g381", kinds::kG381}, {"w591", kinds::kW591},
                                {"g383", kinds::kG383},       {"w592", kinds::kW592}, {"g385", kinds::kG385},
                                {"j742", kinds::kJ742}};

// Tolvane's built-in Chinese texts: nothing is read from or written beside
// the program.
LangTexts BuiltInTexts() {
  RegisterTolvaneResources();
  return LangTexts::BuiltIn(kTolvaneChineseFile);
}

int Stream(const Args& args) {
  if (args.size() != 3) return Fail("usage: htdtool stream rebound|g381|w591|g383|w592|g385|j742 STREAM OUT");
  const NamedKind* named = nullptr;
  for (const NamedKind& k : kKinds)
    if (args[0] == k.name) named = &k;
  if (!named) return Fail("the kind is rebound, g381, w591, g383, w592, g385 or j742");
  const std::string bytes = plat::ReadFileBytes(args[1], kinds::RowOf(named->kind).makeStream()->Capacity());
  const std::string& out = args[2];
  const LangTexts lang = BuiltInTexts();
  const kinds::KindRow& row = kinds::RowOf(named->kind);

  const std::string capturePath = kinds::CapturePathFor(row, out);
  kinds::RawCapture capture(row, capturePath);
  if (!capture.Opened()) return Fail(kinds::CaptureFailureText(capture, lang));
  // the end of the file is the instrument falling silent
  kinds::TakeRecorded(capture, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  if (const std::string text = kinds::CaptureFailureText(capture, lang); !text.empty()) return Fail(text);
  if (const int message = kinds::EndedMessage(capture); message != 0)
    return Fail(plat::FailureText(lang.Message(message), args[1],
                                  message == kinds::kMsgUnreadable ? "its bytes do not make the kind's records"
                                                                   : "the instrument holds no measurement"));
  std::unique_ptr<kinds::KindConverter> converter = row.makeConverter();
  const std::vector<std::uint8_t>& stream = capture.Stream().Bytes();
  converter->Take(stream.data(), stream.size());
  const kinds::SaveResult result = converter->Save(out, lang);
  for (const std::string& text : result.messages) std::fprintf(stderr, "%s\n", text.c_str());
  return result.saved ? 0 : 1;
}

RegisterCommand stream({"stream",
                        "stream rebound|g381|w591|g383|w592|g385|j742 STREAM OUT  convert an instrument's raw stream "
                        "(a file of its bytes) into the kind's file OUT (a folder for w591 and w592), as Tolvane does",
                        Stream});

}  // namespace

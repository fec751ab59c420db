// The thickness gauges' entries in the kind table: their converter writes
// each project the user chooses as one thickness data file, named after the
// project, into the folder chosen at Transfer.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KindConverter.h"
#include "thickness/ThicknessProtocol.h"

namespace thickness {

class ThicknessConverter : public kinds::StreamConverter {
 public:
  explicit ThicknessConverter(const Gauge& gauge) : gauge_(gauge) {}
  // Without a chooser every project is written.
  void SetPartChooser(kinds::ChooseParts choose) override { choose_ = std::move(choose); }

 protected:
  // `output` is the folder. A stream that is not read whole (its length not
  // the one its first bytes announce: junk in front, bytes lost; a project
  // whose units lie past its end): MSG_27, nothing offered or written. No
  // project: MSG_19. The choice cancelled: nothing, no message. A project
  // without units: no file for it. A file that cannot be written: MSG_9 with
  // the file and the cause, the next project is still written, and the
  // result's writeFailed is set.
  // Saved when every chosen project was written and one at least. A file
  // never replaces another: <name>.QTW, <name>-1.QTW, ... The projects are
  // chosen once: a later Save (into another folder) writes the same ones.
  void Write(const std::string& output, const LangTexts& lang, kinds::SaveResult& result) override;

 private:
  Gauge gauge_;
  kinds::ChooseParts choose_;
  std::optional<std::vector<std::size_t>> chosen_;
};

std::unique_ptr<kinds::KindConverter> MakeW591Converter();
std::unique_ptr<kinds::KindConverter> MakeW592Converter();

}  // namespace thickness

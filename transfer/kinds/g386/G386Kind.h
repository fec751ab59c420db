// The G386's entry in the kind table: its converter, which collects the
// component blocks of one transfer into one rebar data file.
#pragma once
#include <memory>
#include <string>

#include "KindConverter.h"
#include "QrFile.h"

namespace g386 {

// The extension of the file a G386 transfer writes.
inline constexpr char kFileExtension[] = "QRW";

class G386Converter : public kinds::KindConverter {
 public:
  // Appends the units of the component blocks in `data` (ParseComponentData).
  void Take(const std::uint8_t* data, std::size_t length) override;
  const CQrFile& File() const { return file_; }

 protected:
  // `output` is the folder chosen at Transfer (SaveComponentFile).
  void Write(const std::string& output, const LangTexts& lang, kinds::SaveResult& result) override;

 private:
  CQrFile file_;
};

std::unique_ptr<kinds::KindConverter> MakeConverter();

}  // namespace g386

// Writes `file` as "<folder>/<first unit's name>.QRW" in version 5.00 for the
// model "QMT-G386" and returns its path. No unit: plat::InputFailure with
// MSG_16, no file. A file that cannot be written: plat::FileFailure with
// MSG_9, the file and the cause; the old file stays. Messages come from
// `lang`.
std::string SaveComponentFile(CQrFile& file, const std::string& folder, const LangTexts& lang);

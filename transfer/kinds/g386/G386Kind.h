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
  // `output` is the folder chosen at Transfer (SaveComponentFile).
  bool Save(const std::string& output, const std::string& langPath, std::string* writtenPath = nullptr) override;

  const CQrFile& File() const { return file_; }

 private:
  CQrFile file_;
};

std::unique_ptr<kinds::KindConverter> MakeConverter();

}  // namespace g386

// Writes `file` as "<folder>/<first unit's name>.QRW" in version 5.00 for the
// model "QMT-G386". No unit: MSG_16, no file. A file that cannot be written:
// MSG_9 with the file and the cause, the old file stays. Messages come from `langPath`. True when written.
bool SaveComponentFile(CQrFile& file, const std::string& folder, const std::string& langPath,
                       std::string* writtenPath = nullptr);

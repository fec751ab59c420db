// What a data kind makes of the bytes it receives: the converter collects
// what the link hands over during one transfer and writes the kind's file (or
// files) at its end. Each kind with a conversion implements it in its folder
// (<kind>/<Kind>Kind.h) and names its maker in the kind table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LangFile.h"
#include "notify/UserError.h"

namespace kinds {

// What a Save did: whether every file was written, the path of the (first)
// file written, and what the user is to be told, in order (texts from the
// language file). A converter never shows a message itself.
struct SaveResult {
  bool saved = false;
  // Not saved because what was collected could not be written where asked
  // (the place, the disk): Save may be called again with another output.
  // False when there was nothing to write or the user cancelled.
  bool writeFailed = false;
  std::string writtenPath;
  std::vector<std::string> messages;
  explicit operator bool() const { return saved; }
};

// Asks the user which of the named parts of a transfer to write; the chosen
// indexes in ascending order, nullopt when the user cancelled.
using ChooseParts = std::function<std::optional<std::vector<std::size_t>>(const std::vector<std::string>& names)>;

class KindConverter {
 public:
  virtual ~KindConverter() = default;

  // One hand-over of received data (for the G386: the data of one fetch).
  virtual void Take(const std::uint8_t* data, std::size_t length) = 0;

  // Writes what was collected to `output`, the file or folder chosen at
  // Transfer, with the messages of `lang`. Not saved, with the kind's
  // message, when nothing could be written; an earlier file is then left as
  // it was.
  SaveResult Save(const std::string& output, const LangTexts& lang) {
    SaveResult result;
    try {
      Write(output, lang, result);
    } catch (const plat::FileFailure& f) {
      result.saved = false;
      result.writeFailed = true;
      result.messages.push_back(f.what());
    } catch (const plat::InputFailure& f) {
      result.saved = false;
      result.messages.push_back(f.what());
    }
    return result;
  }

  // Kinds whose transfer holds several parts (the thickness gauges'
  // projects) ask through `choose` at Save which ones to write.
  virtual void SetPartChooser(ChooseParts choose) { (void)choose; }

 protected:
  // Writes the kind's files and fills `result` (saved, the path written, and
  // the messages of failures it goes on past, with writeFailed where a file
  // could not be written). Throws plat::InputFailure when there is nothing
  // it can write, plat::FileFailure when its file cannot be written.
  virtual void Write(const std::string& output, const LangTexts& lang, SaveResult& result) = 0;
};

// The converter of a raw kind: the stream the capture took is handed over
// whole when it has ended; Save converts it.
class StreamConverter : public KindConverter {
 public:
  void Take(const std::uint8_t* data, std::size_t length) override { stream_.insert(stream_.end(), data, data + length); }

 protected:
  std::vector<std::uint8_t> stream_;
};

// Makes a converter for one transfer.
using MakeConverter = std::unique_ptr<KindConverter> (*)();

}  // namespace kinds

/*
 * Binds BuildG385File to the single-file converter, so one transfer yields one CQrFile.
 */
#include "g385/G385Kind.h"

#include "KindSave.h"
#include "g385/G385Parser.h"

namespace g385 {

std::unique_ptr<kinds::KindConverter> MakeConverter() {
  return std::make_unique<kinds::SingleFileConverter<CQrFile, &BuildG385File>>();
}

}  // namespace g385

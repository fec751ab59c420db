/*
 * Binds BuildG383File to the single-file converter, so one transfer yields one CQrFile.
 */
#include "g383/G383Kind.h"

#include "KindSave.h"
#include "g383/G383Parser.h"

namespace g383 {

std::unique_ptr<kinds::KindConverter> MakeConverter() {
  return std::make_unique<kinds::SingleFileConverter<CQrFile, &BuildG383File>>();
}

}  // namespace g383

/*
 * Joins the corrosion parser's two functions to the shared converter that handles single files.
 */
#include "j742/J742Kind.h"

#include "KindSave.h"
#include "j742/J742Parser.h"

namespace j742 {

std::unique_ptr<kinds::KindConverter> MakeConverter() {
  return std::make_unique<kinds::SingleFileConverter<CXSFile, &BuildCorrosionFile, &CorrosionStreamHoldsNothing>>();
}

}  // namespace j742

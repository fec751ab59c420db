// curve: makes a curve file (*.cve) from a readable description.
#include "Command.h"
#include "HTJson.h"
#include "RebCurveJson.h"
#include "text/TextFile.h"

namespace {

// Builds the curve in memory from a size-limited description and stores it only after the build
// succeeds, so a rejected description never reaches OUT.cve.
int MakeCurve(const Args& args) {
  if (args.size() != 2) return Fail("usage: htdtool curve DESC.json OUT.cve");
  CRebCurve curve;
  const std::string description = plat::ReadFileBytes(args[0], kMaxDescriptionBytes);
  try {
    BuildCurveFromJson(curve, description);
  } catch (const DataFormatError& e) {
    // The builder receives only text, so the file name is attached here.
    throw e.InFile(args[0]);
  }
  curve.Store(args[1]);
  return 0;
}

RegisterCommand curve({"curve", "curve DESC.json OUT.cve        make a strength curve file from a description", MakeCurve});

}  // namespace

// curve: makes a curve file (*.cve) from a readable description.
#include "Command.h"
#include "HTJson.h"
#include "RebCurveJson.h"
#include "text/TextFile.h"

namespace {

int MakeCurve(const Args& args) {
  if (args.size() != 2) return Fail("usage: htdtool curve DESC.json OUT.cve");
  CRebCurve curve;
  BuildCurveFromJson(curve, plat::ReadFileBytes(args[0], kMaxDescriptionBytes));
  curve.Store(args[1]);
  return 0;
}

RegisterCommand curve({"curve", "curve DESC.json OUT.cve        make a strength curve file from a description", MakeCurve});

}  // namespace

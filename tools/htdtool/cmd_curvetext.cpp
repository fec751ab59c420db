// curvetext, newcurve: what Marlock writes, without its window: the curve
// text of a curve file, a curve file from a curve text, and a new blank curve.
#include <cstdio>
#include <cstdlib>

#include "Command.h"
#include "CurveParams.h"
#include "CurveText.h"
#include "text/CFormat.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

namespace {

// Both commands fill a CRebCurve in memory and store it as the last step. curvetext loads it from
// a curve file or a curve text, and export writes text instead of a curve file. newcurve starts
// from default parameters, overlays the options given, has CheckCurveParams judge the result and
// only then builds the curve.
int CurveTextCommand(const Args& args) {
  if (args.size() != 3 || (args[0] != "export" && args[0] != "import"))
    return Fail("usage: htdtool curvetext export IN.cve OUT.txt | curvetext import IN.txt OUT.cve");
  CRebCurve curve;
  if (args[0] == "export") {
    curve.Load(args[1]);
    plat::TextFileWriter out;
    WriteText(curve, out);
    out.Save(args[2]);
    return 0;
  }
  ReadCurveTextFile(args[1], curve);  // a refused text: the format message, the file and the cause
  curve.Store(args[2]);
  return 0;
}

// "MIN,MAX,STEP" into a range; false when it is not three numbers that fit a float.
bool ParseRange(const std::string& text, TableRange& r) {
  // An omitted option arrives as empty text and leaves r alone, so the default already in it
  // stands.
  if (text.empty()) return true;
  char tail = 0;
  double a = 0, b = 0, c = 0;
  // The final %c catches trailing text: "20,50,1" converts three items and passes, "20,50,1x"
  // converts four and "20,50" two, so both fail.
  if (std::sscanf(text.c_str(), "%lf,%lf,%lf%c", &a, &b, &c, &tail) != 3) return false;
  // Checked while still double, because narrowing a value outside float's range is undefined.
  if (!plat::FitsFloat(a) || !plat::FitsFloat(b) || !plat::FitsFloat(c)) return false;
  r = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
  return true;
}

int NewCurve(const Args& given) {
  Args args = given;
  CurveParams p = NewCurveParams();
  const std::string name = TakeOption(args, "--name");
  const std::string region = TakeOption(args, "--region");
  const std::string formula = TakeOption(args, "--formula");
  const std::string carbonation = TakeOption(args, "--carbonation");
  const bool dedicated = TakeFlag(args, "--dedicated");
  const bool regulation = TakeFlag(args, "--regulation");
  std::string badRange;
  // TakeOption runs for all four names even after a bad range, and only the first bad one is kept
  // for the message.
  for (auto [option, range] : {std::pair{"--strength", &p.strength}, std::pair{"--angle", &p.angle},
                               std::pair{"--face", &p.face}, std::pair{"--pumping", &p.pumping}})
    if (!ParseRange(TakeOption(args, option), *range) && badRange.empty()) badRange = option;
  if (!badRange.empty()) return Fail(badRange + " takes MIN,MAX,STEP: three numbers that fit a float");
  if (args.size() != 1 || (dedicated && regulation))
    return Fail("usage: htdtool newcurve OUT.cve [--name NAME] [--region 全国|江苏|山东|上海|其他] "
                "[--strength MIN,MAX,STEP] [--angle ...] [--face ...] [--pumping ...] [--carbonation N] "
                "[--formula A,B,C] [--regulation|--dedicated]");
  p.name = plat::Utf8ToGbk(name);
  // The limit counts bytes after conversion: nine Chinese characters of two bytes each make 18 and
  // fit, ten make 20 and are refused.
  if (p.name.size() > static_cast<std::size_t>(kCurveNameBytes))
    return Fail("the name holds more than 19 bytes of GBK text");
  if (!region.empty()) {
    // Replaces the default index, so that a name matching no region can be told from a match.
    p.regionIndex = -1;
    for (int i = 0; i < kRegionCount; ++i)
      if (plat::Utf8ToGbk(region) == kRegionNames[i]) p.regionIndex = i;
    if (p.regionIndex < 0) return Fail("the region is 全国, 江苏, 山东, 上海 or 其他");
  }
  if (!carbonation.empty()) p.carbonationColumns = plat::ParseInt(carbonation);
  if (!formula.empty()) {
    // ParseRange serves here for its three-number syntax alone: min, max and step carry A, B and
    // C.
    TableRange abc;
    if (!ParseRange(formula, abc)) return Fail("--formula takes A,B,C: three numbers that fit a float");
    p.useFormula = 1;
    p.a = abc.min;
    p.b = abc.max;
    p.c = abc.step;
    p.strength = {};  // as the dialog does when the formula is chosen
  }
  // Checked after every option is applied, since the formula branch also resets the strength
  // range.
  const std::string problem = CheckCurveParams(p);
  if (!problem.empty()) return Fail(problem);
  CRebCurve curve;
  curve.m_Regulation = regulation ? 1 : 0;
  MakeNewCurve(curve, p);
  curve.Store(args[0]);
  return 0;
}

RegisterCommand curveText({"curvetext",
                           "curvetext export IN.cve OUT.txt | curvetext import IN.txt OUT.cve  the curve as text, "
                           "or a regulation curve from a curve text, as Marlock writes and reads them",
                           CurveTextCommand});
RegisterCommand newCurve({"newcurve",
                          "newcurve OUT.cve [options]        a new blank curve as Marlock's New makes it "
                          "(defaults: 20..50 by 1, 0.2 and 5; 13 carbonation columns)",
                          NewCurve});

}  // namespace

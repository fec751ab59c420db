// calc: computes a data file with the curve that its header names.
#include "Command.h"
#include "RebCurveFiles.h"
#include "notify/UserError.h"

namespace {

int Calc(const Args& in) {
  Args args = in;
  const std::string curves = TakeOption(args, "--curves");
  const bool batch = TakeFlag(args, "--batch");
  if (args.size() != 2 || curves.empty()) return Fail("usage: htdtool calc IN OUT --curves DIR [--batch]");
  CHTFile file;
  file.Load(args[0]);
  CRebCurve curve;
  const CurveFileList list = ListCurveFiles(curves, CurveOpenFailure::Report);
  if (list.openFailure) plat::ShowMessages({*list.openFailure});
  if (!LoadCurveFor(curve, list.files, plat::GetField(file.m_Header.m_CurveName), file.m_Header.m_CurveKind))
    return Fail("no curve file in " + curves + " for the curve \"" + plat::GetFieldUtf8(file.m_Header.m_CurveName) +
                "\" of kind " + std::to_string(file.m_Header.m_CurveKind));
  curve.SetFile(&file);
  // A CurveCalcError goes on to main, which prints it: nothing computed, no file written.
  if (batch) plat::ShowMessages(curve.CalcBatch());  // the warnings, one a line on stderr
  else curve.CalcAll();
  file.m_WriteVersion = 3;
  file.Store(args[1]);
  return 0;
}

RegisterCommand calc({"calc", "calc IN OUT --curves DIR [--batch]  compute IN (or its batch) with the curve it names, write OUT in version 3",
                      Calc});

}  // namespace

// Marlock's command and dialog numbers, and its resources as tables.
#pragma once

#include "ui/CommandTables.h"
#include "ui/Commands.h"
#include "ui/DialogTemplate.h"

namespace mcmd {
using namespace plat::stdcmd;
inline constexpr int InsertRow = 32771;
inline constexpr int AddRow = 32772;
inline constexpr int DeleteRow = 32773;
inline constexpr int ViewStrengthTable = 32774;
inline constexpr int ViewAngleTable = 32775;
inline constexpr int ViewFaceTable = 32776;
inline constexpr int ViewPumpTable = 32777;
inline constexpr int HelpTopics = 32778;
inline constexpr int CurveParams = 32780;
inline constexpr int ImportText = 32781;
inline constexpr int ExportText = 32782;
}  // namespace mcmd

namespace mdlg {
inline constexpr int About = 100;
inline constexpr int CurveParams = 134;
}  // namespace mdlg

// Controls of dialog 134: the name, region and kind of the curve, its
// formula, and the first value, last value and step of each table.
namespace idc_curve {
inline constexpr int Name = 1006;
inline constexpr int Region = 1005;
inline constexpr int ByTables = 1003;  // the kind's radio group: tables, then formula
inline constexpr int ByFormula = 1004;
inline constexpr int A = 1016;
inline constexpr int B = 1017;
inline constexpr int C = 1018;
inline constexpr int StrengthMin = 1013;
inline constexpr int StrengthMax = 1014;
inline constexpr int StrengthStep = 1015;
inline constexpr int CarbonationColumns = 1019;
inline constexpr int AngleMin = 1000;
inline constexpr int AngleMax = 1001;
inline constexpr int AngleStep = 1002;
inline constexpr int FaceMin = 1007;
inline constexpr int FaceMax = 1008;
inline constexpr int FaceStep = 1009;
inline constexpr int PumpingMin = 1010;
inline constexpr int PumpingMax = 1011;
inline constexpr int PumpingStep = 1012;
}  // namespace idc_curve

// The program's title: the caption of its windows and message boxes.
inline constexpr char kMarlockTitle[] = "Marlock";

// Menu 128, toolbar 128, accelerator table 128 and the status-bar prompts.
const plat::CommandTables& MarlockCommandTables();

// Dialog 100 (About) and dialog 134 (curve parameters).
const plat::DialogTemplate& MarlockAboutTemplate();
const plat::DialogTemplate& CurveParamTemplate();

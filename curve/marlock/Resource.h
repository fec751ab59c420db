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

// The program's title: the caption of its windows and message boxes.
inline constexpr char kMarlockTitle[] = "Marlock";

// Menu 128, toolbar 128, accelerator table 128 and the status-bar prompts.
const plat::CommandTables& MarlockCommandTables();

// Dialog 100 (About) and dialog 134 (curve parameters).
const plat::DialogTemplate& MarlockAboutTemplate();
const plat::DialogTemplate& CurveParamTemplate();

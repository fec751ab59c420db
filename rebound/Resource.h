// Rebound's command, dialog and menu numbers.
#pragma once

#include "ui/CommandTables.h"
#include "ui/Commands.h"
#include "ui/DialogTemplate.h"

namespace cmd {
using namespace plat::stdcmd;
// File
inline constexpr int ImportData = 32815;
inline constexpr int SendData = 32818;
inline constexpr int Merge = 32771;
inline constexpr int SaveSelected = 32809;
inline constexpr int ExportText = 32811;
inline constexpr int ExportNdh = 32814;
inline constexpr int ExportDatabase = 32830;
inline constexpr int PrintSettings = 32819;
// Edit
inline constexpr int ProjectInfo = 32779;
inline constexpr int ReboundInput = 32808;
inline constexpr int RenameComp = 32831;
inline constexpr int AddComp = 32772;
inline constexpr int DeleteComp = 32773;
inline constexpr int ToggleValid = 32784;
inline constexpr int AddArea = 32774;
inline constexpr int DeleteArea = 32775;
inline constexpr int Permission = 32813;
inline constexpr int CorrectReadings = 32817;
inline constexpr int RestoreData = 32824;
inline constexpr int CopyData = 32828;
// View
inline constexpr int OrigData = 32822;
inline constexpr int ShowOutliers = 32812;
// Tools
inline constexpr int ImportH476 = 32833;
inline constexpr int TransData = 32778;
inline constexpr int DataConvert = 32810;
inline constexpr int ImportText = 32825;
inline constexpr int MakeReport = 32780;
inline constexpr int Excel1 = 32816;
inline constexpr int Excel2 = 32821;
inline constexpr int Excel3 = 32826;
inline constexpr int Excel4 = 32827;
inline constexpr int Excel5 = 32832;
inline constexpr int BuildCurve = 32807;
inline constexpr int ReceiveData = 32829;
inline constexpr int FirmwareUpgrade = 32834;
// Calculation
inline constexpr int CalcParam = 32787;
inline constexpr int CalcSingle = 32781;
inline constexpr int CalcBatch = 32782;
}  // namespace cmd

namespace dlg {
inline constexpr int About = 100;
inline constexpr int Merge = 132;
inline constexpr int ProjectInfo = 133;
inline constexpr int CalcParam = 134;
inline constexpr int Password = 149;
}  // namespace dlg

namespace menu {
inline constexpr int GridContext = 146;
inline constexpr int ListContext = 152;
}  // namespace menu

// Menu 128, toolbar 128, accelerator table 128, the prompts and the context menus.
const plat::CommandTables& ReboundCommandTables();

// Dialog resources.
const plat::DialogTemplate& AboutTemplate();
const plat::DialogTemplate& MergeTemplate();
const plat::DialogTemplate& ProjectInfoTemplate();
const plat::DialogTemplate& CalcParamTemplate();
const plat::DialogTemplate& PasswordTemplate();

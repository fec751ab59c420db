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

// Dialog 132: the files to merge.
namespace idc_merge {
inline constexpr int Files = 1000;
inline constexpr int Choose = 1033;  // 选择文件
inline constexpr int Merge = 1032;   // 合并 (退出 is kIdOk)
}  // namespace idc_merge

// Dialog 149: the edit-permission password, typed or changed.
namespace idc_password {
inline constexpr int Enter = 1116;  // the mode's radio group: enter, change
inline constexpr int Change = 1117;
inline constexpr int Old = 1072;
inline constexpr int New = 1073;
inline constexpr int NewAgain = 1118;
}  // namespace idc_password

// Dialog 134: the curve, its coefficients and the strength correction.
namespace idc_calc {
inline constexpr int RegulationKind = 1057;  // the kind's radio group: regulation curves, then dedicated ones
inline constexpr int RegulationCurve = 1049;
inline constexpr int DedicatedKind = 1046;
inline constexpr int DedicatedCurve = 1071;
inline constexpr int Standard = 1197;  // the standard the curve comes from
inline constexpr int A = 1051;
inline constexpr int B = 1052;
inline constexpr int C = 1053;
inline constexpr int MethodNone = 1098;  // the correction method's radio group: none, cores, cubes
inline constexpr int MethodCores = 1055;
inline constexpr int MethodCubes = 1056;
inline constexpr int UseFactor = 1120;  // by factor or by amount
inline constexpr int Factor = 1054;
inline constexpr int UseAmount = 1121;
inline constexpr int Amount = 1072;
inline constexpr int Confidence = 1103;
inline constexpr int OutliersOnly = 1102;
}  // namespace idc_calc

// Dialog 133: the project's texts and dates, and the testing unit.
namespace idc_project {
inline constexpr int ProjectName = 1034;
inline constexpr int ProjectAddress = 1035;
inline constexpr int DesignUnit = 1017;
inline constexpr int BuildUnit = 1037;
inline constexpr int OwnerUnit = 1038;
inline constexpr int SupervisionUnit = 1039;
inline constexpr int ClientUnit = 1040;
inline constexpr int ConsignDate = 1046;
inline constexpr int ReportNo = 1043;
inline constexpr int ConsignNo = 1072;
inline constexpr int InspectionNo = 1021;
inline constexpr int CompKind = 1127;
inline constexpr int StructureType = 1068;
inline constexpr int StructureText = 1073;  // the type "其他" in words
inline constexpr int ControlNo = 1074;      // hidden
inline constexpr int CalcDate = 1047;
inline constexpr int TestUnit = 1041;
inline constexpr int CertNo = 1042;
inline constexpr int UnitAddress = 1122;
inline constexpr int PostCode = 1123;
inline constexpr int Fax = 1126;
inline constexpr int Contact = 1124;
inline constexpr int Phone = 1125;
inline constexpr int Defaults = 1099;
}  // namespace idc_project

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

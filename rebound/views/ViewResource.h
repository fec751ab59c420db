// Resources of Rebound's panes: the two form templates, the dialogs the
// panes open, and their control numbers.
#pragma once
#include "ui/DialogTemplate.h"

namespace dlg {
inline constexpr int FormSingle = 101;
inline constexpr int FormBatch = 131;
inline constexpr int ReboundInput = 144;
inline constexpr int ExportText = 153;
inline constexpr int ApplyAll = 170;
inline constexpr int RenameComp = 172;
}  // namespace dlg

// Child window numbers of the two grids.
inline constexpr int kReboundGridId = 2;
inline constexpr int kOrgGridId = 100;

// Form 101: the single component.
namespace idc_single {
inline constexpr int Name = 1002;
inline constexpr int CastDate = 1006;
inline constexpr int TestDate = 1007;
inline constexpr int Wet = 1009;
inline constexpr int Rough = 1010;
inline constexpr int Angle = 1011;
inline constexpr int Face = 1012;
inline constexpr int Grade = 1060;
inline constexpr int Mean = 1013;
inline constexpr int Sd = 1014;
inline constexpr int Carbonation = 1015;
inline constexpr int Min = 1016;
inline constexpr int Estimate = 1018;
inline constexpr int HammerModel = 1019;
inline constexpr int HammerNo = 1020;
inline constexpr int HammerCertNo = 1021;
inline constexpr int Tester = 1022;
inline constexpr int TesterCertNo = 1023;
inline constexpr int Pumped = 1024;
inline constexpr int Temperature = 1072;
inline constexpr int Humidity = 1073;
inline constexpr int Code = 1074;
inline constexpr int OrigTestDate = 1213;
inline constexpr int Calibration1 = 1214;
inline constexpr int Calibration2 = 1215;
inline constexpr int ApplyAll = 1097;
inline constexpr int Defaults = 1100;
}  // namespace idc_single

// Form 131: the batch.
namespace idc_batch {
inline constexpr int BatchMode = 1025;
inline constexpr int Counts = 1076;
inline constexpr int Mean = 1031;
inline constexpr int Sd = 1030;
inline constexpr int MinMean = 1059;
inline constexpr int Estimate = 1029;
inline constexpr int Grade = 1027;
inline constexpr int K = 1072;
}  // namespace idc_batch

// Dialog 170: the sixteen check boxes in the order of the defaults record's
// flags, and the box that ticks them all.
inline constexpr int kApplyAllIds[16] = {1164, 1198, 1199, 1201, 1200, 1202, 1203, 1204,
                                         1205, 1206, 1207, 1208, 1209, 1210, 1211, 1216};
inline constexpr int kApplyAllSelectAll = 1217;

// Dialog 144: the readings in reading order and the other controls.
inline constexpr int kReadingIds[16] = {1077, 1078, 1079, 1080, 1081, 1039, 1082, 1083,
                                        1084, 1085, 1086, 1087, 1088, 1089, 1090, 1091};
namespace idc_input {
inline constexpr int Carbonation = 1092;
inline constexpr int Title = 1095;
inline constexpr int AutoAdd = 1096;
inline constexpr int UseCarbonation = 1164;
inline constexpr int Middle = 1072;
inline constexpr int Random = 1119;
}  // namespace idc_input

// Dialog 153: the eight sections in the order of the defaults record, and
// the separator list.
inline constexpr int kExportChoiceIds[8] = {1128, 1136, 1129, 1130, 1131, 1132, 1133, 1134};
inline constexpr int kExportSeparatorId = 1135;

// Dialog 172.
namespace idc_rename {
inline constexpr int Line = 1075;
inline constexpr int OldName = 1072;
inline constexpr int NewName = 1073;
}  // namespace idc_rename

const plat::DialogTemplate& FormSingleTemplate();
const plat::DialogTemplate& FormBatchTemplate();
const plat::DialogTemplate& ApplyAllTemplate();
const plat::DialogTemplate& ReboundInputTemplate();
const plat::DialogTemplate& ExportTextTemplate();
const plat::DialogTemplate& RenameCompTemplate();

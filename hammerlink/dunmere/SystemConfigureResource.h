// The numbers of Dunmere's settings dialog (130) and of its five pages, and
// the ids of their controls. Each page numbers its controls on its own: one
// number may stand for different controls on different pages.
#pragma once

inline constexpr int kIddSystemConfig = 130;
inline constexpr int kIddDeviceInfo = 135;
inline constexpr int kIddSystemPara = 136;
inline constexpr int kIddScanPara = 137;
inline constexpr int kIddServicePara = 138;
inline constexpr int kIddBluetooth = 139;

// Page sizes in dialog units: every page fills the page area.
inline constexpr int kSettingsPageCx = 309;
inline constexpr int kSettingsPageCy = 219;

// Dialog 130.
inline constexpr int kIdcPageArea = 1073;
inline constexpr int kIdcShowDeviceInfo = 1069;
inline constexpr int kIdcShowSystemPara = 1070;
inline constexpr int kIdcShowScanPara = 1071;
inline constexpr int kIdcShowServicePara = 1072;
inline constexpr int kIdcShowBluetooth = 1007;
inline constexpr int kIdcRestoreDefaults = 1074;
inline constexpr int kIdcWriteKey = 1019;

// Page 135: the device information. Each label names the field beside it in
// the range messages.
namespace idc_device {
inline constexpr int NumberLabel = 1016;
inline constexpr int NumberPrefix = 1075;  // "K7", the number's first two characters
inline constexpr int Number = 1017;
inline constexpr int WriteNumber = 1018;
inline constexpr int RegistrationLabel = 1068;
inline constexpr int Registration1 = 1069;
inline constexpr int Registration2 = 1070;
inline constexpr int SoftwareLabel = 1051;
inline constexpr int Software1 = 1053;
inline constexpr int Software2 = 1055;
inline constexpr int Software3 = 1057;
inline constexpr int FormatLabel = 1058;
inline constexpr int Format1 = 1060;
inline constexpr int Format2 = 1062;
inline constexpr int Format3 = 1064;
inline constexpr int HardwareGroup = 1008;
inline constexpr int MainLabel = 1009;
inline constexpr int Main = 1010;
inline constexpr int SubLabel = 1011;
inline constexpr int Sub = 1012;
inline constexpr int RevisionLabel = 1013;
inline constexpr int Revision = 1014;
inline constexpr int WriteHardware = 1015;
inline constexpr int CapacityLabel = 1059;
inline constexpr int Capacity = 1071;
inline constexpr int CapacityUnit = 1066;
inline constexpr int UsedLabel = 1061;
inline constexpr int Used = 1072;
inline constexpr int UsedUnit = 1065;
inline constexpr int Read = 1049;
}  // namespace idc_device

// Page 136: the system parameters, a label, a field and a write button a row.
namespace idc_system {
inline constexpr int LanguageLabel = 1021;
inline constexpr int Language = 1022;
inline constexpr int WriteLanguage = 1020;
inline constexpr int BacklightLabel = 1023;
inline constexpr int Backlight = 1024;
inline constexpr int WriteBacklight = 1025;
inline constexpr int BluetoothUploadLabel = 1026;
inline constexpr int BluetoothUpload = 1027;
inline constexpr int WriteBluetoothUpload = 1028;
inline constexpr int VoiceLabel = 1029;
inline constexpr int Voice = 1030;
inline constexpr int WriteVoice = 1031;
inline constexpr int PowerOffLabel = 1032;
inline constexpr int PowerOff = 1033;         // off or on
inline constexpr int PowerOffMinutes = 1067;  // beside it
inline constexpr int WritePowerOff = 1034;
inline constexpr int CalibrationLabel = 1036;
inline constexpr int Calibration = 1037;
inline constexpr int WriteCalibration = 1038;
inline constexpr int ExportFormatLabel = 1039;
inline constexpr int ExportFormat = 1040;
inline constexpr int WriteExportFormat = 1041;
inline constexpr int PrinterLabel = 1042;
inline constexpr int Printer[6] = {1043, 1045, 1046, 1047, 1048, 1049};  // the address's six bytes in order
inline constexpr int WritePrinter = 1044;
inline constexpr int ManualReboundLabel = 1076;
inline constexpr int ManualRebound = 1050;
inline constexpr int WriteManualRebound = 1051;
inline constexpr int Read = 1035;
}  // namespace idc_system

// Page 137: the scan parameters.
namespace idc_scan {
inline constexpr int CurveLabel = 1075;
inline constexpr int Curve = 1076;
inline constexpr int NamingLabel = 1085;
inline constexpr int Naming = 1086;
inline constexpr int AreasLabel = 1063;
inline constexpr int Areas = 1087;
inline constexpr int FaceLabel = 1077;
inline constexpr int Face = 1078;
inline constexpr int AngleLabel = 1079;
inline constexpr int Angle = 1080;
inline constexpr int PumpingLabel = 1081;
inline constexpr int Pumping = 1082;
inline constexpr int MethodLabel = 1083;
inline constexpr int Method = 1084;
inline constexpr int UpperLabel = 1088;
inline constexpr int Upper = 1089;
inline constexpr int LowerLabel = 1052;
inline constexpr int Lower = 1090;
inline constexpr int Read = 1054;
inline constexpr int WriteAll = 1091;  // the whole record
}  // namespace idc_scan

// Page 138: the service counters.
namespace idc_service {
inline constexpr int PowerOnsLabel = 1093;
inline constexpr int PowerOns = 1094;
inline constexpr int ImpactsLabel = 1046;
inline constexpr int Impacts = 1047;
inline constexpr int SinceServiceLabel = 1097;
inline constexpr int SinceService = 1098;
inline constexpr int LastServiceLabel = 1099;
inline constexpr int LastService = 1056;
inline constexpr int Read = 1100;
inline constexpr int WriteLastService = 1045;
inline constexpr int WriteImpacts = 1048;
}  // namespace idc_service

// Page 139: the Bluetooth module.
namespace idc_bluetooth {
inline constexpr int NameLabel = 1077;
inline constexpr int Name = 1067;
inline constexpr int WriteName = 1007;
inline constexpr int PinLabel = 1078;
inline constexpr int Pin = 1068;
inline constexpr int WritePin = 1008;
}  // namespace idc_bluetooth

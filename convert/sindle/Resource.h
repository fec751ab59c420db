// Sindle's dialog numbers and its resources as tables.
#pragma once

#include "ui/DialogTemplate.h"

namespace sdlg {
inline constexpr int About = 100;
inline constexpr int Main = 102;
inline constexpr int Progress = 103;  // the conversion's progress
inline constexpr int Summary = 104;   // the summary of a run with failures
}  // namespace sdlg

// Controls of dialog 102.
namespace sid {
inline constexpr int FileList = 1000;
inline constexpr int SelectFiles = 1001;
inline constexpr int SourceHtd = 1002;
inline constexpr int SourceQvz = 1003;
inline constexpr int Target1 = 1004;
inline constexpr int Target2 = 1005;
inline constexpr int Count = 1006;
inline constexpr int DataTransfer = 1007;
// dialog 103
inline constexpr int ProgressBar = 1020;
// dialog 104
inline constexpr int SummaryText = 1030;
inline constexpr int SummaryFailures = 1031;  // read-only, scrolls
}  // namespace sid

// The program's title: the caption of its message boxes.
inline constexpr char kSindleTitle[] = "Sindle";

const plat::DialogTemplate& SindleTemplate();
const plat::DialogTemplate& SindleAboutTemplate();
const plat::DialogTemplate& SindleProgressTemplate();
const plat::DialogTemplate& SindleSummaryTemplate();

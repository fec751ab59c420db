// The language messages of Tolvane's language files that the kinds' captures
// and conversions tell (the window shows them). Header only.
#pragma once

namespace kinds {

inline constexpr int kMsgNoMeasurement = 1;  // "仪器内无检测数据"
inline constexpr int kMsgOpenFailed = 8;     // "打开文件失败！"
inline constexpr int kMsgSaveFailed = 9;     // "打开保存文件失败！"
inline constexpr int kMsgNoData = 16;        // "数据文件中没有数据！"
inline constexpr int kMsgNoProject = 19;     // "仪器中没有可传输的工程！"
// "与设备通信失败！": bytes came from the instrument, but they make no stream
// of the kind (junk on the line, a stream cut short or too long).
inline constexpr int kMsgUnreadable = 27;

}  // namespace kinds

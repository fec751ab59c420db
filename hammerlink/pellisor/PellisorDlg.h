// Pellisor's window (dialog 102 "固件程序更新"): the user picks the
// instrument model, presses 启动更新 and chooses a firmware file; the link
// asks the H476 for its device information, puts it into firmware mode and
// uploads the file by YMODEM while a progress window (dialog 129) shows the
// blocks taken. The upload ends with "固件更新成功！" only when the
// instrument has taken the closing block; every other end closes the
// progress window with the reason. Quitting (退出, Escape, the close box)
// while an upload goes on asks first, and so do Escape and the close box of
// the progress window, which stays until the upload ends or is given up;
// Enter answers these questions No. A file that cannot be an upload's image
// (FirmwareFile.h) is refused with its reason before the instrument is asked
// anything.
// The window watches the ports: when the instrument's port goes away the
// port is closed at once and an upload under way ends with the disconnect.
#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "H476Link.h"
#include "FirmwareUpload.h"
#include "PellisorResources.h"
#include "message/qt/QtMessageWindow.h"
#include "qt/ProgressDlg.h"
#include "serial/PortWatcher.h"
#include "ui/Dialog.h"

inline constexpr int kIddPellisor = 102;
inline constexpr int kIddPellisorProgress = 129;
inline constexpr int kIdcModelLabel = 1000;
inline constexpr int kIdcModel = 1001;
inline constexpr int kIdcNotes = 1002;
inline constexpr int kIdcInstructions = 1003;
inline constexpr int kIdcStartUpdate = 1004;
inline constexpr int kIdcUploadProgress = 1005;  // in dialog 129

// What Pellisor says.
namespace pellisor_text {
inline constexpr char kDone[] = "固件更新成功！";
inline constexpr char kRunning[] = "固件更新正在进行，请等待其结束！";
inline constexpr char kFileEmpty[] = "固件文件为空！";
inline constexpr char kFileTooLarge[] = "固件文件过大，不能更新！";
inline constexpr char kNotBinFile[] = "请选择扩展名为 .bin 的固件文件！";
// "%s": the character of the file name that cannot go to the instrument.
inline constexpr char kNameCodePage[] = "固件文件名中的“%s”不能发送给仪器，请将文件改名后再试！";
inline constexpr char kNameControl[] = "固件文件名中含有控制字符，不能发送给仪器，请将文件改名后再试！";
inline constexpr char kModeRefused[] = "仪器拒绝进入固件更新模式，固件更新失败！";
inline constexpr char kNoAnswer[] = "仪器没有响应，固件更新失败！";
inline constexpr char kBlockRefused[] = "仪器拒收固件数据，固件更新失败！";
inline constexpr char kCancelled[] = "仪器取消了固件更新，固件更新失败！";
inline constexpr char kQuitDuringUpdate[] = "固件更新尚未完成，退出将中断更新，仪器会停在固件更新模式。确定要退出吗？";
inline constexpr char kStopDuringUpdate[] = "固件更新尚未完成，中断后仪器会停在固件更新模式。确定要中断固件更新吗？";
inline constexpr char kDisconnected[] = "设备连接断开，固件更新失败！";
}  // namespace pellisor_text

class CPellisorDlg : public plat::Dialog {
  Q_OBJECT
 public:
  explicit CPellisorDlg(QWidget* parent = nullptr, h476::H476Link::Options linkOptions = {},
                        h476::FirmwareUpload::Options uploadOptions = {});
  ~CPellisorDlg() override;

  // Button 1004 (public so that tests reach it as a user would).
  void OnStartUpdate();
  void ShowAbout();

  h476::H476Link* Link() const { return link_.get(); }
  h476::FirmwareUpload* Upload() const { return upload_.get(); }
  // The progress window (dialog 129): a bar from 0 to the upload's last
  // progress value, under a caption without a close box. Escape (and a close
  // by the window manager) end it only when the user gives the upload up.
  CProgressDlg* Progress() const { return progress_.get(); }
  // How often the port watcher looks (tests shorten it); call before Create().
  void SetPortWatchPeriod(std::chrono::milliseconds period) { watchPeriod_ = period; }
  // A port arrived or went away (device-change notice).
  void OnDeviceChange(bool arrived, const std::string& portName);
  // From the start of an upload until its success or failure is shown.
  bool Updating() const { return updating_; }

 protected:
  bool OnInitDialog() override;
  // 退出, Escape and the close box.
  void OnCancel() override;

 private:
  void OnProgress(plat::WindowMessage& m);
  void OnReplyResult(plat::WindowMessage& m);
  void OnShowMessage(plat::WindowMessage& m);
  // A text of the link's own (a block too long for its slot).
  void OnShowText(plat::WindowMessage& m);
  void OnBlockUnanswered(plat::WindowMessage& m);
  void OnNoReceiverStart(plat::WindowMessage& m);
  void OnUploadFailed(plat::WindowMessage& m);
  void OnDeviceChangeMessage(plat::WindowMessage& m);
  // Escape or the close box of the progress window: true (the window may
  // close) when no upload runs or the user gives it up.
  bool AskStopUpload();
  // Ends the upload under way with `text`; nothing when none runs.
  void Fail(const std::string& text);
  void CloseProgress();

  h476::H476Link::Options linkOptions_;
  h476::FirmwareUpload::Options uploadOptions_;
  plat::QtMessageWindow messages_;
  std::unique_ptr<h476::H476Link> link_;
  std::unique_ptr<h476::FirmwareUpload> upload_;
  std::unique_ptr<CProgressDlg> progress_;
  std::unique_ptr<plat::PortWatcher> watcher_;
  std::chrono::milliseconds watchPeriod_{250};
  bool updating_ = false;
};

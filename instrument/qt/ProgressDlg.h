// The progress window of the instrument programs: Tolvane's transfer and
// delete, Dunmere's list, transfer and delete, Pellisor's firmware upload. A
// text over a bar, built from the program's own dialog template; the owner
// moves the bar while its work runs and ends the window (EndDialog) when the
// work ends. The window has no buttons. What the user's keys do is each
// program's to say, through the hooks:
//   - Escape, the close box and Alt+F4 ask the cancel hook: true lets the
//     window end (with Cancel), false keeps it (the hook may end the window
//     itself). Without a hook they end it.
//   - Enter ends the window (with OK) only where SetEnterEnds(true) is set;
//     elsewhere it does nothing.
//   - A window that does not block its owner (SetBlocksOwner(false)) is run
//     by DoModal without making its owner modal-blocked: the owner's own
//     buttons and close box stay within reach while a local loop waits for
//     the end.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "ui/Dialog.h"

class CProgressDlg : public plat::Dialog {
  Q_OBJECT
 public:
  enum class Frame {
    Caption,           // a caption with a close box
    CaptionNoClose,    // a caption without a close box
    None,              // no frame: the window goes over the middle of its owner
  };

  // `barId` is the bar's control in `layout`.
  CProgressDlg(const plat::DialogTemplate& layout, int barId, QWidget* parent = nullptr, Frame frame = Frame::Caption);

  // The bar's range (32-bit); set before the run, or with SetRange while it shows.
  std::int32_t m_RangeStart = 0;
  std::int32_t m_RangeEnd = 0;
  void SetRange(std::int32_t end);
  // A position outside the range shows as the range's nearest end.
  void SetPos(std::int32_t pos);
  int Pos() const;
  int RangeMax() const;

  // The window's texts from a language file (its dialog number's section).
  void SetLanguage(std::string langPath) { langPath_ = std::move(langPath); }
  // A text of the program's own for control `id`, shown from the next run on.
  void SetText(int id, std::string utf8);

  void SetCancelHook(std::function<bool()> hook) { cancelHook_ = std::move(hook); }
  void SetEnterEnds(bool on) { enterEnds_ = on; }
  void SetBlocksOwner(bool on) { blocksOwner_ = on; }

  void OnCancel() override;
  // The run: without blocking its owner when SetBlocksOwner(false).
  int exec() override;

 protected:
  bool OnInitDialog() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int dialogNumber_;
  int barId_;
  Frame frame_;
  std::string langPath_;
  int textId_ = 0;
  std::string text_;
  std::function<bool()> cancelHook_;
  bool enterEnds_ = false;
  bool blocksOwner_ = true;
};

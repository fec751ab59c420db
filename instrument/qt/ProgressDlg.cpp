/*
 * Runs a progress window whose range and texts can be set before its controls exist. The setters
 * keep these values in members, OnInitDialog puts them into the controls, and once the window is
 * built SetText and SetRange also act on it at once. A position is not kept: SetPos does nothing
 * before the build, and each run starts at m_RangeStart.
 */
#include "qt/ProgressDlg.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressBar>
#include <algorithm>

#include "qt/LangDialog.h"

CProgressDlg::CProgressDlg(const plat::DialogTemplate& layout, int barId, QWidget* parent, Frame frame)
    : plat::Dialog(layout, parent), dialogNumber_(layout.id), barId_(barId), frame_(frame) {
  if (frame == Frame::CaptionNoClose) setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  else if (frame == Frame::None) setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

bool CProgressDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  if (!langPath_.empty()) ApplyLangToDialog(*this, dialogNumber_, langPath_);
  // Set after the language file's texts, so the program's own text wins for the same control.
  if (textId_ != 0) SetItemText(textId_, text_);
  QProgressBar* bar = ItemAs<QProgressBar>(barId_);
  // An end below the start is raised to it: start 0 and end -5 give 0..0.
  bar->setRange(m_RangeStart, std::max(m_RangeStart, m_RangeEnd));
  bar->setValue(m_RangeStart);
  // Without a frame nothing places the window: it goes over the middle of its owner.
  if (frame_ == Frame::None)
    if (QWidget* owner = parentWidget()) move(owner->window()->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  return true;
}

void CProgressDlg::SetText(int id, std::string utf8) {
  textId_ = id;
  text_ = std::move(utf8);
  if (Built()) SetItemText(textId_, text_);
}

void CProgressDlg::SetRange(std::int32_t end) {
  m_RangeEnd = end;
  if (Built()) ItemAs<QProgressBar>(barId_)->setRange(m_RangeStart, std::max(m_RangeStart, end));
}

void CProgressDlg::SetPos(std::int32_t pos) {
  // QProgressBar ignores a value outside its range, so it is clamped first: in 0..100 a position
  // of 130 shows as 100.
  if (Built()) ItemAs<QProgressBar>(barId_)->setValue(std::clamp(pos, m_RangeStart, std::max(m_RangeStart, m_RangeEnd)));
}

int CProgressDlg::Pos() const { return Built() ? ItemAs<QProgressBar>(barId_)->value() : m_RangeStart; }
int CProgressDlg::RangeMax() const { return Built() ? ItemAs<QProgressBar>(barId_)->maximum() : m_RangeEnd; }

void CProgressDlg::OnCancel() {
  if (cancelHook_ && !cancelHook_()) return;
  // The hook may have ended the window itself; its result must not be replaced by Cancel.
  if (!IsEnded()) plat::Dialog::OnCancel();
}

void CProgressDlg::keyPressEvent(QKeyEvent* e) {
  // The window has no button to take Enter.
  if (enterEnds_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
    OnOK();
    return;
  }
  plat::Dialog::keyPressEvent(e);
}

int CProgressDlg::exec() {
  if (blocksOwner_) return plat::Dialog::exec();
  QEventLoop loop;
  QObject::connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
  show();
  // If the window ended during show(), finished has already fired and its quit() met no running
  // loop; entering the loop now would wait forever.
  if (!IsEnded()) loop.exec(QEventLoop::DialogExec);
  return Result();
}

/*
 * Runs dialogs and form panes built from a template. Prepare rebuilds the controls and resets the
 * result, then the window is shown modally or modeless, and OK, Cancel or EndDialog closes it with
 * a result. A form pane puts the same controls on a plain widget that it scrolls.
 */
#include "ui/Dialog.h"

namespace plat {

Dialog::Dialog(const DialogTemplate& tmpl, QWidget* parent) : QDialog(parent), ControlHost(this, tmpl) {
  setWindowTitle(QString::fromStdString(tmpl.caption));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void Dialog::Prepare() {
  ended_ = false;
  result_ = kIdCancel;
  DestroyControls();
  BuildControls();
  setFixedSize(size());
  OnInitDialog();
}

int Dialog::DoModal() {
  Prepare();
  created_ = true;
  const int r = Prompts().RunModal(*this);
  created_ = false;
  return r;
}

void Dialog::Create() {
  Prepare();
  created_ = true;
  show();
}

int Dialog::ExecWindow() {
  // A dialog that ended itself during OnInitDialog must not enter the loop, which would show it
  // again and wait.
  if (ended_) return result_;
  const int r = exec();
  return ended_ ? result_ : r;
}

void Dialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
  QDialog::done(result);
}

bool Dialog::OnInitDialog() { return UpdateData(false); }

void Dialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(kIdOk);
}

void Dialog::OnCancel() { EndDialog(kIdCancel); }

void Dialog::OnButton(int id) {
  if (id == kIdOk) OnOK();
  else if (id == kIdCancel) OnCancel();
}

FormPane::FormPane(const DialogTemplate& tmpl, QWidget* parent)
    : QScrollArea(parent), ControlHost(new QWidget, tmpl) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The surface keeps the form's size; the scroll bars follow it.
  setWidget(Surface());
}

}  // namespace plat

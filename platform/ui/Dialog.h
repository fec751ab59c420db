// Dialogs built from a dialog template: modal through the prompt service (so
// tests drive them by control id), or modeless; and form panes, the same
// controls on a plain widget inside a frame.
#pragma once
#include <QDialog>
#include <QScrollArea>
#include <QWidget>

#include "ui/Controls.h"
#include "ui/Prompts.h"

namespace plat {

class Dialog : public QDialog, public ControlHost {
  Q_OBJECT
 public:
  explicit Dialog(const DialogTemplate& tmpl, QWidget* parent = nullptr);

  // Builds the controls, initialises them and runs the dialog modally through
  // Prompts(); returns kIdOk, kIdCancel or the value given to EndDialog.
  int DoModal();
  // Builds, initialises and shows the dialog without waiting (modeless).
  void Create();
  bool IsCreated() const { return created_; }

  void EndDialog(int result);
  bool IsEnded() const { return ended_; }
  int Result() const { return result_; }

  // The window's own modal loop (used by the real prompt service).
  int ExecWindow();

 protected:
  // Called once the controls exist; the default shows the members.
  virtual bool OnInitDialog();
  // Button 1 (and Enter): take the values and end with OK when they convert.
  virtual void OnOK();
  // Button 2 (and Escape, the close box): end with Cancel.
  virtual void OnCancel();

  void OnButton(int id) override;
  void accept() override { OnOK(); }
  void reject() override { OnCancel(); }

 private:
  void Prepare();
  bool created_ = false;
  bool ended_ = false;
  int result_ = kIdCancel;
};

// A form built from a template, to be placed in a pane of a frame. Like any
// form view it scrolls: a pane smaller than the form shows scroll bars.
class FormPane : public QScrollArea, public ControlHost {
  Q_OBJECT
 public:
  explicit FormPane(const DialogTemplate& tmpl, QWidget* parent = nullptr);
  // The widget the controls stand on.
  QWidget* FormSurface() const { return Surface(); }
};

}  // namespace plat

// ApplyLangToDialog for the Qt dialogs built from dialog templates. Header
// only, in the instrument programs' Qt part (instrument_qt), so that the
// language library stays free of Qt.
#pragma once
#include <string>
#include <utility>

#include "LangFile.h"
#include "ui/Dialog.h"

class DialogLangTarget : public LangDialogTarget {
 public:
  explicit DialogLangTarget(plat::Dialog& dialog) : dialog_(dialog) {}
  void SetCaption(const std::string& utf8) override { dialog_.setWindowTitle(QString::fromStdString(utf8)); }
  std::vector<int> ChildIds() const override { return dialog_.ControlIds(); }
  void SetChildText(int id, const std::string& utf8) override { dialog_.SetItemText(id, utf8); }

 private:
  plat::Dialog& dialog_;
};

inline void ApplyLangToDialog(plat::Dialog& dialog, int dialogNumber, const std::string& langPath) {
  DialogLangTarget target(dialog);
  ApplyLangToDialog(target, dialogNumber, langPath);
}

// A dialog whose template texts are replaced, when it opens, by those of its
// number in the language file (the programs' About boxes).
class LangTemplateDialog : public plat::Dialog {
 public:
  LangTemplateDialog(const plat::DialogTemplate& layout, std::string langPath, QWidget* parent = nullptr)
      : plat::Dialog(layout, parent), langPath_(std::move(langPath)) {}

 protected:
  bool OnInitDialog() override {
    plat::Dialog::OnInitDialog();
    ApplyLangToDialog(*this, DialogId(), langPath_);
    return true;
  }

 private:
  std::string langPath_;
};

// The variant for programs whose only translated dialog is number 102.
inline void ApplyLangToDialog(const std::string& langPath, plat::Dialog& dialog) {
  ApplyLangToDialog(dialog, 102, langPath);
}

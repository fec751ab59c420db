// CApplyAllDlg: which fields of the current component "全部应用" copies to
// the other valid components; the choices are the defaults record's flags.
#pragma once
#include "DefaultSetInfo.h"
#include "ui/Dialog.h"

class CApplyAllDlg : public plat::Dialog {
 public:
  explicit CApplyAllDlg(DefaultSetInfo* defaults);

  int m_Checks[16] = {};
  int m_bAll = 0;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(plat::DataExchange& dx) override;
  void OnOK() override;

 private:
  DefaultSetInfo* m_pDefaults;
};

// Copies the fields whose flags are set from `from` to `to`.
void ApplyComponentFields(const std::int16_t flags[16], const CompData& from, CompData& to);

// CFormSingle: the form across the top of the window with the current
// component's description, test conditions and results. Every change of a
// field is written straight into the component record.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/Dialog.h"
#include "ui/Document.h"

class CReboundDoc;
struct CompData;

class CFormSingle : public plat::FormPane, public plat::View {
 public:
  CFormSingle();

  QWidget* Widget() override { return this; }
  void OnInitialUpdate() override;
  void OnUpdate(plat::View* sender, long hint, void* hintObject) override;

  // An angle's text ("向上90", "水平0", "向下45").
  static std::string AngleText(int angle);

  int m_nCurveId = 0;

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  CReboundDoc* Doc() const;
  CompData* Comp() const;
  // The handlers run only for the user's changes, not while the form is filled.
  void OnField(int id, plat::Notify what, std::function<void(CReboundDoc&, CompData&)> change);
  // Marked modified and all views updated; `recompute` runs the calculation first.
  void Changed(CReboundDoc& doc, bool recompute);
  void ShowDate(int id, const char* gbkField);
  void OnDefaults();
  void OnApplyAll();

  int filling_ = 0;
};

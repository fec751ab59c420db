// CFormBatch: the batch evaluation of the project and its settings (batch
// mode, the batch's design grade and the strength estimate coefficient).
#pragma once
#include "ui/Dialog.h"
#include "ui/Document.h"

class CReboundDoc;

class CFormBatch : public plat::FormPane, public plat::View {
 public:
  CFormBatch();

  QWidget* Widget() override { return this; }
  void OnUpdate(plat::View* sender, long hint, void* hintObject) override;

  int m_nCurveId = 0;

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  CReboundDoc* Doc() const;
  void EnableSettings(CReboundDoc& doc);
  void SetGrade(int value);

  int filling_ = 0;
};

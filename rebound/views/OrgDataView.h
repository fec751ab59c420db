// COrgDataView: the original readings of the current component, read-only,
// with the values computed from them; readings that differ from the edited
// ones are shaded.
#pragma once
#include <QPointer>

#include "AreaGrid.h"
#include "ui/Document.h"

class CReboundDoc;

class COrgDataView : public plat::View {
 public:
  COrgDataView();
  ~COrgDataView() override;

  QWidget* Widget() override;
  void OnUpdate(plat::View* sender, long hint, void* hintObject) override;
  plat::GridCtrl* Grid() const { return grid_; }

 private:
  QPointer<views::GridPane> pane_;
  QPointer<plat::GridCtrl> grid_;
};

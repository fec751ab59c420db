// Property sheets: a modal dialog with a tab control whose pages are built
// from their own dialog templates, each the first time it is shown, and the
// spin buttons that step the number in an edit.
#pragma once
#include <string>
#include <vector>

#include "ui/Dialog.h"

class QTabWidget;

namespace plat {

class PropertySheet;

class PropertyPage : public QWidget, public ControlHost {
  Q_OBJECT
 public:
  explicit PropertyPage(const DialogTemplate& tmpl);
  // The page was shown at least once in this run of the sheet.
  bool IsCreated() const { return Built(); }
  PropertySheet* Sheet() const { return sheet_; }

 protected:
  friend class PropertySheet;
  // The controls exist; the default shows the members.
  virtual bool OnInitDialog() { return UpdateData(false); }
  virtual void OnSetActive() {}
  // The page is left (for another page, or by OK): false keeps it.
  virtual bool OnKillActive() { return UpdateData(true); }
  // The sheet closed with OK: the page hands on its values.
  virtual void OnOK() {}

 private:
  PropertySheet* sheet_ = nullptr;
};

class PropertySheet : public Dialog {
  Q_OBJECT
 public:
  // Dialog units around the tab control; its left edge.
  static constexpr int kMargin = 7;
  static constexpr int kApplyId = 12321;
  // A sheet with OK, 取消 and 应用(&A) under a tab control that holds the
  // largest of the pages.
  static DialogTemplate MakeTemplate(int id, const std::string& caption,
                                     const std::vector<const DialogTemplate*>& pages);

  explicit PropertySheet(const DialogTemplate& tmpl);
  ~PropertySheet() override;

  // Pages in tab order (not owned; they must outlive the sheet's runs).
  void AddPage(PropertyPage* page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  PropertyPage* GetPage(int index) const;
  PropertyPage* GetActivePage() const { return GetPage(active_); }
  int GetActiveIndex() const { return active_; }
  // The page shown when the sheet opens.
  void SetInitialPage(int index) { initial_ = index; }
  // Shows a page, building it the first time. With `validate` the page
  // shown before must accept being left; false when it refused.
  bool SetActivePage(int index, bool validate = true);

 protected:
  bool OnInitDialog() override;
  // The active page is left, then every page built in this run takes its
  // OK step, then the sheet ends with OK.
  void OnOK() override;

 private:
  void DetachPages();
  std::vector<PropertyPage*> pages_;
  QTabWidget* tabs_ = nullptr;
  int active_ = -1;
  int initial_ = 0;
  bool switching_ = false;
};

// Up and down buttons at the right end of an edit that step the integer in it
// within min..max (a spin control with its buddy); they follow the edit's
// enabled state.
void AttachSpin(ControlHost& host, int editId, int min, int max);

}  // namespace plat

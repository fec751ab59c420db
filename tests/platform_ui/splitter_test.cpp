// The view-switching splitter on its own: first sizes, sizes and a hidden
// pane kept in the profile from one run to the next, what a damaged profile
// value gives, and the per-pane view lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>

#include "ui/SwitchSplitterWnd.h"
#include "ui/Profile.h"

namespace {

class LabelView : public plat::View {
 public:
  LabelView() : label_(new QLabel) {}
  ~LabelView() override { delete label_; }
  QWidget* Widget() override { return label_; }

 private:
  QPointer<QLabel> label_;
};

class OtherView : public LabelView {};

class SplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("SUITE_PROFILE_DIR", QByteArray::fromStdString(dir_.path().toStdString()));
    profile_ = std::make_unique<plat::Profile>("SplitterTest");
  }
  void TearDown() override { qunsetenv("SUITE_PROFILE_DIR"); }

  // A window with two rows whose lower row holds two columns, as one run of a program.
  struct Window {
    QMainWindow main;
    CSwitchSplitterWnd* rows = nullptr;
    CSwitchSplitterWnd* cols = nullptr;
    explicit Window(plat::Profile& profile) {
      main.resize(800, 600);
      rows = new CSwitchSplitterWnd(0);
      rows->SetProfile(&profile);
      EXPECT_TRUE(rows->CreatePanes(&main, ViewClassOf<LabelView>(), nullptr, nullptr, false));
      cols = rows->CreateNested(1, ViewClassOf<LabelView>(), ViewClassOf<LabelView>(), nullptr, true);
      main.show();
      rows->LoadPaneSizes();
      QApplication::processEvents();
    }
    ~Window() { delete rows; }  // stores the sizes of both splitters
  };
  std::string Value(int instance) { return profile_->GetString("SplitterWnd", "Panes_" + std::to_string(instance)); }

  QTemporaryDir dir_;
  std::unique_ptr<plat::Profile> profile_;
};

TEST_F(SplitterTest, SizesAndTheHiddenPaneLastFromOneRunToTheNext) {
  {
    Window w(*profile_);
    EXPECT_EQ(w.rows->sizes()[0], 150);
    EXPECT_EQ(w.cols->sizes()[0], 150);
    EXPECT_EQ(w.cols->m_nInstance, 1);
    EXPECT_FALSE(w.rows->IsPaneHidden(0) || w.cols->IsPaneHidden(0));
    const int height = w.rows->sizes()[0] + w.rows->sizes()[1];
    w.rows->setSizes({220, height - 220});
    w.cols->TogglePane(0);
    QApplication::processEvents();
    EXPECT_TRUE(w.cols->IsPaneHidden(0));
    EXPECT_FALSE(w.cols->PaneWidget(0)->isVisible());
    EXPECT_EQ(w.cols->sizes()[1], w.cols->width());  // the other column fills the splitter
  }
  EXPECT_EQ(Value(0).substr(0, 7), "-1 220 ");
  EXPECT_EQ(Value(1).substr(0, 7), "0 150 -");

  {
    Window w(*profile_);
    EXPECT_EQ(w.rows->sizes()[0], 220);
    EXPECT_TRUE(w.cols->IsPaneHidden(0));
    // Shown again, the column comes back with the width it had.
    w.cols->TogglePane(0);
    QApplication::processEvents();
    EXPECT_FALSE(w.cols->IsPaneHidden(0));
    EXPECT_EQ(w.cols->sizes()[0], 150);
    // Toggling another index while none is hidden hides that one.
    w.cols->TogglePane(1);
    EXPECT_TRUE(w.cols->IsPaneHidden(1));
    w.cols->TogglePane(0);
    EXPECT_TRUE(w.cols->IsPaneHidden(1));
  }
}

TEST_F(SplitterTest, StoredValuesThatCannotBeReadKeepTheInitialSizes) {
  struct Case {
    const char* rows;  // value of the two-row splitter
    int size;          // its pane 0
    int hiddenRow;
  } cases[] = {
      {"x", 100, -1},             // nothing readable: 100 and nothing hidden
      {"-1 80", 80, -1},          // the rest missing
      {"0 90 -1 150", 90, -1},    // the hidden-column field means nothing to rows
      {"-1 150 0 150", 150, 0},   // row 0 hidden
      {"-1 150 5 150", 150, -1},  // another index hides nothing
  };
  for (const Case& c : cases) {
    profile_->WriteString("SplitterWnd", "Panes_0", c.rows);
    Window w(*profile_);
    EXPECT_EQ(w.rows->m_nHiddenRow, c.hiddenRow) << c.rows;
    EXPECT_EQ(w.rows->m_nSize[0], c.size) << c.rows;
    if (c.hiddenRow < 0) EXPECT_EQ(w.rows->sizes()[0], c.size) << c.rows;
  }
}

TEST_F(SplitterTest, PanesSwitchBetweenTheViewsOfTheirLists) {
  Window w(*profile_);
  plat::View* first = w.rows->GetPaneView(0);
  EXPECT_EQ(w.rows->AddView(0, ViewClassOf<OtherView>(), nullptr), 0);
  EXPECT_EQ(w.rows->AddView(0, ViewClassOf<LabelView>(), nullptr), 1);
  EXPECT_EQ(w.rows->AddView(0, [] { return std::unique_ptr<plat::View>(); }, nullptr), -1);
  plat::View* other = w.rows->m_Views[0][0];
  plat::View* second = w.rows->m_Views[0][1];
  EXPECT_EQ(w.rows->GetPaneView(0), second);
  EXPECT_NE(w.rows->GetPaneView(0), first);  // the view made with the panes is in no list
  w.rows->ShowView(0, 0);
  EXPECT_TRUE(dynamic_cast<OtherView*>(w.rows->GetPaneView(0)));
  EXPECT_EQ(w.rows->m_nCurView[0], 0);
  w.rows->ShowView(0);  // the next one
  EXPECT_EQ(w.rows->GetPaneView(0), second);
  w.rows->ShowView(0);  // past the end: the first
  EXPECT_EQ(w.rows->GetPaneView(0), other);
  EXPECT_TRUE(other->Widget()->isVisible());
  EXPECT_FALSE(second->Widget()->isVisible());
}

}  // namespace

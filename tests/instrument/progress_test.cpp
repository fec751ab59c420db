// The instrument programs' one progress window: its bar, its texts and the
// hooks that give each program its own ways out (Tolvane's, Dunmere's and
// Pellisor's window tests drive it in each program).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

#include "ScriptedPrompts.h"
#include "qt/ProgressDlg.h"
#include "ui/Prompts.h"

namespace {

// Each test builds a CProgressDlg, stores a step in the LoopPrompts and calls DoModal, which runs
// the window through LoopPrompts::RunModal. The step works on the window from inside its loop, and
// the code handed to EndDialog comes back as DoModal's result. The step has to be set before
// DoModal, since calling an empty std::function throws.
constexpr int kIdd = 129, kText = 1005, kBar = 1006;
// Has to differ from kIdOk and kIdCancel, or a window left open would pass for one that ended.
constexpr int kStillOpen = 99;  // the result of a window the step left open

plat::DialogTemplate Layout() {
  using plat::ControlKind;
  return {kIdd, "进度", 220, 52,
          {{kText, ControlKind::Label, "请稍候", 10, 8, 200, 10, 0}, {kBar, ControlKind::Progress, "", 10, 24, 200, 14, 0}}};
}

// The window run as a program runs it, in its own loop; the step is called
// inside that loop once the window shows.
class LoopPrompts : public plat::ScriptedPrompts {
 public:
  std::function<void(CProgressDlg&)> step;
  int RunModal(plat::Dialog& d) override {
    // Queued before ExecWindow blocks, so it fires once the loop turns; with `d` as context, the
    // call is dropped if the window goes first.
    QTimer::singleShot(0, &d, [this, &d] {
      // The cast is unchecked: only a CProgressDlg may be run through these prompts.
      step(static_cast<CProgressDlg&>(d));
      // Without this, a step that keeps the window open would leave the loop running and the test
      // hanging.
      if (!d.IsEnded()) d.EndDialog(kStillOpen);
    });
    return d.ExecWindow();
  }
};

class ProgressWindow : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetPrompts(&prompts_); }
  // Runs before the fixture's members are destroyed, so the pointer is withdrawn while `prompts_`
  // still lives.
  void TearDown() override { plat::SetPrompts(nullptr); }
  LoopPrompts prompts_;
  QWidget owner_;
};

TEST_F(ProgressWindow, TheKeysDoWhatTheHooksSay) {
  using Act = std::function<void(CProgressDlg&)>;
  const Act escape = [](CProgressDlg& p) { QTest::keyClick(&p, Qt::Key_Escape); };
  const Act closeBox = [](CProgressDlg& p) { p.close(); };
  const Act enter = [](CProgressDlg& p) { QTest::keyClick(&p, Qt::Key_Return); };
  enum Hook { None, Keeps, LetsEnd, EndsItself };
  const struct Case {
    const char* name;
    Hook hook;
    bool enterEnds;
    Act act;
    int result;
    int asked;  // calls of the hook
  } cases[] = {
      {"Escape without a hook ends it", None, false, escape, plat::kIdCancel, 0},
      {"the close box without a hook ends it", None, false, closeBox, plat::kIdCancel, 0},
      {"Escape asks the hook, which keeps it", Keeps, false, escape, kStillOpen, 1},
      {"the close box asks the hook, which keeps it", Keeps, false, closeBox, kStillOpen, 1},
      {"Escape asks the hook, which lets it end", LetsEnd, false, escape, plat::kIdCancel, 1},
      {"the hook may end the window itself", EndsItself, false, escape, plat::kIdOk, 1},
      {"Enter does nothing", None, false, enter, kStillOpen, 0},
      {"Enter ends it where that is set", Keeps, true, enter, plat::kIdOk, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProgressDlg progress(Layout(), kBar, &owner_);
    int asked = 0;
    // None installs no hook at all, which is a different case from a hook that returns false.
    if (c.hook != None)
      progress.SetCancelHook([&, hook = c.hook] {
        ++asked;
        // For EndsItself the hook ends the window with kIdOk and then returns false, so kIdOk and
        // not kIdCancel is the result expected.
        if (hook == EndsItself) progress.EndDialog(plat::kIdOk);
        return hook == LetsEnd;
      });
    progress.SetEnterEnds(c.enterEnds);
    prompts_.step = [&](CProgressDlg& p) {
      c.act(p);
      // A window merely hidden, but not ended, would also give kStillOpen; visibility tells the
      // two apart.
      if (c.result == kStillOpen) EXPECT_TRUE(p.isVisible());
    };
    EXPECT_EQ(progress.DoModal(), c.result);
    EXPECT_EQ(asked, c.asked);
  }
}

TEST_F(ProgressWindow, BlocksItsOwnerOnlyWhereItShould) {
  for (const bool blocks : {true, false}) {
    SCOPED_TRACE(blocks ? "blocking" : "leaving the owner within reach");
    CProgressDlg progress(Layout(), kBar, &owner_);
    progress.SetBlocksOwner(blocks);
    bool modal = false;
    prompts_.step = [&](CProgressDlg& p) {
      // Read while the loop runs, because the window is no longer the active modal one after
      // DoModal.
      modal = QApplication::activeModalWidget() == &p;
      p.EndDialog(plat::kIdOk);
    };
    EXPECT_EQ(progress.DoModal(), plat::kIdOk);
    EXPECT_EQ(modal, blocks);
  }
}

TEST_F(ProgressWindow, TheBarKeepsToItsRangeAndTheTextIsTheProgramsOwn) {
  CProgressDlg progress(Layout(), kBar, &owner_, CProgressDlg::Frame::CaptionNoClose);
  EXPECT_FALSE(progress.windowFlags() & Qt::WindowCloseButtonHint);
  // Cut to 16 bits it would read back as 70000 - 65536 = 4464.
  progress.m_RangeEnd = 70000;  // beyond 16 bits
  progress.SetText(kText, "正在传输");
  prompts_.step = [](CProgressDlg& p) {
    EXPECT_EQ(p.GetItemText(kText), "正在传输");
    EXPECT_EQ(p.RangeMax(), 70000);
    p.SetPos(69999);
    EXPECT_EQ(p.Pos(), 69999);
    p.SetPos(80000);  // past the end: the end
    EXPECT_EQ(p.Pos(), 70000);
    p.SetPos(-1);
    EXPECT_EQ(p.Pos(), 0);
    p.SetRange(10);
    EXPECT_EQ(p.RangeMax(), 10);
    // 11 would fit the earlier range of 70000, so getting 10 shows that the new end applies.
    p.SetPos(11);
    EXPECT_EQ(p.Pos(), 10);
    p.EndDialog(plat::kIdOk);
  };
  EXPECT_EQ(progress.DoModal(), plat::kIdOk);
}

}  // namespace

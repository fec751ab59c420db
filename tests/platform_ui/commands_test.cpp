// Routing of commands: the first target with an update handler decides the
// state, a command without any handler is disabled, and a disabled command
// never runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/Commands.h"

namespace {

struct TestRoute : plat::CommandRouter {
  std::vector<plat::CommandTarget*> targets;
  std::vector<plat::CommandTarget*> Route() const override { return targets; }
};

TEST(CommandRouting, StateAndHandlerFollowTheRoute) {
  plat::CommandTarget view, doc, frame, app;
  std::vector<std::string> ran;
  view.OnCommand(1, [&] { ran.push_back("view 1"); });
  doc.OnCommand(1, [&] { ran.push_back("doc 1"); });
  doc.OnCommand(2, [&] { ran.push_back("doc 2"); });
  doc.OnCommandUpdate(2, [](plat::CommandUi& ui) { ui.Enable(false); });
  frame.OnCommand(3, [&] { ran.push_back("frame 3"); });
  frame.OnCommandUpdate(3, [](plat::CommandUi& ui) {
    ui.SetCheck(true);
    ui.SetText("新");
  });
  app.OnCommandUpdate(4, [](plat::CommandUi& ui) { ui.Enable(true); });  // update handler, no command handler
  app.OnCommandRange(10, 12, [&](int id) { ran.push_back("app " + std::to_string(id)); });
  view.OnCommandUpdate(2, [](plat::CommandUi& ui) { ui.Enable(true); });  // asked before the document

  TestRoute r;
  r.targets = {&view, &doc, &frame, &app};
  struct Case {
    int id;
    bool enabled, checked;
    bool runs;
    std::string ran;
  } cases[] = {
      {1, true, false, true, "view 1"},    // the view comes first
      {2, true, false, true, "doc 2"},     // the view's update handler decides; the document runs it
      {3, true, true, true, "frame 3"},
      {4, true, false, false, ""},         // enabled by its update handler, but nothing runs
      {11, true, false, true, "app 11"},   // ranges
      {99, false, false, false, ""},       // no handler anywhere: disabled
  };
  for (const auto& c : cases) {
    ran.clear();
    const plat::CommandUi ui = r.Query(c.id);
    EXPECT_EQ(ui.enabled, c.enabled) << c.id;
    EXPECT_EQ(ui.checked, c.checked) << c.id;
    EXPECT_EQ(r.Execute(c.id), c.runs) << c.id;
    EXPECT_EQ(ran.empty() ? "" : ran.front(), c.ran) << c.id;
  }
  EXPECT_EQ(r.Query(3).text.value_or(""), "新");

  // Without the view the document's own update handler disables command 2, which then never runs.
  r.targets = {&doc, &frame, &app};
  ran.clear();
  EXPECT_FALSE(r.Query(2).enabled);
  EXPECT_FALSE(r.Execute(2));
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ((r.Execute(1), ran.back()), "doc 1");
}

}  // namespace

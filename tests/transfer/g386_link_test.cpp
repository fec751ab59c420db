// The link against the simulated instrument over a pseudo-terminal: list,
// fetches, delete, faults on the line, resends and failures.
#include "G386LinkRig.h"


namespace {

using tolv::kMsgComponentData;
using tolv::kMsgComponentList;
using tolv::kMsgDeleteProgress;
using tolv::kMsgProgress;
using tolv::kMsgSendFailed;
using tolv::kMsgLangMessage;
using tolv::kMsgTransferDone;

// A list entry takes 16 bytes, so 70 entries make 1120 and need a second 1024-byte block. That is
// why command 2 follows the list request 4 twice.
TEST(G386Link, FetchesTheComponentList) {
  std::vector<sim::SimComponent> store;
  for (int i = 0; i < 70; ++i) store.push_back(SizedComponent(10, static_cast<std::uint8_t>(i)));
  LinkRig rig(store);  // 1120 bytes of list: two blocks
  rig.RequestList();
  const plat::WindowMessage list = rig.Expect(kMsgComponentList);
  EXPECT_EQ(list.data, rig.device.ListData());
  EXPECT_EQ(list.lParam, 70 * 16);
  EXPECT_EQ(rig.link->ListCount(), 70);
  EXPECT_EQ(rig.link->PortName(), "COM7");
  EXPECT_EQ(rig.device.Commands(), (Bytes{1, 4, 2, 2}));
  EXPECT_EQ(rig.link->DeviceInfo(), rig.device.DeviceInfo());

  // Keep-alive connects only refresh the device information.
  rig.link->RequestConnect();
  rig.link->RequestConnect();
  // Four requests fetched the list and two are the keep-alives; waiting for all six puts the
  // marker's 5 behind both.
  rig.Commands(6);
  rig.link->SetChosen({0});
  rig.link->RequestAll();  // a marker: the next request after the keep-alives
  rig.Expect(kMsgTransferDone, 60s);
  const Bytes commands = rig.device.Commands();
  ASSERT_GE(commands.size(), 7u);
  // Only the first seven are compared, since the block requests that follow the 5 depend on the
  // size of the data.
  EXPECT_EQ(Bytes(commands.begin(), commands.begin() + 7), (Bytes{1, 4, 2, 2, 1, 1, 5}));
}

// With nothing stored, the answer to 4 already settles the list: it is posted empty and no block
// is requested.
TEST(G386Link, EmptyInstrumentGivesAnEmptyList) {
  LinkRig rig({});
  rig.RequestList();
  const plat::WindowMessage list = rig.Expect(kMsgComponentList);
  EXPECT_EQ(list.lParam, 0);
  EXPECT_TRUE(list.data.empty());
  EXPECT_EQ(rig.device.Commands(), (Bytes{1, 4}));
}

TEST(G386Link, FetchesAllComponents) {
  LinkRig rig(sim::MakeSampleStore(6, 3));
  const Bytes all = rig.device.AllData();
  // Rounds up, so a last block that is only partly filled still counts: 1025 bytes give 2.
  const int blocks = static_cast<int>((all.size() + 1023) / 1024);
  ASSERT_GT(blocks, 2);
  rig.RequestList();
  rig.Expect(kMsgComponentList);
  // Drops what the list request left behind, so the counts below cover this fetch alone.
  rig.before.clear();

  rig.link->SetChosen({0, 1, 2, 3, 4, 5});
  rig.link->RequestAll();
  const plat::WindowMessage done = rig.Expect(kMsgTransferDone, 60s);
  // A fetch of everything finishes with 1 here; the fetch of chosen components in the next test
  // finishes with 0.
  EXPECT_EQ(done.lParam, 1);
  const auto data = rig.Before(kMsgComponentData);
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].data, all);
  EXPECT_EQ(data[0].lParam, static_cast<std::intptr_t>(all.size()));
  // Progress: the range first, then one position per block.
  const auto progress = rig.Before(kMsgProgress);
  ASSERT_EQ(progress.size(), static_cast<std::size_t>(blocks + 1));
  EXPECT_EQ(progress[0].wParam, static_cast<std::uintptr_t>(blocks));
  EXPECT_EQ(progress[0].lParam, 0);
  for (int k = 1; k <= blocks; ++k) {
    EXPECT_EQ(progress[k].wParam, 0u);
    EXPECT_EQ(progress[k].lParam, k);
  }
  // The sample store's list fits one block, hence a single 2 before the 5; after it comes one 2
  // for each data block.
  Bytes expected{1, 4, 2, 5};
  expected.insert(expected.end(), blocks, 2);
  EXPECT_EQ(rig.device.Commands(), expected);
}

// Fetches components 0 and 2 out of three. At 1500 and 2048 bytes both take two blocks, so each
// gives a 6 and two 2s, and a closing 8 ends the transfer. Unlike the fetch of everything, each
// component arrives in its own data message and progress counts components, not blocks.
TEST(G386Link, FetchesChosenComponentsAndEnds) {
  LinkRig rig({SizedComponent(1500, 1), SizedComponent(700, 2), SizedComponent(2048, 3)});
  rig.link->SetChosen({0, 2});
  ASSERT_TRUE(rig.link->RequestComponent(0));
  const plat::WindowMessage done = rig.Expect(kMsgTransferDone, 60s);
  EXPECT_EQ(done.lParam, 0);
  const auto data = rig.Before(kMsgComponentData);
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0].data, rig.device.ComponentData(0));
  EXPECT_EQ(data[1].data, rig.device.ComponentData(2));
  const auto progress = rig.Before(kMsgProgress);
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_EQ(progress[0].lParam, 1);
  EXPECT_EQ(progress[1].lParam, 2);

  // Waits for the seventh request, because the done message alone does not show that the 8 has
  // reached the simulator.
  EXPECT_EQ(rig.Commands(7), (Bytes{6, 2, 2, 6, 2, 2, 8}));
  // Block requests name the component and the block.
  const auto requests = rig.device.Requests();
  // Index 5 is the second block request for component 2, so the payload ends in 0, 2 for the
  // component and 0, 1 for the block, with blocks counted from zero.
  EXPECT_EQ(requests[5].payload, (Bytes{2, 0, 2, 0, 1}));
  // The instrument's answer to 8 closes the port.
  EXPECT_TRUE(PollUntil([&] { return !rig.link->IsPortOpen(); }));
  // With the port closed, whatever is still queued is checked for a second done message.
  for (const auto& m : rig.window.TakeAll()) EXPECT_NE(m.message, kMsgTransferDone);
}

// Tries the edges of the 1024-byte block: a full block needs no extra request, one byte more needs
// a second, and an empty component needs none but still posts one empty data message.
TEST(G386Link, BlockCountFollowsTheAnnouncedSize) {
  struct Case {
    std::size_t size;
    std::size_t blockRequests;
  };
  for (const Case& c : {Case{1024, 1}, Case{1025, 2}, Case{0, 0}}) {
    SCOPED_TRACE(c.size);
    LinkRig rig({SizedComponent(c.size, 9)});
    rig.link->SetChosen({0});
    rig.link->RequestAll();
    rig.Expect(kMsgTransferDone, 30s);
    const auto data = rig.Before(kMsgComponentData);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].data, rig.device.ComponentData(0));
    const Bytes commands = rig.device.Commands();
    // No list was requested on this rig, so every 2 counted here asks for component data.
    EXPECT_EQ(static_cast<std::size_t>(std::count(commands.begin(), commands.end(), 2)), c.blockRequests);
  }
}

// Both firmwares get the same single 7 and end up empty, but they report it differently: the new
// one through progress messages up to 100 with the acknowledged flag left unset, the old one
// through that flag.
TEST(G386Link, DeletesOnNewAndOldFirmware) {
  for (bool old : {false, true}) {
    SCOPED_TRACE(old ? "old firmware" : "new firmware");
    LinkRig rig(sim::MakeSampleStore(3), old);
    rig.RequestList();
    rig.Expect(kMsgComponentList);
    EXPECT_EQ(rig.link->IsOldFirmware(), old);
    rig.link->ResetDeleteAcknowledged();
    rig.link->RequestDeleteAll();
    if (!old) {
      std::vector<std::intptr_t> steps;
      while (steps.empty() || steps.back() < 100) {
        const plat::WindowMessage m = rig.Expect(kMsgDeleteProgress);
        // When Expect times out it hands back a message that was never filled in; leaving here
        // keeps the loop from waiting again and again.
        if (m.message != kMsgDeleteProgress) break;
        steps.push_back(m.lParam);
      }
      EXPECT_EQ(steps, (std::vector<std::intptr_t>{20, 40, 60, 80, 100}));
      EXPECT_FALSE(rig.link->DeleteAcknowledged());
    } else {
      EXPECT_TRUE(PollUntil([&] { return rig.link->DeleteAcknowledged(); }));
    }
    EXPECT_EQ(rig.device.ComponentCount(), 0u);
    EXPECT_EQ(rig.device.Commands(), (Bytes{1, 4, 2, 7}));
  }
}

// The delete is written once, answered or not: a second one would start the
// instrument's delete over (its progress from the start again). A silent
// instrument is no failure of the link's (the window's delete timers tell it).
TEST(G386Link, TheDeleteIsNeverWrittenAgain) {
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "no answer" : "the answer after more than the resend passes");
    LinkRig rig(sim::MakeSampleStore(3));
    rig.RequestList();
    rig.Expect(kMsgComponentList);
    if (silent) rig.device.SetFaults({.silentCommands = {7}});
    rig.device.SetDeleteSteps(1, 2300);  // after the two resend passes that would write it again
    rig.before.clear();
    rig.link->RequestDeleteAll();
    // A delete of one step reports 100 at once, about 2300 ms after the request.
    if (!silent) EXPECT_EQ(rig.Expect(kMsgDeleteProgress).lParam, 100);
    plat::WindowMessage m;
    // Waits on for a second progress message, which a repeated delete would bring. The wait also
    // gathers other messages into `before`, so the failure check below covers the same time.
    EXPECT_FALSE(rig.window.WaitFor(kMsgDeleteProgress, m, silent ? 2500ms : 1200ms, &rig.before));
    EXPECT_TRUE(rig.Before(tolv::kMsgSendFailed).empty());
    EXPECT_EQ(rig.device.Commands(), (Bytes{1, 4, 2, 7}));
    // The silent instrument never carried out the delete, so its three components remain.
    EXPECT_EQ(rig.device.ComponentCount(), silent ? 3u : 0u);
    EXPECT_TRUE(rig.link->Idle());
  }
}

TEST(G386Link, ToleratesLineFaults) {
  struct Case {
    const char* what;
    sim::G386Faults faults;
    Bytes commands;
  };
  // Four components make a 64-byte list, so an undisturbed run is 1, 4, 2. The last two faults hit
  // one reply to the named command, and exactly that command shows up twice in the expected
  // requests.
  sim::G386Faults garbage, split, badSum, lost;
  garbage.garbage = true;
  split.split = true;
  badSum.badSums = 1;
  badSum.faultCommand = 4;
  lost.dropReplies = 1;
  lost.faultCommand = 2;
  const Case cases[] = {
      {"garbage before every frame", garbage, {1, 4, 2}},
      {"every frame split across writes", split, {1, 4, 2}},
      {"a bad sum: dropped, then resent", badSum, {1, 4, 4, 2}},
      {"a lost block: resent", lost, {1, 4, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkRig rig(sim::MakeSampleStore(4));
    rig.device.SetFaults(c.faults);
    rig.RequestList();
    const plat::WindowMessage list = rig.Expect(kMsgComponentList);
    EXPECT_EQ(list.data, rig.device.ListData());
    EXPECT_EQ(rig.device.Commands(), c.commands);
  }
}

// The connect is answered and only 4 meets silence. It is written five times in all, the first
// send included, and then the failure message carries the command number in wParam.
TEST(G386Link, FiveUnansweredSendsFail) {
  LinkRig rig(sim::MakeSampleStore(2));
  sim::G386Faults f;
  f.silentCommands = {4};
  rig.device.SetFaults(f);
  rig.RequestList();
  const plat::WindowMessage failed = rig.Expect(kMsgSendFailed, 30s);
  EXPECT_EQ(failed.wParam, 4u);
  EXPECT_EQ(rig.device.Commands(), (Bytes{1, 4, 4, 4, 4, 4}));
  EXPECT_TRUE(rig.Before(kMsgComponentList).empty());
}

// The connect of a component list is written once; a reply lost or damaged on the line ends
// it after the reply wait as an unanswered request, and the next list request goes through.
TEST(G386Link, AConnectWithoutItsReplyEndsAsUnanswered) {
  // No faultCommand is given, so the single fault falls on the first reply, the one to the
  // connect.
  for (const sim::G386Faults& faults : {sim::G386Faults{.dropReplies = 1}, sim::G386Faults{.badSums = 1}}) {
    SCOPED_TRACE(faults.dropReplies ? "the reply lost" : "a wrong sum");
    LinkRig rig(sim::MakeSampleStore(2));
    rig.device.SetFaults(faults);
    rig.RequestList();
    EXPECT_EQ(rig.Expect(kMsgSendFailed).wParam, g386::kCmdConnect);
    EXPECT_EQ(rig.device.Commands(), Bytes{1});
    EXPECT_TRUE(rig.Before(kMsgComponentList).empty());
    EXPECT_TRUE(PollUntil([&] { return rig.link->Idle(); }));
    EXPECT_EQ(rig.device.Commands(), Bytes{1});  // written once
    // The fault is used up by now, so this connect is answered and the list follows; the leading 1
    // in the requests is the failed attempt.
    rig.RequestList();
    rig.Expect(kMsgComponentList);
    EXPECT_EQ(rig.device.Commands(), (Bytes{1, 1, 4, 2}));
  }
  // the keep-alive connects after a list wait for nothing
  LinkRig rig(sim::MakeSampleStore(1));
  rig.RequestList();
  rig.Expect(kMsgComponentList);
  rig.device.SetFaults({.silent = true});
  rig.before.clear();
  rig.link->RequestConnect();
  // The list took 1, 4, 2, so the fourth request is the keep-alive; the wait for a failure starts
  // only once the simulator has it.
  rig.Commands(4);
  plat::WindowMessage m;
  EXPECT_FALSE(rig.window.WaitFor(kMsgSendFailed, m, 2500ms, &rig.before));
  EXPECT_TRUE(PollUntil([&] { return rig.link->Idle(); }));
}

TEST(G386Link, InstrumentStates) {
  {
    SCOPED_TRACE("measuring screen");
    LinkRig rig(sim::MakeSampleStore(1));
    sim::G386Faults f;
    f.measuringScreen = true;
    rig.device.SetFaults(f);
    rig.RequestList();
    rig.Expect(tolv::kMsgMeasuringScreen);
  }
  {
    SCOPED_TRACE("busy status: connect again");
    LinkRig rig(sim::MakeSampleStore(1));
    sim::G386Faults f;
    f.statusReplies = 1;
    f.statusValue = 2;
    rig.device.SetFaults(f);
    rig.RequestList();
    rig.Expect(kMsgComponentList);
    // The one busy reply costs a second connect, after which the list runs as usual.
    EXPECT_EQ(rig.device.Commands(), (Bytes{1, 1, 4, 2}));
  }
  {
    SCOPED_TRACE("firmware-receive mode: frames no longer parsed");
    LinkRig rig(sim::MakeSampleStore(1));
    sim::G386Faults f;
    f.statusReplies = 1;
    f.statusValue = 4;
    rig.device.SetFaults(f);
    rig.RequestList();
    // Status 4 puts the link in state 2 and turns framing off; the rig's RequestList turns it on
    // again, while a bare RequestConnect does not.
    EXPECT_TRUE(PollUntil([&] { return rig.link->LinkState() == 2; }));
    EXPECT_EQ(rig.link->Framed(), 0);
    rig.link->RequestConnect();  // answered, but not parsed
    rig.Commands(2);
    // The answer read and passed by, and nothing written after it.
    ASSERT_TRUE(PollUntil([&] {
      // Equal byte counts show the answer was read in full. The line is asked twice, before and
      // after the link, so that a write slipping in between the checks does not go unnoticed.
      return rig.line.Idle() && rig.link->BytesRead() == rig.line.BytesWritten() && rig.link->Idle() && rig.line.Idle();
    }));
    EXPECT_EQ(rig.device.Commands(), (Bytes{1, 1}));
    // The next list request parses frames again.
    rig.RequestList();
    rig.Expect(kMsgComponentList);
    EXPECT_EQ(rig.link->LinkState(), 0);
  }
}

// Each case ends in message 25 with the port closed. Only an unreadable port list adds a text of
// its own; a list without a usable bridge does not.
TEST(G386Link, NoBridgePort) {
  struct Case {
    const char* what;
    const char* variable;
    bool listFails;
  };
  const Case cases[] = {
      {"the port list cannot be read", nullptr, true},
      {"only a port of another maker", "3=/dev/null", false},
      {"the bridge's device is missing", "4=/nonexistent/tty,10C4:EA60", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keeps serial devices of the machine running the test out of the result.
    plat::SetSysfsRoot("/nonexistent/sysfs");
    // The environment belongs to the whole process, so each case sets or clears the variable
    // itself and does not inherit the previous one's ports.
    if (c.variable) setenv(plat::kSerialPortsVariable, c.variable, 1);
    else unsetenv(plat::kSerialPortsVariable);
    plat::MessageQueueWindow window;
    g386::G386Link link(&window);
    link.Start();
    // Selects the language of the text compared below, kPortListFailedEn.
    link.SetLanguage(1);
    link.RequestConnect();
    plat::WindowMessage m;
    std::vector<plat::WindowMessage> before;
    ASSERT_TRUE(window.WaitFor(kMsgLangMessage, m, 10s, &before));
    EXPECT_EQ(m.wParam, 25u);
    EXPECT_FALSE(link.IsPortOpen());
    link.Shutdown();
    std::vector<std::string> texts;  // posted ahead of MSG_25
    for (const plat::WindowMessage& b : before)
      if (b.message == tolv::kMsgShowText) texts.emplace_back(b.data.begin(), b.data.end());
    const std::vector<std::string> expected =
        c.listFails ? std::vector<std::string>{g386::G386Link::kPortListFailedEn} : std::vector<std::string>{};
    EXPECT_EQ(texts, expected);
  }
}

}  // namespace

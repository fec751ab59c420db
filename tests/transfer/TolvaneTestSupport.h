// What the tests of Tolvane's window share: the application object, and the
// step for a modal dialog that the window closes itself.
#pragma once
#include <QApplication>
#include <gtest/gtest.h>

#include "../platform_ui/QtWait.h"
#include "ScriptedPrompts.h"
#include "ui/Dialog.h"
#include "ui/Prompts.h"

// The test program's application (QtTestEnv.cpp makes it before the tests
// and deletes it after them, while Qt's own objects are still there).
inline QApplication& App() { return *static_cast<QApplication*>(QCoreApplication::instance()); }

// A modal dialog step that lets the window's messages run until the window closes the dialog.
inline plat::ScriptedPrompts::DialogStep UntilClosed() {
  return [](plat::Dialog& d) { EXPECT_TRUE(WaitUntil([&] { return d.IsEnded(); }, 20000)) << d.DialogId(); };
}

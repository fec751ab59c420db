// Steps for the modal dialogs that a window under test runs through the
// scripted prompt service.
#pragma once
#include <functional>

#include "QtWait.h"
#include "ScriptedPrompts.h"
#include "ui/Dialog.h"
#include "ui/Prompts.h"

// A step that lets the window's messages run until the window ends the
// dialog; `watch` looks at the dialog on every turn.
inline plat::ScriptedPrompts::DialogStep UntilEnded(std::function<void(plat::Dialog&)> watch = {}) {
  return [watch](plat::Dialog& d) {
    const bool ended = WaitUntil([&] {
      if (watch) watch(d);
      return d.IsEnded();
    });
    if (!ended) ADD_FAILURE() << "dialog " << d.DialogId() << " was not ended";
  };
}

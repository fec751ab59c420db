/*
 * Stores handlers by command number and finds the one to run. Each CommandTarget looks at its
 * single numbers before its ranges, and CommandRouter walks the targets in route order. Execute
 * goes through Query first, so an update handler that disables a command also stops it from
 * running.
 */
#include "ui/Commands.h"

namespace plat {

// A later registration for the same number replaces the earlier one; ranges add up and the first
// that covers the number wins.
void CommandTarget::OnCommand(int id, Handler h) { commands_[id] = std::move(h); }

void CommandTarget::OnCommandRange(int first, int last, RangeHandler h) {
  ranges_.push_back({first, last, std::move(h)});
}

void CommandTarget::OnCommandUpdate(int id, UpdateHandler h) { updates_[id] = std::move(h); }

void CommandTarget::OnCommandUpdateRange(int first, int last, UpdateHandler h) {
  updateRanges_.push_back({first, last, std::move(h)});
}

bool CommandTarget::HasCommandHandler(int id) const {
  if (commands_.count(id)) return true;
  for (const auto& r : ranges_)
    if (id >= r.first && id <= r.last) return true;
  return false;
}

bool CommandTarget::HasUpdateHandler(int id) const {
  if (updates_.count(id)) return true;
  for (const auto& r : updateRanges_)
    if (id >= r.first && id <= r.last) return true;
  return false;
}

bool CommandTarget::RunCommand(int id) {
  if (auto it = commands_.find(id); it != commands_.end()) {
    auto h = it->second;  // the handler may replace itself
    h();
    return true;
  }
  for (const auto& r : ranges_)
    if (id >= r.first && id <= r.last) {
      // The copy survives if the handler registers a range and ranges_ reallocates.
      auto h = r.handler;
      h(id);
      return true;
    }
  return false;
}

bool CommandTarget::RunUpdate(CommandUi& ui) {
  if (auto it = updates_.find(ui.id); it != updates_.end()) {
    it->second(ui);
    return true;
  }
  for (const auto& r : updateRanges_)
    if (ui.id >= r.first && ui.id <= r.last) {
      r.handler(ui);
      return true;
    }
  return false;
}

CommandUi CommandRouter::Query(int id) const {
  CommandUi ui;
  ui.id = id;
  const auto route = Route();
  for (CommandTarget* t : route)
    if (t && t->HasUpdateHandler(id)) {
      t->RunUpdate(ui);
      return ui;
    }
  // No target has an update handler, so the command starts disabled and one command handler
  // anywhere on the route enables it.
  ui.enabled = false;
  for (CommandTarget* t : route)
    if (t && t->HasCommandHandler(id)) {
      ui.enabled = true;
      break;
    }
  return ui;
}

bool CommandRouter::Execute(int id) {
  if (!Query(id).enabled) return false;
  for (CommandTarget* t : Route())
    if (t && t->HasCommandHandler(id)) return t->RunCommand(id);
  return false;
}

}  // namespace plat

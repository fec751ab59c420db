// The suite's icons: one drawn set in a single style (SVG files compiled into
// each program as the resources ":/icons/<name>.svg", see suite_icons() in
// CMake), and the desktop theme's standard icon in place of a drawn one where
// the theme has one that fits (new, open, save, print, print preview, help).
#pragma once
#include <QIcon>
#include <string>

namespace plat {

// The icon `name` ("file-new", "calc-single" ...): the theme's icon where one
// fits, else the drawn one; a null icon when neither is there.
QIcon SuiteIcon(const std::string& name);

// The icon with a checked state of its own (a highlighted plate under the
// picture), so that a checked toolbar command shows its state at a glance.
QIcon WithCheckedState(const QIcon& icon);

}  // namespace plat

// The tip beside an edit that says why a key or a paste was not taken, or not
// taken whole. Qt's own tool tip is hidden by the release of the very key
// that showed it, so this tip is a window of its own: it stays a few seconds,
// until the next tip takes its place or its window closes.
#pragma once
#include <QString>

class QWidget;

namespace plat {

// Shows `text` just below `edit`.
void ShowEditTip(QWidget* edit, const QString& text);
// The text of the tip on show; empty when none is shown.
QString EditTipText();
void HideEditTip();

}  // namespace plat

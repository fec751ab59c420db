#include "SummaryDlg.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "Resource.h"

namespace {

// The height a read-only text area needs to show `text` whole at `width` px:
// its lines laid out as the area lays them out (wrapped, leading included),
// the document's margins, and the pixel the area keeps below its last line.
int TextAreaHeight(const QPlainTextEdit& area, const QString& text, int width) {
  const int margin = static_cast<int>(area.document()->documentMargin());
  const int frame = area.frameWidth();
  const qreal lineWidth = std::max(1, width - 2 * frame - 2 * margin);
  QTextOption option;
  option.setWrapMode(area.wordWrapMode());
  qreal height = 0;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, area.font());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLeadingIncluded(true);
      line.setLineWidth(lineWidth);
      height += line.height() + std::min<qreal>(0, std::ceil(line.leading()));
    }
    layout.endLayout();
  }
  return static_cast<int>(std::ceil(height)) + 2 * margin + 1 + 2 * frame;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

CSummaryDlg::CSummaryDlg(std::string summary, const std::vector<std::string>& failures, QWidget* parent)
    : plat::Dialog(SindleSummaryTemplate(), parent), summary_(std::move(summary)), failures_(JoinLines(failures)) {}

bool CSummaryDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  SetItemText(sid::SummaryText, summary_);
  SetItemText(sid::SummaryFailures, failures_);
  FitToScreen();
  SetFocusItem(plat::kIdOk);
  return true;
}

void CSummaryDlg::FitToScreen() {
  // The room: the usable part of the owner's screen, less the frame that the
  // window manager puts round a window (as round the owner).
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  QScreen* screen = owner ? owner->screen() : this->screen();
  QSize room = screen->availableGeometry().size();
  if (owner && owner->isVisible()) room -= owner->frameGeometry().size() - owner->geometry().size();

  auto* text = ItemAs<QLabel>(sid::SummaryText);
  auto* failures = ItemAs<QPlainTextEdit>(sid::SummaryFailures);
  QWidget* ok = Item(plat::kIdOk);

  // Narrower only on a screen narrower than the box.
  const int dx = std::min(0, room.width() - width());
  const int textWidth = text->width() + dx;
  const int areaWidth = failures->width() + dx;
  // The summary line as tall as it wraps; the failures as tall as they are,
  // as far as the room allows and never below three lines.
  const int textDy = std::max(0, text->heightForWidth(textWidth) - text->height());
  const int wanted = TextAreaHeight(*failures, failures->toPlainText(), areaWidth);
  const int least = std::min(failures->height(), 3 * failures->fontMetrics().lineSpacing() + 2 * failures->frameWidth());
  const int spare = room.height() - height() - textDy;
  const int areaHeight = std::max(least, std::min(std::max(wanted, failures->height()), failures->height() + spare));
  const int areaDy = areaHeight - failures->height();

  text->resize(textWidth, text->height() + textDy);
  failures->setGeometry(failures->x(), failures->y() + textDy, areaWidth, areaHeight);
  ok->move(ok->x() + dx / 2, ok->y() + textDy + areaDy);
  setFixedSize(width() + dx, height() + textDy + areaDy);
}

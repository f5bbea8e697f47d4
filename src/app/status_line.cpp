/*
 * Lays out a read-only line box across the whole place and, hidden at its right end, a warning
 * icon and a label for a refusal. ShowRefusal shows both and shrinks the box so its text stays
 * left of them; ClearRefusal hides them and gives the box the whole place again.
 */
#include "app/status_line.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include "app/widget_parts.h"
#include "app/window_style.h"

namespace app {

namespace {

constexpr QColor MidGrey(128, 128, 128);
// The refusal's share of the line: room for a limits file's name and its reason.
constexpr int RefusalWidth = 400;
constexpr int WarningIconSize = 16;
constexpr int Gap = 4;

}  // namespace

StatusLine::StatusLine(QWidget* parent, const QRect& place)
    : QObject(parent),
      place_(place),
      box_(Named(ReadOnlyBox(parent, place), QStringLiteral("statusLine"))),
      mark_(Named(new QLabel(parent), QStringLiteral("limitsWarning"))),
      refusal_(Named(Label(parent, {}), QStringLiteral("limitsRefusal"))) {
  box_->setFrame(false);
  SetColours(box_, WindowGrey, MidGrey);
  // The refusal's area is the rightmost RefusalWidth pixels of the place: for a place from x 0 to
  // 999 it spans 600 to 999.
  const QRect right(place.right() - RefusalWidth + 1, place.top(), RefusalWidth, place.height());
  mark_->setGeometry(right.left(), right.top() + (right.height() - WarningIconSize) / 2,
                     WarningIconSize, WarningIconSize);
  mark_->setPixmap(
      QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(WarningIconSize));
  // The text starts after the icon and the gap, at x 620 in that example.
  refusal_->setGeometry(right.adjusted(WarningIconSize + Gap, 0, 0, 0));
  mark_->hide();
  refusal_->hide();
}

void StatusLine::Show(const QString& text) { ShowFromStart(box_, text); }

void StatusLine::ShowRefusal(const QString& refusal) {
  const QString firstLine = refusal.section(QLatin1Char('\n'), 0, 0);
  refusal_->setText(
      refusal_->fontMetrics().elidedText(firstLine, Qt::ElideRight, refusal_->width()));
  for (QWidget* part : {static_cast<QWidget*>(mark_), static_cast<QWidget*>(refusal_)}) {
    part->setToolTip(refusal);
    part->show();
  }
  // The box ends Gap pixels before the icon, so its text never runs under the mark.
  box_->setGeometry(place_.adjusted(0, 0, -RefusalWidth - Gap, 0));
}

void StatusLine::ClearRefusal() {
  mark_->hide();
  refusal_->hide();
  box_->setGeometry(place_);
}

}  // namespace app

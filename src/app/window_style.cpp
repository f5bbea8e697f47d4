#include "app/window_style.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStringList>
#include <QStyleOption>
#include <algorithm>

namespace app {

namespace {

// The desktop's style in everything but the frame of a group box.
class PlainGroupFrameStyle : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameGroupBox) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    // The frame starts below the caption, as the desktop style places it.
    const int captionHeight = std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                       option->fontMetrics.height());
    const QRectF frame = QRectF(option->rect).adjusted(0.5, captionHeight + 3.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(option->palette.color(QPalette::Window).darker(130));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(frame, 2, 2);
    painter->restore();
  }
};

}  // namespace

QFont SansFont(double points, bool bold) {
  QFont font;
  font.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QFont FixedPitchFont() {
  QFont font;
  font.setFamilies({"Liberation Mono", "Courier New", "DejaVu Sans Mono"});
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSizeF(8.25);
  return font;
}

QFont CondensedFont() {
  QFont font;
  font.setFamilies({"Liberation Sans Narrow", "Arial Narrow", "DejaVu Sans Condensed"});
  font.setStyleHint(QFont::SansSerif);
  font.setStretch(QFont::Condensed);
  font.setPointSizeF(8.25);
  // Said outright: a weight left unset is taken from the bold group caption the box sits in.
  font.setWeight(QFont::Normal);
  return font;
}

QColor LevelColour(core::LimitLevel level) {
  switch (level) {
    case core::LimitLevel::Green:
      return {0, 128, 0};
    case core::LimitLevel::Amber:
      return {200, 120, 0};
    case core::LimitLevel::Red:
      return {210, 0, 0};
  }
  return Qt::black;
}

void DrawPlainFrame(QGroupBox* group) {
  // One style for every group of the program, living as long as the application.
  static QPointer<PlainGroupFrameStyle> style;
  if (!style) {
    style = new PlainGroupFrameStyle;
    style->setParent(qApp);
  }
  group->setStyle(style);
}

QString FitWords(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text.trimmed()) <= width) return text;
  const QString ellipsis = QStringLiteral("\u2026");
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (qsizetype count = words.size() - 1; count > 1; --count) {
    const QString shorter = words.first(count).join(QLatin1Char(' ')) + ellipsis;
    if (metrics.horizontalAdvance(shorter) <= width) return shorter;
  }
  return words.value(0) + ellipsis;
}

void ShowFromStart(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
  box->setCursorPosition(0);
  box->setToolTip(text);
}

}  // namespace app

#include "app/window_style.h"

#include <QApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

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
      return {160, 90, 0};  // a dark amber: a light one reads badly on the yellow highlight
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

int TextRoom(const QLineEdit& box) {
  QStyleOptionFrame option;
  option.initFrom(&box);
  option.lineWidth =
      box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
  const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
  // QLineEdit keeps this many pixels free on either side of its text, and scrolls a text that
  // leaves no pixel beside the cursor after it.
  constexpr int InnerMargin = 2;
  const int cursor = box.style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, &box);
  const QMargins margins = box.textMargins();
  return contents.width() - margins.left() - margins.right() - 2 * InnerMargin - 1 - cursor;
}

QFont NarrowedToFit(const QFont& font, const QStringList& texts, int width) {
  // In whole pixels, rounded up: a squeezed face has widths between them.
  const auto widest = [&texts](const QFont& face) {
    const QFontMetricsF metrics(face);
    qreal most = 0;
    for (const QString& text : texts) most = std::max(most, metrics.horizontalAdvance(text));
    return static_cast<int>(std::ceil(most));
  };
  if (widest(font) <= width) return font;
  // Qt draws a face narrower than it is made by squeezing its glyphs across. The widths are
  // measured rather than worked out: asking for another width may bring another face of the
  // family (DejaVu Sans Condensed for DejaVu Sans).
  constexpr int LeastPercent = 80;
  constexpr int PercentStep = 2;
  const int ownStretch = font.stretch() > 0 ? font.stretch() : int{QFont::Unstretched};
  QFont narrower = font;
  for (int percent = 100 - PercentStep; percent >= LeastPercent; percent -= PercentStep) {
    narrower.setStretch(ownStretch * percent / 100);
    if (widest(narrower) <= width) return narrower;
  }
  return narrower;
}

void FitLabelText(QLabel* label, const QString& text, int width) {
  const QString whole = text.trimmed();
  const QFont font = NarrowedToFit(label->font(), {whole}, width);
  label->setFont(font);
  const QString shown = QFontMetrics(font).elidedText(whole, Qt::ElideRight, width);
  label->setText(shown);
  label->setToolTip(shown == whole ? QString() : whole);
}

namespace {

// Shows a focus frame around the widget it watches while that widget has the focus.
class FocusMarker : public QObject {
 public:
  explicit FocusMarker(QWidget* widget) : QObject(widget), frame_(new QFocusFrame(widget)) {
    QPalette palette = frame_->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
    frame_->setPalette(palette);
    frame_->hide();
    widget->installEventFilter(this);
  }
  ~FocusMarker() override {
    if (frame_) frame_->setWidget(nullptr);
  }
  FocusMarker(const FocusMarker&) = delete;
  FocusMarker& operator=(const FocusMarker&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      frame_->setWidget(static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::FocusOut) {
      frame_->setWidget(nullptr);  // which hides it
    }
    return false;
  }

 private:
  QPointer<QFocusFrame> frame_;  // a child of the widget's parent once it is shown
};

}  // namespace

void ShowFocusMark(QWidget* widget) { new FocusMarker(widget); }

namespace {

// The desktop style, but mnemonics underlined only while Alt is held: it watches the keys of the
// whole program, since they go to whichever control has the focus, and repaints the menus when
// Alt goes down or up.
class AltMnemonicsStyle : public QProxyStyle {
 public:
  explicit AltMnemonicsStyle(QMenuBar* menuBar) : menuBar_(menuBar) {
    setParent(menuBar);
    qApp->installEventFilter(this);
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_UnderlineShortcut) return altHeld_ ? 1 : 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    bool held = altHeld_;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // The event of the Alt key itself may or may not count Alt among its modifiers.
      held = key->key() == Qt::Key_Alt ? event->type() == QEvent::KeyPress
                                       : key->modifiers().testFlag(Qt::AltModifier);
    } else if (event->type() == QEvent::ApplicationDeactivate) {
      held = false;  // its release goes to another program
    }
    if (held != altHeld_ && menuBar_) {
      altHeld_ = held;
      menuBar_->update();
      for (QMenu* menu : menuBar_->findChildren<QMenu*>()) menu->update();
    }
    return QProxyStyle::eventFilter(watched, event);
  }

 private:
  QPointer<QMenuBar> menuBar_;
  bool altHeld_ = false;
};

}  // namespace

void UnderlineMnemonicsWhileAltIsHeld(QMenuBar* menuBar) {
  auto* style = new AltMnemonicsStyle(menuBar);
  menuBar->setStyle(style);
  for (QMenu* menu : menuBar->findChildren<QMenu*>()) menu->setStyle(style);
}

void ShowFromStart(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
  box->setCursorPosition(0);
  box->setToolTip(text);
}

}  // namespace app

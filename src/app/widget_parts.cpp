/*
 * Builds plain widgets at fixed geometries and sets their palette colours, with StyleGroup
 * combining geometry, the plain frame, a bold 8.25-point font and grey colours for a group box.
 */
#include "app/widget_parts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "app/window_style.h"

namespace app {

namespace {

constexpr QColor DarkGrey(64, 64, 64);

}  // namespace

void SetColours(QWidget* widget, const QColor& background, const QColor& text) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, background);
  // Base is set as well as Window because line boxes paint their field in Base; autofill makes the
  // widget paint its background at all.
  palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

QLabel* Label(QWidget* parent, const QRect& geometry, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(geometry);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  return label;
}

QLineEdit* ReadOnlyBox(QWidget* parent, const QRect& geometry) {
  auto* box = new QLineEdit(parent);
  box->setGeometry(geometry);
  box->setReadOnly(true);
  return box;
}

void StyleGroup(QGroupBox* group, const QRect& geometry) {
  group->setGeometry(geometry);
  DrawPlainFrame(group);
  group->setFont(SansFont(8.25, true));
  SetColours(group, WindowGrey, DarkGrey);
}

}  // namespace app

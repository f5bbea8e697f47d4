#pragma once

// The small builders the window's controls are made with: named widgets at fixed pixel places, in
// the window's colours.

#include <QColor>
#include <QRect>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace app {

inline constexpr QColor White(255, 255, 255);

// Gives `widget` the objectName tests and styles find it by; returns it.
template <typename Widget>
Widget* Named(Widget* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// Paints `widget` in `background` with `text` as its text colour.
void SetColours(QWidget* widget, const QColor& background, const QColor& text);

// A label at `geometry` that draws no background of its own: it shows the grey of the window or
// group behind it.
QLabel* Label(QWidget* parent, const QRect& geometry, const QString& text = {});

// A read-only one-line box at `geometry`.
QLineEdit* ReadOnlyBox(QWidget* parent, const QRect& geometry);

// A captioned group at `geometry` in the window's grey, with its plain frame and bold caption.
void StyleGroup(QGroupBox* group, const QRect& geometry);

}  // namespace app

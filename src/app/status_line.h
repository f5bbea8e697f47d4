#pragma once

// The status line at the foot of the window: the last thing a load, the following of a log or a
// command has to say, and, at its right, a refusal that stands until it is mended (a limits file
// that was not used): a warning mark and the refusal's start, the whole text as their tooltip.

#include <QObject>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace app {

class StatusLine : public QObject {
  Q_OBJECT

 public:
  // Builds the line ("statusLine") at `place` on `parent`, with the refusal's mark
  // ("limitsWarning") and text ("limitsRefusal") hidden at its right end.
  StatusLine(QWidget* parent, const QRect& place);

  QLineEdit* Box() const { return box_; }

  // Shows `text` from its start, the whole as the tooltip.
  void Show(const QString& text);

  // Shows `refusal` at the right until ClearRefusal: its first line from its start as far as it
  // fits, and the whole text as the tooltip; the line's own texts keep the room left of it.
  void ShowRefusal(const QString& refusal);
  void ClearRefusal();

 private:
  QRect place_;
  QLineEdit* box_;
  QLabel* mark_;
  QLabel* refusal_;
};

}  // namespace app

#pragma once

// Form2, the Info window: title, credit and name lines, the version, a picture of the
// spacecraft, the homepage and mail links and two texts about the mission.

#include <QWidget>

class QLabel;

namespace app {

// The texts the Info window shows; each link label shows exactly what its click hands on.
inline constexpr char HomepageLink[] = "https://vantix.example.org/";
inline constexpr char MailAddress[] = "telemetry@vantix.example.org";

// Hands `link`, without blanks at either end, to the desktop to open.
void OpenLink(const QString& link);
// Hands "mailto:" and `address`, exactly as given, to the desktop to start a mail.
void OpenMailTo(const QString& address);

class Form2 : public QWidget {
  Q_OBJECT

 public:
  // A window of its own (no owner), deleted when closed, so each opening loads it afresh.
  Form2();

  QLabel* Label1 = nullptr;  // title
  QLabel* Label2 = nullptr;  // version text
  QLabel* Label3 = nullptr;  // credit line
  QLabel* Label4 = nullptr;  // homepage link
  QLabel* Label5 = nullptr;  // mail link
  QLabel* Label8 = nullptr;  // name line
  QLabel* Image1 = nullptr;  // the spacecraft

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The 280 x 210 picture of the spacecraft, drawn in code.
QPixmap SpacecraftPicture();

}  // namespace app

#pragma once

// The Info window: title, credit and name lines, the version, a picture of the spacecraft, the
// homepage and mail links and two texts about the mission.

#include <QWidget>

class QLabel;

namespace app {

// The mail address the Info window shows (the homepage is core::HomepageUrl); each link label
// shows exactly what its click hands on.
inline constexpr char MailAddress[] = "telemetry@vantix.example.org";

// Hands `link`, without blanks at either end, to the desktop to open.
void OpenLink(const QString& link);
// Hands "mailto:" and `address`, exactly as given, to the desktop to start a mail.
void OpenMailTo(const QString& address);

// Its labels have objectNames for tests: "versionLabel", "homepageLink", "mailLink" and
// "spacecraftPicture".
class InfoWindow : public QWidget {
  Q_OBJECT

 public:
  // A window of its own (no owner), deleted when closed, so each opening loads it afresh.
  InfoWindow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Esc closes the window, as it closes a dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* homepageLink_ = nullptr;
  QLabel* mailLink_ = nullptr;
};

// The 280 x 210 picture of the spacecraft, drawn in code.
QPixmap SpacecraftPicture();

}  // namespace app

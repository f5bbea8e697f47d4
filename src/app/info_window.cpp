/*
 * Builds the Info window from labels at fixed positions plus a picture drawn in code, and hands
 * clicked links to the desktop. The window filters mouse releases on its two link labels; OpenLink
 * and OpenMailTo pass a URL to TheDesktop(). SpacecraftPicture paints a 280 by 210 pixmap, which a
 * framed label shows. The window deletes itself when closed, and a bare Esc closes it.
 */
#include "app/info_window.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>

#include "app/desktop.h"
#include "app/window_style.h"
#include "core/version.h"

namespace app {

namespace {

// Each label is placed at absolute pixel coordinates; with word wrap, text wider than the label
// flows onto more lines within the given height.
QLabel* WrappedLabel(QWidget* parent, const QRect& geometry, const QString& text,
                     const QString& name = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// A link is one unbroken line; the label grows to show it whole, short of the picture at x 280.
QLabel* LinkLabel(QWidget* parent, const QRect& geometry, const QString& text,
                  const QString& name) {
  QLabel* label = WrappedLabel(parent, geometry, text, name);
  label->setWordWrap(false);
  QFont underlined = SansFont();
  underlined.setUnderline(true);
  label->setFont(underlined);
  // The width is the text's natural width, at least the given width and at most 200; starting from
  // x 72, the label therefore ends by x 272. std::clamp needs the given width to be no more than
  // 200, as both callers' 121 is.
  label->resize(std::clamp(label->sizeHint().width(), geometry.width(), 200), geometry.height());
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  label->setPalette(palette);
  return label;
}

}  // namespace

void OpenLink(const QString& link) {
  // Only blanks are trimmed, as a link typed with spaces around it is still the same link.
  qsizetype first = 0;
  // last is one past the end, so link[last - 1] is the final character. The two loops stop where
  // they meet, so a link of only spaces yields an empty mid.
  qsizetype last = link.size();
  while (first < last && link[first] == QLatin1Char(' ')) ++first;
  while (last > first && link[last - 1] == QLatin1Char(' ')) --last;
  TheDesktop().OpenUrl(QUrl(link.mid(first, last - first)));
}

void OpenMailTo(const QString& address) {
  // The address is appended as given, with nothing escaped, before QUrl parses it.
  TheDesktop().OpenUrl(QUrl(QStringLiteral("mailto:") + address));
}

QPixmap SpacecraftPicture() {
  QPixmap picture(280, 210);
  // The background is filled first, and everything after is drawn over it.
  picture.fill(QColor(12, 20, 48));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // A few stars and the limb of the Earth below the orbit.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(230, 230, 255));
  for (const QPointF star : {QPointF(20, 18), QPointF(70, 40), QPointF(240, 22), QPointF(200, 60),
                             QPointF(35, 90), QPointF(260, 110), QPointF(120, 15)}) {
    painter.drawEllipse(star, 1.2, 1.2);
  }
  // The Earth's centre lies far below the picture: with radius 380 its top edge is at y 140, so
  // only a cap shows in the lower part of the 210-pixel-high picture. The gradient's radius equals
  // the circle's, so the stops from 0.93 to 1.0 form the lighter rim.
  QRadialGradient earth(QPointF(140, 520), 380);
  earth.setColorAt(0.0, QColor(40, 110, 200));
  earth.setColorAt(0.93, QColor(30, 80, 160));
  earth.setColorAt(1.0, QColor(120, 180, 255));
  painter.setBrush(earth);
  painter.drawEllipse(QPointF(140, 520), 380, 380);

  // The satellite: a cube with two solar wings and an antenna, turned a little.
  painter.translate(140, 85);
  painter.rotate(-12);
  painter.setPen(QPen(QColor(200, 200, 210), 1.5));
  painter.setBrush(QColor(40, 90, 170));
  for (int side : {-1, 1}) {
    // The left wing spans x -110 to -30 and the right wing 30 to 110; each is 80 wide, and lines
    // at 20, 40 and 60 split it into four cells.
    const QRectF wing(side < 0 ? -110 : 30, -16, 80, 32);
    painter.drawRect(wing);
    for (int cell = 1; cell < 4; ++cell) {
      const double x = wing.left() + 20.0 * cell;
      painter.drawLine(QPointF(x, wing.top()), QPointF(x, wing.bottom()));
    }
    // A strut joins the cube's edge at plus or minus 22 to its wing at plus or minus 30.
    painter.drawLine(QPointF(side * 22, 0), QPointF(side * 30, 0));
  }
  // The cube is 44 pixels wide with a darker 24-pixel square on it; the antenna rises from the
  // cube's top edge at -22 to -52, capped by a knob at -54.
  painter.setBrush(QColor(210, 170, 60));
  painter.drawRect(QRectF(-22, -22, 44, 44));
  painter.setBrush(QColor(90, 90, 100));
  painter.drawRect(QRectF(-12, -12, 24, 24));
  painter.drawLine(QPointF(0, -22), QPointF(0, -52));
  painter.setBrush(QColor(230, 230, 230));
  painter.drawEllipse(QPointF(0, -54), 3, 3);
  // The beacon going out.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(255, 210, 80), 2));
  for (int ring = 1; ring <= 3; ++ring) {
    // Angles are in sixteenths of a degree, so each arc starts at 30 degrees and sweeps 120,
    // opening upward above the knob at (0, -54); each ring's radius is 8 pixels larger than the
    // last.
    painter.drawArc(QRectF(-8.0 * ring, -54 - 8.0 * ring, 16.0 * ring, 16.0 * ring), 30 * 16,
                    120 * 16);
  }
  return picture;
}

InfoWindow::InfoWindow() {
  // With this attribute, close() also deletes the window, and the labels and the pointers to them
  // go with it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Info"));
  setWindowIcon(QIcon(QStringLiteral(":/vantix/vantix-decoder.svg")));
  resize(565, 310);
  setFont(SansFont());
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, WindowGrey);
  setPalette(palette);
  setAutoFillBackground(true);

  WrappedLabel(this, {8, 8, 273, 25}, QString::fromUtf8(core::ProgramTitle),
               QStringLiteral("title"))
      ->setFont(SansFont(12, true));
  WrappedLabel(this, {8, 40, 201, 17}, QStringLiteral("Free software for radio amateurs"),
               QStringLiteral("creditLine"));
  WrappedLabel(this, {8, 64, 49, 17}, QStringLiteral("VANTIX"), QStringLiteral("nameLine"))
      ->setFont(SansFont(8.25, true));

  auto* versionFrame = new QGroupBox(this);
  versionFrame->setGeometry(8, 88, 233, 41);
  QLabel* version =
      WrappedLabel(versionFrame, {8, 16, 217, 17}, QString(), QStringLiteral("versionLabel"));
  version->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Both values are filled in one arg call, so a version text containing "%2" is not substituted a
  // second time.
  version->setText(QStringLiteral("Version %1    (%2)")
                       .arg(QLatin1StringView(core::ShortVersionText),
                            QLatin1StringView(core::ReleaseDateText)));

  WrappedLabel(this, {8, 144, 57, 17}, QStringLiteral("Homepage:"));
  homepageLink_ = LinkLabel(this, {72, 144, 121, 17}, QString::fromUtf8(core::HomepageUrl),
                            QStringLiteral("homepageLink"));
  WrappedLabel(this, {8, 160, 41, 17}, QStringLiteral("e-mail:"));
  mailLink_ = LinkLabel(this, {72, 160, 121, 17}, QString::fromLatin1(MailAddress),
                        QStringLiteral("mailLink"));
  // The window watches both labels' events itself, because a QLabel emits no click signal.
  homepageLink_->installEventFilter(this);
  mailLink_->installEventFilter(this);

  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Plain);
  separator->setGeometry(8, 200, 233, 1);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("spacecraftPicture"));
  picture->setGeometry(280, 8, 284, 214);
  picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  picture->setAlignment(Qt::AlignCenter);
  picture->setPixmap(SpacecraftPicture());

  WrappedLabel(
      this, {8, 224, 561, 65},
      QStringLiteral("VANTIX is a small satellite that carries two payloads: an experiment "
                     "that measures how its solar cells and electronics age in orbit, and a "
                     "science instrument whose health and data counters are sent down in "
                     "every fourth beacon frame."));
  WrappedLabel(this, {8, 288, 513, 17},
               QStringLiteral("Its telemetry beacon can be received by any radio amateur; please "
                              "share your received-frames logs."));

  // Centres the window on its screen's available area; without a screen the window stays wherever
  // Qt places it.
  if (const QScreen* screen = this->screen()) {
    QRect area = frameGeometry();
    area.moveCenter(screen->availableGeometry().center());
    move(area.topLeft());
  }
}

bool InfoWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // A left-button release, not a press, opens the link, and the event still goes on to the base
    // filter.
    if (watched == homepageLink_) OpenLink(QString::fromUtf8(core::HomepageUrl));
    if (watched == mailLink_) OpenMailTo(QString::fromLatin1(MailAddress));
  }
  return QWidget::eventFilter(watched, event);
}

void InfoWindow::keyPressEvent(QKeyEvent* event) {
  // Esc with Shift or any other modifier goes on to the base handler instead.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace app

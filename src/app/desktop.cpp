#include "app/desktop.h"

#include <QDesktopServices>
#include <QFileDialog>

namespace app {

namespace {

QString ChooseLogFileWithDialog(QWidget* parent) {
  // "All Files" is "*" on Linux: "*.*" would hide every file without a dot in its name.
  return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                      QStringLiteral("Text Files (*.txt);;All Files (*)"));
}

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                    const QString& text) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

Desktop& TheDesktop() {
  static Desktop desktop{ChooseLogFileWithDialog, ShowMessageBox,
                         [](const QUrl& url) { QDesktopServices::openUrl(url); }};
  return desktop;
}

}  // namespace app

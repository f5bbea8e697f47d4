#pragma once

// The few places where the program hands control to the desktop and waits for a person: choosing
// a file and reading a message. Tests replace them so that nothing blocks.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

namespace app {

struct Desktop {
  // Shows the open-file dialog for a log file; returns the chosen path, or an empty text when
  // the user cancelled.
  std::function<QString(QWidget* parent)> ChooseLogFile;
  // Shows the save-file dialog titled `title`, starting at `suggestedPath`, offering `filters`
  // ("PNG image (*.png)"); a name typed without an extension gets the chosen filter's. Returns
  // the chosen path, or an empty text when the user cancelled. Writing over a file is confirmed
  // in the dialog.
  std::function<QString(QWidget* parent, const QString& title, const QString& suggestedPath,
                        const QStringList& filters)>
      ChooseSaveFile;
  // Shows a modal message box with an OK button and waits until it is closed.
  std::function<void(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                     const QString& text)>
      ShowMessage;
  // Hands a link or a "mailto:" address to the desktop, which opens it with its program. Whether
  // that worked is not looked at: a desktop without a browser simply does nothing.
  std::function<void(const QUrl& url)> OpenUrl;
};

// The desktop the program talks to: the real dialogs unless a test has replaced them.
Desktop& TheDesktop();

}  // namespace app

/*
 * Gives the program one Desktop built from Qt dialogs and QDesktopServices: choosing a log to
 * open, a path to save to, showing a message box and opening a URL. The helpers stay inside this
 * file and are reached only through TheDesktop().
 */
#include "app/desktop.h"

#include <QDesktopServices>
#include <QFileDialog>

namespace app {

namespace {

QString ChooseLogFileWithDialog(QWidget* parent) {
  // "All Files" is "*" on Linux: "*.*" would hide every file without a dot in its name.
  return QFileDialog::getOpenFileName(
      parent, QString(), QString(),
      QStringLiteral("Text Files (*.txt);;Mission Archives (*.db);;All Files (*)"));
}

// The extension of a filter such as "PNG image (*.png)": "png".
QString FilterSuffix(const QString& filter) {
  // A filter with no "*.", such as "All Files (*)", gives an empty suffix, so no extension is
  // added.
  const qsizetype star = filter.lastIndexOf(QLatin1String("*."));
  return star < 0 ? QString() : filter.mid(star + 2).chopped(filter.endsWith(')') ? 1 : 0);
}

QString ChooseSaveFileWithDialog(QWidget* parent, const QString& title,
                                 const QString& suggestedPath, const QStringList& filters) {
  QFileDialog dialog(parent, title, suggestedPath);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(FilterSuffix(filters.value(0)));
  // Keeps the default suffix in step with the filter the user picks, so a name typed without an
  // extension gets that filter's one.
  QObject::connect(
      &dialog, &QFileDialog::filterSelected, &dialog,
      [&dialog](const QString& filter) { dialog.setDefaultSuffix(FilterSuffix(filter)); });
  // Cancelling gives an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                    const QString& text) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

Desktop& TheDesktop() {
  // Built once, on the first call.
  static Desktop desktop{ChooseLogFileWithDialog, ChooseSaveFileWithDialog, ShowMessageBox,
                         [](const QUrl& url) { QDesktopServices::openUrl(url); }};
  return desktop;
}

}  // namespace app

#include "app/recent_logs_menu.h"

#include <QMenu>

#include "app/widget_parts.h"

namespace app {

RecentLogsMenu::RecentLogsMenu(QMenu* menu) : QObject(menu), menu_(menu) { Show(); }

void RecentLogsMenu::Add(const QString& path) {
  recentLogs_.Add(path);
  Show();
}

void RecentLogsMenu::Remove(const QString& path) {
  recentLogs_.Remove(path);
  Show();
}

void RecentLogsMenu::Show() {
  // An entry may be the very action being triggered: it goes once its signal has returned.
  for (QAction* entry : menu_->actions()) {
    menu_->removeAction(entry);
    entry->deleteLater();
  }
  const QStringList paths = recentLogs_.Paths();
  for (const QString& path : paths) {
    QString text = path;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));  // no accelerator in a file name
    connect(menu_->addAction(text), &QAction::triggered, this, [this, path] { emit chosen(path); });
  }
  menu_->addSeparator();
  QAction* clear =
      Named(menu_->addAction(QStringLiteral("&Clear List")), QStringLiteral("clearRecentAction"));
  connect(clear, &QAction::triggered, this, [this] {
    recentLogs_.Clear();
    Show();
  });
  menu_->setEnabled(!paths.isEmpty());
}

}  // namespace app

// Where the window finds its settings file and where its pictures go by default: beside the
// program when it runs from a folder of its own, in the user's folders when it is installed.
// Runs offscreen: the window is built with a program folder of the test's choosing.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/main_window.h"
#include "app/recent_logs.h"
#include "app/user_folders.h"
#include "app/window_style.h"
#include "test_support.h"

namespace {

// A scratch home: "program" is the program's folder, "home/.config" the user's configuration
// folder and "system" the system's. HOME and the XDG variables point there for each test.
class FolderFixture {
 public:
  FolderFixture() {
    QDir(root_.path()).mkpath(QStringLiteral("program"));
    QDir(root_.path()).mkpath(QStringLiteral("home/.config"));
    qputenv("HOME", QFile::encodeName(Path(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(QStringLiteral("home/.config"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(Path(QStringLiteral("system"))));
  }

  QString Path(const QString& relative) const { return root_.filePath(relative); }

  // Creates the file `relative`, or the folder when it ends in "/", with its parent folders.
  void Create(const QString& relative, const QByteArray& bytes = "SCREENSHOT=NO\r\n") const {
    const QString path = Path(relative);
    if (relative.endsWith(QLatin1Char('/'))) {
      QVERIFY(QDir().mkpath(path));
      return;
    }
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
  }

 private:
  QTemporaryDir root_;
};

std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

class TestUserFolders : public QObject {
  Q_OBJECT

 private slots:
  void settingsFileLookupOrder_data() {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("expected");
    const QString beside = QStringLiteral("program/conf.ini");
    const QString user = QStringLiteral("home/.config/vantix-decoder/conf.ini");
    const QString system = QStringLiteral("system/vantix-decoder/conf.ini");

    QTest::newRow("beside the program wins over the user's and the system's")
        << QStringList{beside, user, system} << beside;
    QTest::newRow("the user's when none is beside the program") << QStringList{user} << user;
    QTest::newRow("the user's before the system's") << QStringList{user, system} << user;
    QTest::newRow("the system's when the user has none") << QStringList{system} << system;
    QTest::newRow("a folder named conf.ini beside the program is no settings file")
        << QStringList{beside + QLatin1Char('/'), user} << user;
    QTest::newRow("none anywhere: where the user would create it") << QStringList{} << user;
  }

  void settingsFileLookupOrder() {
    QFETCH(QStringList, present);
    QFETCH(QString, expected);
    const FolderFixture folders;
    for (const QString& file : present) folders.Create(file);

    QCOMPARE(app::SettingsFilePath(folders.Path(QStringLiteral("program"))),
             Bytes(folders.Path(expected)));
  }

  void defaultImageFolder_data() {
    QTest::addColumn<QString>("programFolder");  // relative to the scratch folder, or absolute
    QTest::addColumn<QByteArray>("userDirs");    // the user's user-dirs.dirs, if any
    QTest::addColumn<QString>("expected");       // relative to the scratch folder

    QTest::newRow("a program folder of its own that it may write")
        << QStringLiteral("program") << QByteArray() << QStringLiteral("program/");
    QTest::newRow("a system program folder: the pictures folder, created")
        << QStringLiteral("/usr/bin") << QByteArray() << QStringLiteral("home/Pictures/");
    QTest::newRow("a program folder that is gone: the pictures folder")
        << QStringLiteral("gone") << QByteArray() << QStringLiteral("home/Pictures/");
    QTest::newRow("the pictures folder that user-dirs.dirs names")
        << QStringLiteral("/usr/bin") << QByteArray("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n")
        << QStringLiteral("home/Bilder/");
  }

  void defaultImageFolder() {
    QFETCH(QString, programFolder);
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, expected);
    const FolderFixture folders;
    if (!userDirs.isEmpty())
      folders.Create(QStringLiteral("home/.config/user-dirs.dirs"), userDirs);
    const QString program =
        QDir::isAbsolutePath(programFolder) ? programFolder : folders.Path(programFolder);

    QCOMPARE(app::DefaultImageFolder(program), Bytes(folders.Path(expected)));
    QVERIFY(QFileInfo(folders.Path(expected)).isDir());
  }

  void windowUsesTheFoldersFound_data() {
    QTest::addColumn<QString>("programFolder");     // relative to the scratch folder, or absolute
    QTest::addColumn<QByteArray>("besideProgram");  // conf.ini beside the program, if any
    QTest::addColumn<QByteArray>("userSettings");   // the user's conf.ini, if any
    QTest::addColumn<bool>("buttonShown");
    QTest::addColumn<QString>("imagePath");  // relative to the scratch folder, or absolute

    QTest::newRow("a program folder of its own: its settings win, pictures beside it")
        << QStringLiteral("program") << QByteArray("SCREENSHOT=NO\r\n")
        << QByteArray("SCREENSHOT=YES\r\n") << false << QStringLiteral("program/");
    QTest::newRow("installed: the user's settings and pictures folder")
        << QStringLiteral("/usr/bin") << QByteArray() << QByteArray("SCREENSHOT=NO\r\n") << false
        << QStringLiteral("home/Pictures/");
    QTest::newRow("installed without settings: the defaults")
        << QStringLiteral("/usr/bin") << QByteArray() << QByteArray() << true
        << QStringLiteral("home/Pictures/");
    QTest::newRow("IMAGE_PATH of the user's settings: no pictures folder made")
        << QStringLiteral("/usr/bin") << QByteArray()
        << QByteArray("IMAGE_PATH=/srv/vantix shots/\r\n") << true
        << QStringLiteral("/srv/vantix shots/");
  }

  void windowUsesTheFoldersFound() {
    QFETCH(QString, programFolder);
    QFETCH(QByteArray, besideProgram);
    QFETCH(QByteArray, userSettings);
    QFETCH(bool, buttonShown);
    QFETCH(QString, imagePath);
    const FolderFixture folders;
    if (!besideProgram.isEmpty()) folders.Create(QStringLiteral("program/conf.ini"), besideProgram);
    if (!userSettings.isEmpty()) {
      folders.Create(QStringLiteral("home/.config/vantix-decoder/conf.ini"), userSettings);
    }
    const QString program =
        QDir::isAbsolutePath(programFolder) ? programFolder : folders.Path(programFolder);

    app::MainWindow window(program);
    QCOMPARE(!window.findChild<QPushButton*>(QStringLiteral("captureButton"))->isHidden(),
             buttonShown);
    const QString expected = QDir::isAbsolutePath(imagePath) ? imagePath : folders.Path(imagePath);
    QCOMPARE(window.Paths().ImagePath, Bytes(expected));
    QCOMPARE(QFileInfo::exists(folders.Path(QStringLiteral("home/Pictures"))),
             expected == folders.Path(QStringLiteral("home/Pictures/")));
  }

  // Without LIMITS, limits.csv is looked for where the settings file is, whether or not there is
  // one: beside the program first, then in the user's folder. Solar Panel 1 reads 93.32 mA in the
  // example frame: red under the first limits, green under the second.
  void limitsFileIsLookedForWhereTheSettingsAre_data() {
    QTest::addColumn<QStringList>("files");  // "<file>=<content key>"
    QTest::addColumn<QString>("level");      // the value's colour: red, green, or none
    const QString beside = QStringLiteral("program/limits.csv");
    const QString user = QStringLiteral("home/.config/vantix-decoder/limits.csv");
    QTest::newRow("beside the program, no settings file anywhere")
        << QStringList{beside + "=red"} << "red";
    QTest::newRow("in the user's folder, no settings file anywhere")
        << QStringList{user + "=red"} << "red";
    QTest::newRow("beside the program before the user's")
        << QStringList{beside + "=red", user + "=green"} << "red";
    QTest::newRow("beside the program, the user's settings without LIMITS")
        << QStringList{beside + "=red", "home/.config/vantix-decoder/conf.ini=settings"} << "red";
    QTest::newRow("none anywhere") << QStringList{} << "none";
  }

  void limitsFileIsLookedForWhereTheSettingsAre() {
    QFETCH(QStringList, files);
    QFETCH(QString, level);
    const QMap<QString, QByteArray> contents{{"red", "Solar Panel 1 [mA],,,,10\n"},
                                             {"green", "Solar Panel 1 [mA],,,,1000\n"},
                                             {"settings", "SCREENSHOT=YES\n"}};
    const FolderFixture folders;
    for (const QString& file : files) {
      folders.Create(file.section('=', 0, 0), contents[file.section('=', 1)]);
    }
    app::MainWindow window(folders.Path(QStringLiteral("program")));
    window.findChild<QPlainTextEdit*>(QStringLiteral("pasteBox"))
        ->setPlainText(QString::fromLatin1(test_support::ExampleFrame));
    const auto* box = window.findChild<QLineEdit*>(QStringLiteral("valueBox0"));
    QCOMPARE(box->text(), QStringLiteral("93.32"));
    const QMap<QString, QColor> colours{{"red", app::LevelColour(core::LimitLevel::Red)},
                                        {"green", app::LevelColour(core::LimitLevel::Green)},
                                        {"none", QColor(Qt::black)}};
    QCOMPARE(box->palette().color(QPalette::Text), colours[level]);
  }

  // The recent logs are kept in the user's configuration folder of the program; a list where
  // earlier versions kept it (the folder "vantix") is moved over once.
  void recentLogsMoveIntoTheConfigFolderOnce_data() {
    QTest::addColumn<QStringList>("earlier");   // the earlier list; empty: no earlier file
    QTest::addColumn<QStringList>("kept");      // the list in the program's folder already
    QTest::addColumn<bool>("earlierHasMore");   // the earlier file holds another key too
    QTest::addColumn<QStringList>("expected");  // the list the window then shows

    const QStringList earlier{"/logs/b.kss", "/logs/a.kss"};
    QTest::newRow("an earlier list is moved; its file and folder go")
        << earlier << QStringList() << false << earlier;
    QTest::newRow("a list kept already stays; the earlier one goes")
        << earlier << QStringList{"/logs/c.kss"} << false << QStringList{"/logs/c.kss"};
    QTest::newRow("an earlier file with more in it loses the list only")
        << earlier << QStringList() << true << earlier;
    QTest::newRow("no earlier list") << QStringList() << QStringList() << false << QStringList();
  }

  void recentLogsMoveIntoTheConfigFolderOnce() {
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, kept);
    QFETCH(bool, earlierHasMore);
    QFETCH(QStringList, expected);
    const FolderFixture folders;
    const QString earlierFile =
        folders.Path(QStringLiteral("home/.config/vantix/vantix-decoder.conf"));
    const QString keptFile =
        folders.Path(QStringLiteral("home/.config/vantix-decoder/recent-logs.conf"));
    if (!earlier.isEmpty()) {
      QSettings file(earlierFile, QSettings::IniFormat);
      file.setValue(QStringLiteral("recentLogs"), earlier);
      if (earlierHasMore) file.setValue(QStringLiteral("windowState"), 1);
    }
    if (!kept.isEmpty()) QSettings(keptFile, QSettings::IniFormat).setValue("recentLogs", kept);

    QCOMPARE(app::RecentLogs().Paths(), expected);
    QCOMPARE(QFileInfo::exists(earlierFile), earlierHasMore);
    QCOMPARE(QFileInfo::exists(folders.Path(QStringLiteral("home/.config/vantix"))),
             earlierHasMore);
    if (earlierHasMore) {
      QCOMPARE(QSettings(earlierFile, QSettings::IniFormat).allKeys(), QStringList{"windowState"});
    }
    // Once moved, the list is the program's own: what is added stays, and nothing comes back.
    app::RecentLogs().Add(QStringLiteral("/logs/new.kss"));
    QCOMPARE(app::RecentLogs().Paths(), QStringList{"/logs/new.kss"} + expected);
    QCOMPARE(QSettings(keptFile, QSettings::IniFormat).value("recentLogs").toStringList(),
             QStringList{"/logs/new.kss"} + expected);
  }

  void readOnlyProgramFolderGivesThePicturesFolder() {
    if (::geteuid() == 0) QSKIP("every folder is writable for root");
    const FolderFixture folders;
    const QString program = folders.Path(QStringLiteral("program"));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));

    const std::string imageFolder = app::DefaultImageFolder(program);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(imageFolder, Bytes(folders.Path(QStringLiteral("home/Pictures/"))));
  }
};

QTEST_MAIN(TestUserFolders)
#include "test_user_folders.moc"

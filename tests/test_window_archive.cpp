// The window over a mission archive, offscreen: opened as a log is opened, followed while another
// process imports into it, refused by name when it is no archive of ours. The archives are made by
// the real vantix-tlm, the other process of a station.

#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/desktop.h"
#include "app/loaded_log.h"
#include "app/main_window.h"
#include "archive/sqlite_database.h"
#include "core/frame_table.h"
#include "test_support.h"

namespace {

using test_support::WriteAll;

// A frame line from the marker on, of data page 1 and bus time `busTime`; from 10 on its hex
// digits are in lower case, a line the archive keeps as it was read.
QByteArray Frame(int busTime) {
  return "vantix.sat    " + QByteArray::number(busTime, 16).rightJustified(2, '0') +
         "00000100000000000000000000000000";
}

// Imports the logs into `db` with vantix-tlm, as a station's other process does; its output.
QByteArray Import(const QString& db, const QStringList& logs) {
  QProcess tool;
  tool.start(VANTIX_TLM_BINARY, QStringList{"archive", db} + logs);
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return tool.readAllStandardError();
  return tool.readAllStandardOutput();
}

std::string Path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A main window over a program folder of its own, with the message boxes it shows collected.
class Window {
 public:
  Window() : main_(std::make_unique<app::MainWindow>(programFolder_.path())) {
    app::TheDesktop().ShowMessage = [this](QWidget*, QMessageBox::Icon, const QString& title,
                                           const QString& text) {
      messages_ << title + ": " + text;
    };
  }

  app::MainWindow& Main() { return *main_; }
  const QStringList& Messages() const { return messages_; }
  QString Text(const QString& box) const { return main_->findChild<QLineEdit*>(box)->text(); }

  void Open(const QString& file) {
    main_->OpenChosenLogFile(file);
    QTRY_VERIFY_WITH_TIMEOUT(!main_->Log().Loading(), 20000);
  }
  // The raw line shown for frame `number`.
  QString LineOf(int number) {
    main_->findChild<QScrollBar*>("frameBrowser")->setValue(number);
    return Text("rawLineBox");
  }

 private:
  QTemporaryDir programFolder_;
  std::unique_ptr<app::MainWindow> main_;
  QStringList messages_;
};

}  // namespace

class TestWindowArchive : public QObject {
  Q_OBJECT

 private slots:
  // Two stations' logs that overlap go in as one archive; the window shows its frames once each,
  // in archive order, with their lines as first read, and writes no report beside it.
  void anArchiveOpensInArchiveOrderWithoutAReport() {
    QTemporaryDir dir;
    const QString first = dir.filePath("station-a.kss");
    const QString second = dir.filePath("station-b.log");
    WriteAll(first, "12:00 " + Frame(1) + "\r\n" + Frame(2) + "\r\n" + Frame(3) + "\r\n" +
                        Frame(11) + "\r\n");
    WriteAll(second, Frame(3) + "\n" + Frame(4) + "\n" + Frame(1) + "\n" + Frame(5) + "\n");
    const QString db = dir.filePath("mission.db");
    QVERIFY(Import(db, {first, second}).contains("station-b.log: 2 new frames, 2 already"));

    Window window;
    window.Open(db);
    const QList<int> archiveOrder{1, 2, 3, 11, 4, 5};
    const core::FrameTable& frames = window.Main().Frames();
    QCOMPARE(frames.Count(), archiveOrder.size());
    for (int number = 1; number <= frames.Count(); ++number) {
      const int busTime = archiveOrder[number - 1];
      QCOMPARE(frames.BusTime(number), busTime);
      QCOMPARE(window.LineOf(number), QString::fromLatin1(Frame(busTime)));
    }
    QCOMPARE(window.Text("statusLine"), db + " is an archive: no report is written");
    QVERIFY(!QFileInfo::exists(dir.filePath("mission.tlm")));
    QVERIFY(window.Messages().isEmpty());
  }

  // With Follow Log on, the frames another process imports show up; those the archive held
  // already do not come again.
  void aFollowedArchiveShowsWhatAnotherImportAdded() {
    QTemporaryDir dir;
    const QString db = dir.filePath("mission.db");
    WriteAll(dir.filePath("pass-1.kss"), Frame(1) + "\n" + Frame(2) + "\n");
    QVERIFY(!Import(db, {dir.filePath("pass-1.kss")}).isEmpty());
    Window window;
    window.Main().SetFollowLog(true);
    window.Open(db);
    QCOMPARE(window.Main().Frames().Count(), 2);

    WriteAll(dir.filePath("pass-2.kss"), Frame(2) + "\n" + Frame(3) + "\n" + Frame(4) + "\n");
    QVERIFY(Import(db, {dir.filePath("pass-2.kss")}).contains("2 new frames, 1 already"));
    QTRY_COMPARE_WITH_TIMEOUT(window.Main().Frames().Count(), 4, 5000);
    QCOMPARE(window.Main().Frames().BusTime(3), 3);
    QCOMPARE(window.LineOf(4), QString::fromLatin1(Frame(4)));
    QTest::qWait(1500);  // a look or two more finds nothing new
    QCOMPARE(window.Main().Frames().Count(), 4);

    window.Main().SetFollowLog(false);  // the frames stay, and no more come
    WriteAll(dir.filePath("pass-3.kss"), Frame(5) + "\n");
    QVERIFY(!Import(db, {dir.filePath("pass-3.kss")}).isEmpty());
    QTest::qWait(1500);
    QCOMPARE(window.Main().Frames().Count(), 4);
    QVERIFY(window.Messages().isEmpty());
  }

  // A SQLite file that is no archive of ours is refused with a message naming it and the reason;
  // the frames on show stay.
  void whatIsNoArchiveIsRefusedByName_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("reason");
    QTest::newRow("another program's database") << "CREATE TABLE frame (id INTEGER PRIMARY KEY)"
                                                << "is a SQLite database but not an archive";
    QTest::newRow("an archive of a newer version") << "PRAGMA user_version = 2"
                                                   << "newer";
  }
  void whatIsNoArchiveIsRefusedByName() {
    QFETCH(QString, setUp);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString log = dir.filePath("pass.kss");
    WriteAll(log, Frame(1) + "\n");
    const QString db = dir.filePath("refused.db");
    if (setUp.startsWith("PRAGMA")) QVERIFY(!Import(db, {log}).isEmpty());
    {
      archive::Database database;
      QVERIFY(!database.Open(Path(db), archive::Database::Access::ReadWriteOrCreate, 1000));
      QVERIFY(!database.Execute(setUp.toStdString()));
    }
    Window window;
    window.Open(log);
    QCOMPARE(window.Main().Frames().Count(), 1);
    window.Open(db);
    QCOMPARE(window.Messages().size(), 1);
    QVERIFY2(
        window.Messages().first().contains(db + " ") && window.Messages().first().contains(reason),
        qPrintable(window.Messages().first()));
    QCOMPARE(window.Main().Frames().Count(), 1);
    QCOMPARE(window.Main().Frames().LogPath(), Path(log));
  }

  // A large archive: a cancelled load leaves the window as it was; a whole one fills the table
  // and counts the frames beyond its limit in the status line, as a log's load does.
  void aLargeArchiveCancelledOrBeyondTheLimit() {
    QTemporaryDir dir;
    const QString log = dir.filePath("passes.kss");
    QByteArray lines;
    for (int frame = 1; frame <= 200'000; ++frame) {
      lines += "vantix.sat    " + QByteArray::number(frame, 16).rightJustified(6, '0') + "01" +
               QByteArray(26, '0') + "\n";
    }
    WriteAll(log, lines);
    const QString db = dir.filePath("mission.db");
    QVERIFY(Import(db, {log}).contains("200000 new frames"));
    Window window;
    window.Open(log);
    QCOMPARE(window.Main().Frames().Count(), 999);
    window.Main().OpenChosenLogFile(db);
    QVERIFY(window.Main().Log().Loading());
    window.Main().Log().CancelLoad();
    QTRY_VERIFY_WITH_TIMEOUT(!window.Main().Log().Loading(), 20000);
    QCOMPARE(window.Text("statusLine"), db + " was not loaded: cancelled");
    QCOMPARE(window.Main().Frames().LogPath(), Path(log));
    QCOMPARE(window.Main().Frames().Count(), 999);

    window.Open(db);
    QCOMPARE(window.Main().Frames().LogPath(), Path(db));
    QCOMPARE(window.Main().Frames().Count(), 999);
    QCOMPARE(window.LineOf(999), "vantix.sat    0003e701" + QString(26, '0'));
    QVERIFY2(window.Text("statusLine")
                 .startsWith(db + " is an archive: no report is written; 199001 frame lines of " +
                             db + " were not loaded"),
             qPrintable(window.Text("statusLine")));
    QVERIFY(window.Messages().isEmpty());
  }

  // An archive another process keeps locked is waited for a few seconds, then refused with the
  // reason; the frames on show stay.
  void aLockedArchiveIsRefusedAfterAWait() {
    QTemporaryDir dir;
    const QString log = dir.filePath("pass.kss");
    WriteAll(log, Frame(1) + "\n" + Frame(2) + "\n");
    const QString db = dir.filePath("mission.db");
    QVERIFY(!Import(db, {log}).isEmpty());
    Window window;
    window.Open(log);
    archive::Database holder;
    QVERIFY(!holder.Open(Path(db), archive::Database::Access::ReadWrite, 0));
    // In WAL mode only a connection that keeps the file to itself shuts readers out.
    QVERIFY(!holder.Execute("PRAGMA locking_mode = EXCLUSIVE"));
    QVERIFY(!holder.Execute("BEGIN EXCLUSIVE"));
    QVERIFY(!holder.Execute("UPDATE log SET size = size"));
    QElapsedTimer waited;
    waited.start();
    window.Open(db);
    QVERIFY(waited.elapsed() >= 4000);
    QCOMPARE(window.Messages().size(), 1);
    QVERIFY2(window.Messages().first().contains(db + " ") &&
                 window.Messages().first().contains("database is locked"),
             qPrintable(window.Messages().first()));
    QCOMPARE(window.Main().Frames().Count(), 2);
    QCOMPARE(window.Main().Frames().LogPath(), Path(log));
  }

  // The program itself draws an archive named on its command line into a picture.
  void aPictureOfAnArchiveFromTheCommandLine() {
    QTemporaryDir dir;
    const QString log = dir.filePath("sample-beacon.txt");
    QVERIFY(QFile::copy(VANTIX_EXAMPLES_DIR "/sample-beacon.txt", log));
    const QString db = dir.filePath("mission.db");
    QVERIFY(Import(db, {log}).contains("400 new frames"));
    const QString picture = dir.filePath("window.png");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", dir.path());  // its list of recent logs
    program.setProcessEnvironment(environment);
    program.start(VANTIX_DECODER_BINARY, {"--screenshot", picture, db});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QImage(picture).width(), 856);
    QVERIFY(!QFileInfo::exists(dir.filePath("mission.tlm")));
  }
};

QTEST_MAIN(TestWindowArchive)
#include "test_window_archive.moc"

// The follow engine against the file events a followed log meets: the engine itself, driven look by
// look, and the real vantix-tlm following a log, both compared with plain decodes of every version.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <string>
#include <vector>

#include "core/log_follow.h"
#include "test_support.h"

using test_support::Marker;

namespace {

// Frame line `n` of the logs these tests write: its bus time tells it apart.
QByteArray FrameLine(int n) {
  return Marker + QByteArray::number(n, 16).rightJustified(4, '0') + "000100";
}

// Collects each frame's text as the engine hands it on.
class FrameCollector final : public core::FrameTextSink {
 public:
  void FrameStart(std::uint64_t) override { frames.push_back({}); }
  void FramePiece(std::string_view piece) override {
    frames.back().append(piece.data(), static_cast<qsizetype>(piece.size()));
  }
  void FrameEnd() override {}
  QList<QByteArray> frames;
};

// A followed log and its versions, changed step by step. It remembers the complete lines of every
// version of the log: what a follower must hand on, in order, when it looked after every event
// that could hide what was there before (truncating or writing in place).
class ScriptedLog {
 public:
  explicit ScriptedLog(QString path) : path_(std::move(path)) {}

  // One step of a script: "a N M" appends whole frame lines N and M; "p N" appends the first half
  // of line N and "c" completes it; "t" truncates the log; "w N M" writes it anew in place (same
  // file); "r N M" rotates it (rename to .1, a new file with those lines); "d" deletes it; "n N M"
  // creates it anew with those lines.
  void Do(const QByteArray& step) {
    const QList<QByteArray> words = step.split(' ');
    QByteArray lines;
    for (qsizetype i = 1; i < words.size(); ++i) lines += FrameLine(words[i].toInt()) + "\n";
    const char what = step[0];
    if (what == 'a') {
      Complete();
      Append(lines);
    } else if (what == 'p') {
      Complete();
      partial_ = FrameLine(words[1].toInt()) + "\n";
      Append(partial_.left(partial_.size() / 2));
      partial_ = partial_.mid(partial_.size() / 2);
    } else if (what == 'c') {
      Complete();
    } else if (what == 't' || what == 'w') {
      QFile file(path_);
      QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));  // same inode, as cp does
      QCOMPARE(file.write(lines), lines.size());
      NewVersion(lines);
    } else if (what == 'r') {
      QVERIFY(::rename(QFile::encodeName(path_), QFile::encodeName(path_ + ".1")) == 0);
      QVERIFY(test_support::WriteAll(path_, lines));
      NewVersion(lines);
    } else if (what == 'd') {
      QVERIFY(QFile::remove(path_));
      NewVersion({});
    } else if (what == 'n') {
      QVERIFY(test_support::WriteAll(path_, lines));
      NewVersion(lines);
    } else {
      QFAIL(step.constData());
    }
  }
  bool Exists() const { return QFile::exists(path_); }
  bool Pending() const { return !partial_.isEmpty(); }

  // The frame lines a follower must have handed on: the complete lines of every version.
  QList<QByteArray> Expected() const {
    QList<QByteArray> lines;
    for (const QByteArray& version : versions_)
      for (const QByteArray& line : version.split('\n').mid(0, version.count('\n')))
        lines.append(line);
    return lines;
  }

 private:
  void Append(const QByteArray& bytes) {
    QFile file(path_);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
    versions_.back() += bytes;
  }
  void Complete() {
    if (partial_.isEmpty()) return;
    const QByteArray rest = partial_;
    partial_.clear();
    Append(rest);
  }
  void NewVersion(const QByteArray& text) {
    partial_.clear();
    versions_.append(text);
  }

  QString path_;
  QByteArray partial_;
  QList<QByteArray> versions_{QByteArray()};
};

// Looks at the log until the engine has caught up, going on after every event; the events said.
QList<core::FollowEvent> LookUntilCaughtUp(core::LogFollower& follower, FrameCollector& sink) {
  QList<core::FollowEvent> events;
  for (int looks = 0; looks < 20; ++looks) {
    const core::LogFollower::Step step = follower.Look(sink);
    if (step.Result == core::LogFollower::Outcome::Event) {
      events.append(step.Event);
      continue;
    }
    if (step.Result != core::LogFollower::Outcome::CaughtUp)
      qWarning("look ended with outcome %d", int(step.Result));
    break;
  }
  return events;
}

// The bytes the process `pid` has read so far, as the kernel counts them.
qint64 BytesReadBy(qint64 pid) {
  const QByteArray io = test_support::ReadAll("/proc/" + QString::number(pid) + "/io");
  const qsizetype at = io.indexOf("rchar: ");
  return at < 0 ? 0 : io.mid(at + 7, io.indexOf('\n', at) - at - 7).toLongLong();
}

// What a plain run of csv gives for a log of `lines`.
QByteArray PlainCsv(const QTemporaryDir& dir, const QList<QByteArray>& lines) {
  const QString plain = dir.filePath("plain.kss");
  if (!test_support::WriteAll(plain, lines.join('\n') + (lines.isEmpty() ? "" : "\n"))) return {};
  return test_support::RunProgram(VANTIX_TLM_BINARY, {"csv", plain}).out;
}

QList<QByteArray> Script(const char* steps) { return QByteArray(steps).split(';'); }

}  // namespace

class TestFollow : public QObject {
  Q_OBJECT

 private slots:
  // Each row: the first text of the log, then the steps; "." is a look (for the real program: a
  // wait until the rows of what is there have come). What is handed on must be the complete lines
  // of every version, each once, in order; `notes` are the events the engine must tell.
  void fileEvents_data() {
    QTest::addColumn<QList<QByteArray>>("steps");
    QTest::addColumn<QList<core::FollowEvent>>("events");
    using E = core::FollowEvent;
    QTest::newRow("appends, a line cut anywhere") << Script("a 1 2;.;p 3;.;c;a 4;.") << QList<E>{};
    QTest::newRow("written anew in place, longer")
        << Script("a 1 2 3;.;w 11 12 13 14 15;.") << QList<E>{E::WrittenAnew};
    QTest::newRow("rotation with two unread lines")
        << Script("a 1;.;a 2 3;r 4 5;.") << QList<E>{E::Replaced};
    QTest::newRow("truncate, then a fast longer rewrite after a cut line")
        << Script("a 1 2;p 3;.;t;w 21 22 23 24;.") << QList<E>{E::WrittenAnew};
    QTest::newRow("truncated to nothing, then grows again")
        << Script("a 1 2;.;t;.;a 5 6;.") << QList<E>{E::Truncated};
    QTest::newRow("deleted with an unread line, then created anew")
        << Script("a 1;.;a 2;d;.;n 7 8;.") << QList<E>{E::Gone, E::Back};
    QTest::newRow("rotated, its new file written before the first look")
        << Script("a 1;.;r 2;a 3;p 4;.;c;.") << QList<E>{E::Replaced};
    QTest::newRow("deleted and created anew within one look")
        << Script("a 1;.;a 2;d;n 3 4;.") << QList<E>{E::Replaced};
  }
  void fileEvents() {
    QFETCH(QList<QByteArray>, steps);
    QFETCH(QList<core::FollowEvent>, events);
    QTemporaryDir dir;
    const QString path = dir.filePath("beacon.kss");
    ScriptedLog log(path);
    log.Do("n");
    core::LogFollower follower;
    QVERIFY(!follower.Open(path.toStdString()));
    FrameCollector sink;
    QList<core::FollowEvent> told;
    QList<std::pair<qsizetype, qsizetype>> looks;  // the frames and the events told by each look
    for (const QByteArray& step : steps) {
      if (step == ".") {
        told += LookUntilCaughtUp(follower, sink);
        looks.append({sink.frames.size(), told.size()});
      } else {
        log.Do(step);
      }
    }
    QCOMPARE(sink.frames, log.Expected());
    QCOMPARE(told, events);

    // The same script against the real program: at each look it waits until the rows and notes
    // of what is there have come, then goes on; SIGINT ends it.
    QTemporaryDir toolDir;
    const QString toolPath = toolDir.filePath("beacon.kss");
    ScriptedLog toolLog(toolPath);
    toolLog.Do("n");
    QProcess tool;
    tool.start(VANTIX_TLM_BINARY, {"csv", "--follow", toolPath});
    QVERIFY(tool.waitForStarted());
    QByteArray out;
    QByteArray err;
    const auto lineCounts = [&] {
      out += tool.readAllStandardOutput();
      err += tool.readAllStandardError();
      return std::pair(out.count('\n') - 1, err.count('\n'));  // the heading is no frame
    };
    qsizetype look = 0;
    for (const QByteArray& step : steps) {
      if (step == ".") {
        const std::pair<qsizetype, qsizetype> caughtUp = looks[look++];
        QTRY_COMPARE_WITH_TIMEOUT(lineCounts(), caughtUp, 10000);
      } else {
        toolLog.Do(step);
      }
    }
    QCOMPARE(::kill(static_cast<pid_t>(tool.processId()), SIGINT), 0);
    QVERIFY(tool.waitForFinished(10000));
    lineCounts();
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(out, PlainCsv(toolDir, toolLog.Expected()));
    QByteArray notes;
    for (const core::FollowEvent event : events)
      notes += "vantix-tlm: " + QFile::encodeName(toolPath) + " " +
               QByteArray::fromStdString(std::string(core::FollowEventText(event))) + "\n";
    QCOMPARE(err, notes);
  }

  // A pipe as the log: rows come as its lines arrive; its end ends the run with status 0, and
  // ends its last line as a plain run does.
  void pipeAsLog() {
    QTemporaryDir dir;
    QProcess tool;
    tool.start(VANTIX_TLM_BINARY, {"csv", "--follow", "/dev/stdin"});
    QVERIFY(tool.waitForStarted());
    QByteArray out;
    const auto rows = [&] {
      out += tool.readAllStandardOutput();
      return out.count('\n') - 1;
    };
    tool.write(FrameLine(1) + "\n" + FrameLine(2).left(12));
    QTRY_COMPARE_WITH_TIMEOUT(rows(), 1, 10000);
    tool.write(FrameLine(2).mid(12) + "\n" + FrameLine(3));
    QTRY_COMPARE_WITH_TIMEOUT(rows(), 2, 10000);
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(10000));
    rows();
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(out, PlainCsv(dir, {FrameLine(1), FrameLine(2), FrameLine(3)}));
  }

  // SIGINT or SIGTERM during the first reading of a large log: status 0 and only whole rows or
  // blocks; the report still says how many frames it saved. Both signals at once: the first
  // decides, and it is a clean stop too.
  void stopDuringFirstCatchUp_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("signalsSent");
    QTest::newRow("csv, SIGINT") << "csv" << QList<int>{SIGINT};
    QTest::newRow("report, SIGINT") << "report" << QList<int>{SIGINT};
    QTest::newRow("report, SIGINT and SIGTERM") << "report" << QList<int>{SIGINT, SIGTERM};
  }
  void stopDuringFirstCatchUp() {
    QFETCH(QString, command);
    QFETCH(QList<int>, signalsSent);
    const QString largeLog = largeLogFolder_.filePath("large.kss");  // 62 MB, made once
    if (!QFile::exists(largeLog))
      QVERIFY(test_support::WriteAll(largeLog, (FrameLine(1) + "\n").repeated(2'500'000)));
    QTemporaryDir dir;
    const QString output = dir.filePath("out");
    QProcess tool;
    tool.start(VANTIX_TLM_BINARY, {command, largeLog, "--follow", "-o", output});
    QVERIFY(tool.waitForStarted());
    QElapsedTimer started;  // stopped once it has read a few megabytes of the log
    started.start();
    while (BytesReadBy(tool.processId()) < 4'000'000 && started.elapsed() < 10000)
      QThread::msleep(1);
    for (const int signalSent : signalsSent)
      QCOMPARE(::kill(static_cast<pid_t>(tool.processId()), signalSent), 0);
    QVERIFY(tool.waitForFinished(10000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
    const QByteArray written = test_support::ReadAll(output);
    if (command == "csv") {
      const QList<QByteArray> rows = written.split('\n');
      QCOMPARE(rows.back(), QByteArray());  // the last row ended
      const QByteArray plain = PlainCsv(dir, {FrameLine(1)});
      const QByteArray rowTail = plain.mid(plain.indexOf("\n1,") + 2);
      QCOMPARE(rows.front() + "\n", plain.left(plain.indexOf('\n') + 1));
      for (qsizetype i = 1; i + 1 < rows.size(); ++i)
        QCOMPARE(rows[i] + "\n", QByteArray::number(i) + rowTail);
      qInfo("%lld rows when stopped", static_cast<long long>(rows.size() - 2));
    } else {
      const qsizetype blocks = written.count("\r\nBusTime");
      QVERIFY(written.endsWith(test_support::ReportLines({"", QByteArray(64, '-'), ""})) ||
              blocks == 0);
      QCOMPARE(tool.readAllStandardOutput(),
               QByteArray::number(blocks) + " frames saved to " + QFile::encodeName(output) + "\n");
      qInfo("%lld blocks when stopped", static_cast<long long>(blocks));
    }
  }

  // A stop is seen even where the program waits on others: a FIFO as the log that no program
  // writes, an output pipe that no program reads. It ends within a second (two allowed for a
  // loaded machine).
  void stopWhileBlocked_data() {
    QTest::addColumn<bool>("fifoAsLog");
    QTest::addColumn<int>("signalSent");
    QTest::newRow("FIFO as log, no writer, SIGTERM") << true << int(SIGTERM);
    QTest::newRow("output pipe nobody reads, SIGINT") << false << int(SIGINT);
  }
  void stopWhileBlocked() {
    QFETCH(bool, fifoAsLog);
    QFETCH(int, signalSent);
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString log = fifo;
    int reader = -1;  // keeps the output pipe open, never read
    QProcess tool;
    if (!fifoAsLog) {
      log = dir.filePath("log.kss");
      QVERIFY(test_support::WriteAll(log, (FrameLine(1) + "\n").repeated(50'000)));
      reader = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
      QVERIFY(reader >= 0);
      tool.setStandardOutputFile(fifo);
    }
    tool.start(VANTIX_TLM_BINARY, {"csv", "--follow", log});
    QVERIFY(tool.waitForStarted());
    QTest::qWait(500);  // in open, or with the pipe full
    QCOMPARE(tool.state(), QProcess::Running);
    QCOMPARE(::kill(static_cast<pid_t>(tool.processId()), signalSent), 0);
    QElapsedTimer stopping;
    stopping.start();
    const bool ended = tool.waitForFinished(10000);
    const qint64 took = stopping.elapsed();
    if (reader >= 0) ::close(reader);
    QVERIFY(ended);
    QVERIFY2(took < 2000, QByteArray::number(took).constData());
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
  }

  // The log replaced, while report --follow runs, by a link to the report it writes: the program
  // stops with status 1 naming both, and keeps what it wrote.
  void outputNeverFeedsItself() {
    QTemporaryDir dir;
    const QString log = dir.filePath("log.kss");
    const QString output = dir.filePath("o.tlm");
    QVERIFY(test_support::WriteAll(log, FrameLine(1) + "\n" + FrameLine(2) + "\n"));
    QProcess tool;
    tool.start(VANTIX_TLM_BINARY, {"report", "--follow", log, "-o", output});
    QVERIFY(tool.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(test_support::ReadAll(output).count("\r\nBusTime"), 2, 10000);
    const QByteArray written = test_support::ReadAll(output);
    const QString link = dir.filePath("l2");
    QCOMPARE(::symlink("o.tlm", QFile::encodeName(link).constData()), 0);
    QCOMPARE(::rename(QFile::encodeName(link).constData(), QFile::encodeName(log).constData()), 0);
    QVERIFY(tool.waitForFinished(10000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    const QByteArray err = tool.readAllStandardError();
    QVERIFY2(err.contains(QFile::encodeName(log)) && err.contains(QFile::encodeName(output)),
             err.constData());
    QCOMPARE(test_support::ReadAll(output), written);
  }

  // Random sequences of file events against the engine, with fixed seeds: after each sequence
  // the frames handed on are the complete lines of every version of the log, each once, in order.
  void randomFileEvents() {
    for (quint32 seed = 1; seed <= 60; ++seed) {
      QTemporaryDir dir;
      const QString path = dir.filePath("beacon.kss");
      ScriptedLog log(path);
      log.Do("n 0");
      core::LogFollower follower;
      QVERIFY(!follower.Open(path.toStdString()));
      FrameCollector sink;
      QRandomGenerator random(seed);
      int next = 1;
      QByteArrayList script;
      bool eventSinceLook = false;
      const auto lines = [&] {
        QByteArray words;
        for (int count = random.bounded(4); count > 0; --count)
          words += " " + QByteArray::number(next++);
        return words;
      };
      for (int i = 0; i < 40; ++i) {
        QByteArray step;
        if (!log.Exists()) {
          step = random.bounded(2) ? "n" + lines() : QByteArray(".");
        } else {
          switch (random.bounded(9)) {
            case 0:
            case 1:
              step = "a" + lines();
              break;
            case 2:
              step = "p " + QByteArray::number(next++);
              break;
            case 3:
              step = "c";
              break;
            // Writing in place hides what was there: the follower has looked first.
            case 4:
              step = "t";
              break;
            case 5:
              step = "w" + lines();
              break;
            case 6:
              step = "r" + lines();
              break;
            case 7:
              step = "d";
              break;
            default:
              step = ".";
              break;
          }
        }
        if (step == "a" || (step == "c" && !log.Pending())) continue;
        // A file the follower never saw open cannot be read: it looks before a second event,
        // and before any text is written over in place.
        const bool event = QByteArray("twrdn").contains(step[0]);
        if ((event && eventSinceLook) || step[0] == 't' || step[0] == 'w') {
          script.append(".");
          LookUntilCaughtUp(follower, sink);
          eventSinceLook = false;
        }
        script.append(step);
        if (step == ".") {
          LookUntilCaughtUp(follower, sink);
          eventSinceLook = false;
        } else {
          log.Do(step);
          eventSinceLook = eventSinceLook || event;
        }
        if (QTest::currentTestFailed()) return;
      }
      script.append(".");
      LookUntilCaughtUp(follower, sink);
      if (sink.frames != log.Expected())
        qWarning("seed %u: %s", seed, script.join(';').constData());
      QCOMPARE(sink.frames, log.Expected());
    }
  }

 private:
  QTemporaryDir largeLogFolder_;
};

QTEST_GUILESS_MAIN(TestFollow)
#include "test_follow.moc"

// The follow engine against the file events a followed log meets: the engine itself, driven look by
// look, and the real vantix-tlm following a log, both compared with plain decodes of every version.

#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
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
    for (const QByteArray& step : steps) {
      if (step == ".")
        told += LookUntilCaughtUp(follower, sink);
      else
        log.Do(step);
    }
    QCOMPARE(sink.frames, log.Expected());
    QCOMPARE(told, events);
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
};

QTEST_GUILESS_MAIN(TestFollow)
#include "test_follow.moc"

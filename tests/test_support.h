#pragma once

// Small helpers shared by the test programs: running a program, reading and writing whole files,
// and the report text the tests compare with.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace test_support {

// What a finished program left: its exit status (-1 when it crashed) and its two outputs.
struct Run {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// Runs `program` with `arguments` and waits for it; `environment` holds "NAME=value" settings
// added to this process's environment.
Run RunProgram(const QString& program, const QStringList& arguments,
               const QStringList& environment = {});

// The whole file, or nothing when it cannot be read.
QByteArray ReadAll(const QString& path);

// Writes `bytes` as the whole file; false when it cannot.
bool WriteAll(const QString& path, const QByteArray& bytes);

// A file's bytes and modification time, to show later that nothing touched it.
struct Snapshot {
  explicit Snapshot(const QString& file);
  bool Unchanged() const;

  QString Path;
  QByteArray Bytes;
  QDateTime Modified;
};

// Report lines joined, each ended with CR LF as the report ends every line.
QByteArray ReportLines(const QList<QByteArray>& lines);

// The report's three header lines.
QByteArray ReportHeader();

}  // namespace test_support

#pragma once

// Small helpers shared by the test programs: running a program, reading and writing whole files,
// the report text the tests compare with, and the example frame with what it gives.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "core/frame_decoder.h"
#include "core/frame_table.h"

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

// RunProgram, but with the rights of an ordinary user: when the tests run as root, the program
// runs as the user "nobody" (uid and gid 65534), so that a fault cannot replace /dev/null or
// write into a read-only folder. Then a copy of `program` runs, from a temporary folder open to
// everyone, so that it runs wherever the build is (a clone in /root or in a home folder of mode
// 0700); it must need no files of the build beside it. The files it is given must be open to
// others (OpenToOthers). A copy that cannot be made gives a Run with exit status -1.
Run RunProgramUnprivileged(const QString& program, const QStringList& arguments);

// Lets every user read and enter the folder `path` (and so read the files in it).
bool OpenToOthers(const QString& path);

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

// The core's frame marker, as the bytes that begin a frame line of a log the tests write.
inline const QByteArray Marker = QByteArray(core::FrameMarker.data(), core::FrameMarker.size());

// The text of a frame line carrying `raw`: the marker, then the 17 decoded bytes as hex digits,
// with the bus time, the page and, on pages 0-3, each field where the channel table puts it.
std::string FrameText(const core::RawFrame& raw);

// A frame table (without a frame limit) of page-0 frames at `busTimes`, frame i carrying
// readings[i] in RawWordChannel (0 where `readings` is shorter): a series of chosen points.
inline constexpr int RawWordChannel = 24;  // "PL1 Health Data": a raw 16-bit word on page 0
core::FrameTable TableOfReadings(const std::vector<int>& busTimes,
                                 const std::vector<int>& readings);

// The example frame: data page 0, bus time 1234567 (14d 06:56:07), a reading in each of the eight
// channels its page carries, the status channels 20 and 28 both in state 2.
inline constexpr char ExampleFrame[] = "vantix.sat    87D61200640058023F4402BC0202023412";
static_assert(std::string_view(ExampleFrame).starts_with(core::FrameMarker));

// The example frame's CSV row as the first frame of a log, "\n" included.
inline constexpr char ExampleCsvRow[] =
    "1,1234567,0,93.32,,,,18.31584282,,,,63,,,,17.1658927,,,,8.16,,,,2,,,,4660,,,,2\n";

// Lines 2 to 12 of the example frame's report block (all after the frame's own line), with
// `separator` as the decimal separator.
QByteArray ExampleReportTail(const QByteArray& separator = ".");

// The example frame's whole report block: its line, then ExampleReportTail.
QByteArray ExampleReportBlock(const QByteArray& separator = ".");

}  // namespace test_support

/*
 * Runs helper programs for the tests and builds the bytes the tests compare with. Both runners
 * wait at most 120000 ms and turn a crash into exit status -1. Under root, the unprivileged runner
 * copies the program into a temporary folder open to others, and the child drops to uid and gid
 * 65534 before it starts. Snapshot keeps a file's bytes and time so that Unchanged can compare
 * both later. FrameText lays a RawFrame out in the byte order of the channel table and writes it
 * as hex after the frame marker; TableOfReadings appends such lines to a FrameTable.
 */
#include "test_support.h"

#include <grp.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <string>

#include "core/tlm_report.h"

namespace test_support {

Run RunProgram(const QString& program, const QStringList& arguments,
               const QStringList& environment) {
  QProcess process;
  if (!environment.isEmpty()) {
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : environment) {
      // Name and value split at the first '=', so "A=b=c" sets A to "b=c"; with an empty list the
      // child inherits this environment untouched.
      variables.insert(setting.section('=', 0, 0), setting.section('=', 1));
    }
    process.setProcessEnvironment(variables);
  }
  process.start(program, arguments);
  process.waitForFinished(120000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput(), process.readAllStandardError()};
}

Run RunProgramUnprivileged(const QString& program, const QStringList& arguments) {
  // The user "nobody" may not be able to reach the program where it was built (a clone in
  // /root or in a home folder of mode 0700): it runs a copy in a folder open to everyone.
  QTemporaryDir openFolder;
  QString runnable = program;
  // Only root makes a copy; anyone else runs `program` where it is, yet still with the temporary
  // folder as working directory, which QTemporaryDir removes when this function returns after the
  // wait.
  if (::geteuid() == 0) {
    runnable = openFolder.filePath(QFileInfo(program).fileName());
    if (!openFolder.isValid() || !OpenToOthers(openFolder.path()) ||
        !QFile::copy(program, runnable) ||
        !QFile::setPermissions(runnable, QFile::permissions(runnable) | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther)) {
      // A default Run: exit status -1, both outputs empty.
      return {};
    }
  }
  QProcess process;
  process.setWorkingDirectory(openFolder.isValid() ? openFolder.path() : QDir::tempPath());
  // Runs in the forked child before the program starts. Supplementary groups and the group are
  // dropped first, while the child is still root and may still change them; _exit leaves without
  // running this process's exit handlers in the child.
  process.setChildProcessModifier([] {
    if (::geteuid() != 0) return;
    constexpr gid_t Nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) {
      ::_exit(125);
    }
  });
  process.start(runnable, arguments);
  process.waitForFinished(120000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput(), process.readAllStandardError()};
}

bool OpenToOthers(const QString& path) {
  return QFile::setPermissions(
      path, QFile::permissions(path) | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

Snapshot::Snapshot(const QString& file)
    : Path(file), Bytes(ReadAll(file)), Modified(QFileInfo(file).lastModified()) {}

// A rewrite with the same bytes still counts as a change when the modification time moved.
bool Snapshot::Unchanged() const {
  return ReadAll(Path) == Bytes && QFileInfo(Path).lastModified() == Modified;
}

QByteArray ReportLines(const QList<QByteArray>& lines) {
  QByteArray text;
  for (const QByteArray& line : lines) text += line + "\r\n";
  return text;
}

QByteArray ReportHeader() {
  std::string header;
  core::AppendTlmHeader(header);
  return QByteArray::fromStdString(header);
}

QByteArray ExampleReportTail(const QByteArray& separator) {
  return ReportLines({
      "BusTime           : 1234567 sec   [14d 06:56:07]",
      "",
      "Solar Panel 1     : 93" + separator + "32 mA",
      "Solar Panel 1     : 18" + separator + "31584282 C",
      "Bus Pow Port Stat : 63 ",
      "PL1 Temp          : 17" + separator + "1658927 C",
      "Battery Voltage   : 8" + separator + "16 V",
      "Power Mngmt  : 2 ",
      "",
      QByteArray(64, '-'),
      "",
  });
}

QByteArray ExampleReportBlock(const QByteArray& separator) {
  return ExampleFrame + QByteArray("\r\n") + ExampleReportTail(separator);
}

std::string FrameText(const core::RawFrame& raw) {
  std::array<std::uint32_t, core::DecodedFrameBytes> bytes{};
  // Bus time as its low three bytes, least significant first: 74565 (0x012345) gives 45 23 01;
  // higher bits are dropped.
  for (int i = 0; i < 3; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(raw.BusTime) >> (8 * i) & 0xFF;
  }
  bytes[3] = static_cast<std::uint32_t>(raw.Page) & 0xFF;
  // Field k belongs to channel page + 4k, so page 2 fills channels 2, 6, 10 and on; pages 4 and
  // above place no fields. Two-byte fields go low byte first, and bytes that no channel uses stay
  // 0.
  for (int k = 0, channel = raw.Page; raw.Page < 4 && channel < core::ChannelCount;
       ++k, channel += 4) {
    const core::ChannelInfo& info = core::Channels[static_cast<std::size_t>(channel)];
    const std::uint32_t field = raw.Fields[static_cast<std::size_t>(k)];
    bytes[info.FirstByte] = field & 0xFF;
    if (info.ByteCount == 2) bytes[info.FirstByte + 1U] = field >> 8;
  }
  std::string text(core::FrameMarker);
  for (const std::uint32_t byte : bytes) {
    // Two uppercase hex digits per byte, high nibble first: 0xD6 gives "D6".
    text += "0123456789ABCDEF"[byte >> 4];
    text += "0123456789ABCDEF"[byte & 0xF];
  }
  return text;
}

core::FrameTable TableOfReadings(const std::vector<int>& busTimes,
                                 const std::vector<int>& readings) {
  core::FrameTable table(core::NoFrameLimit);
  for (std::size_t i = 0; i < busTimes.size(); ++i) {
    core::RawFrame raw;
    raw.BusTime = busTimes[i];
    if (i < readings.size()) {
      // Page 0 holds channels 0, 4, 8 and on, so channel 24 is field 24 / 4 = 6; a reading outside
      // 0..65535 keeps only its low 16 bits.
      raw.Fields[RawWordChannel / 4] = static_cast<std::uint16_t>(readings[i]);
    }
    table.Append(FrameText(raw));
  }
  return table;
}

}  // namespace test_support

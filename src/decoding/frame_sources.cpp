#include "decoding/frame_sources.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include "decoding/frame_loading.h"
#include "decoding/frame_store.h"
#include "decoding/log_file.h"
#include "presentation/channel_chart.h"
#include "presentation/frame_view.h"
#include "shell/desktop.h"
#include "shell/main_window.h"

namespace decoding {

std::string CurrentFile;

namespace {

// The hourglass for as long as a load runs.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

void ShowReadProblem(shell::Form1& form, const FileProblem& problem) {
  shell::TheDesktop().ShowMessage(
      &form, QMessageBox::Warning, QStringLiteral("Open Text File"),
      QStringLiteral("%1 cannot be read: %2")
          .arg(QString::fromLocal8Bit(problem.Path), QString::fromLocal8Bit(problem.Reason)));
}

// After a load that met more frame lines than the table holds, says so in the status line.
void ReportFramesNotStored(shell::Form1& form, const LoadTally& tally, const QString& source) {
  if (tally.NotStored == 0) return;
  form.Text4->setText(
      QStringLiteral("%1 frame lines of %2 were not loaded: one load holds at most %3 frames.")
          .arg(tally.NotStored)
          .arg(source)
          .arg(MaxFramesPerLoad));
}

}  // namespace

void ResetTables(shell::Form1& form) {
  ClearAllFrameValues();
  for (int i = 0; i < ChannelCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    form.Label1[index]->setText(QString::fromLatin1(Channels[index].Name));
    form.Label2[index]->setText(QString::fromLatin1(Channels[index].Unit));
  }
  form.Text1[0]->clear();
  form.Text1[1]->clear();
}

void OpenTextFile(shell::Form1& form) {
  const QString path = shell::TheDesktop().ChooseLogFile(&form);
  if (path.isEmpty()) return;  // a cancel leaves tables, CurrentFile and window as they were
  OpenLogFile(form, path);
}

void OpenLogFile(shell::Form1& form, const QString& path) {
  const std::string localPath = path.toLocal8Bit().toStdString();
  LogFileReader log;
  if (const auto problem = log.Open(localPath)) {
    ShowReadProblem(form, *problem);
    return;
  }
  CurrentFile = localPath;
  ResetTables(form);
  LoadLogFile(form, localPath, log);
}

void LoadLogFile(shell::Form1& form, const std::string& path, LogFileReader& log) {
  std::optional<FileProblem> readProblem;
  LoadTally tally;
  {
    WaitCursor hourglass;
    form.Text3[1]->setText(QString::fromLocal8Bit(path));
    BeginLoad();
    FrameTableLoader loader;
    readProblem = log.ScanInto(loader);
    tally = loader.Tally();
    RefreshAfterLoad(form);
  }
  ReportFramesNotStored(form, tally, QString::fromLocal8Bit(path));
  if (readProblem) ShowReadProblem(form, *readProblem);
}

void LoadPastedText(shell::Form1& form) {
  WaitCursor hourglass;
  // The box keeps its line breaks as "\n"; they are the CR LF line ends of the pasted text.
  QString text = form.Text5->toPlainText();
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  form.Text3[1]->clear();
  const LoadTally tally = LoadPastedFrames(text.toLocal8Bit().toStdString());
  RefreshAfterLoad(form);
  ReportFramesNotStored(form, tally, QStringLiteral("the paste box"));
}

void RefreshAfterLoad(shell::Form1& form) {
  const int frames = FrameCount;
  {
    // The browser is set here; its change handler would only show frame 1 a second time.
    const QSignalBlocker quiet(form.HScroll1);
    form.HScroll1->setRange(frames > 0 ? 1 : 0, frames);
    form.HScroll1->setValue(frames > 0 ? 1 : 0);
  }
  presentation::ShowFrameCounter(form, frames > 0 ? 1 : 0);
  if (frames > 0) {
    presentation::ShowFrame(form, 1);
  } else {
    presentation::ShowNoFrame(form);
  }
  presentation::ShowChart(form, 1);
}

}  // namespace decoding

#include "app/frame_sources.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include "app/channel_chart.h"
#include "app/desktop.h"
#include "app/frame_view.h"
#include "app/main_window.h"
#include "core/channels.h"
#include "core/frame_table.h"
#include "core/log_file.h"
#include "core/tlm_report.h"
#include "core/tlm_report_writer.h"

namespace app {

namespace {

// The hourglass for as long as a load runs.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

void ShowReadProblem(app::Form1& form, const core::FileProblem& problem) {
  app::TheDesktop().ShowMessage(
      &form, QMessageBox::Warning, QStringLiteral("Open Text File"),
      QStringLiteral("%1 cannot be read: %2")
          .arg(QString::fromLocal8Bit(problem.Path), QString::fromLocal8Bit(problem.Reason)));
}

// A report that cannot be written is said once: in the status line when the report would be the
// log itself (a refusal, not a fault), in a message box naming the path and the reason otherwise.
void ShowReportProblem(app::Form1& form, const core::FileProblem& problem) {
  const QString path = QString::fromLocal8Bit(problem.Path);
  const QString reason = QString::fromLocal8Bit(problem.Reason);
  if (problem.Kind == core::ProblemKind::IsTheLog) {
    form.Text4->setText(path + QLatin1Char(' ') + reason);
    return;
  }
  app::TheDesktop().ShowMessage(
      &form, QMessageBox::Warning, QStringLiteral("Write TLM File"),
      QStringLiteral("The report %1 cannot be written: %2").arg(path, reason));
}

// After a load that met more frame lines than the table holds, says so in the status line.
void ReportFramesNotStored(app::Form1& form, const core::LoadTally& tally, const QString& source) {
  if (tally.NotStored == 0) return;
  form.Text4->setText(
      QStringLiteral("%1 frame lines of %2 were not loaded: one load holds at most %3 frames.")
          .arg(tally.NotStored)
          .arg(source)
          .arg(form.Frames().Limit()));
}

}  // namespace

void ResetTables(app::Form1& form) {
  for (int i = 0; i < core::ChannelCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    form.Label1[index]->setText(QString::fromLatin1(core::Channels[index].Name));
    form.Label2[index]->setText(QString::fromLatin1(core::Channels[index].Unit));
  }
  form.Text1[0]->clear();
  form.Text1[1]->clear();
}

void OpenTextFile(app::Form1& form) {
  const QString path = app::TheDesktop().ChooseLogFile(&form);
  if (path.isEmpty()) return;  // a cancel leaves tables, log path and window as they were
  OpenLogFile(form, path);
}

void OpenLogFile(app::Form1& form, const QString& path) {
  const std::string localPath = path.toLocal8Bit().toStdString();
  core::LogFileReader log;
  if (const auto problem = log.Open(localPath)) {
    ShowReadProblem(form, *problem);
    return;
  }
  form.Frames().SetLogPath(localPath);
  ResetTables(form);
  LoadLogFile(form, localPath, log);
}

void LoadLogFile(app::Form1& form, const std::string& path, core::LogFileReader& log) {
  // The report is written while "Write TLM File" is checked; a report that cannot be started is
  // said once and the load goes on without it.
  std::optional<core::TlmReportWriter> report;
  if (form.WriteTLMFile->isChecked()) {
    report.emplace();
    if (const auto problem = report->Begin(path, LocaleDecimalSeparator())) {
      ShowReportProblem(form, *problem);
      report.reset();
    }
  }
  std::optional<core::FileProblem> readProblem;
  core::LoadTally tally;
  {
    WaitCursor hourglass;
    form.Text3[1]->setText(QString::fromLocal8Bit(path));
    core::FrameTableLoader loader(
        form.Frames(), [&form, &report](const core::FrameRecord& record, int page) {
          if (!report) return;
          report->AddFrame(record, page);
          form.Text4->setText(QString::fromLocal8Bit(
              core::FramesSavedText(report->FramesWritten(), report->Path())));
        });
    readProblem = log.ScanInto(loader);
    tally = loader.Tally();
    if (report) {
      if (const auto problem = report->Finish()) {
        form.Text4->setText(QStringLiteral("The report %1 was not written")
                                .arg(QString::fromLocal8Bit(report->Path())));
        ShowReportProblem(form, *problem);
      }
    }
    RefreshAfterLoad(form);
  }
  ReportFramesNotStored(form, tally, QString::fromLocal8Bit(path));
  if (readProblem) ShowReadProblem(form, *readProblem);
}

void LoadPastedText(app::Form1& form) {
  WaitCursor hourglass;
  // The box keeps its line breaks as "\n"; they are the CR LF line ends of the pasted text.
  QString text = form.Text5->toPlainText();
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  form.Text3[1]->clear();
  const core::LoadTally tally = form.Frames().LoadPastedText(text.toLocal8Bit().toStdString());
  RefreshAfterLoad(form);
  ReportFramesNotStored(form, tally, QStringLiteral("the paste box"));
}

void RefreshAfterLoad(app::Form1& form) {
  const int frames = form.Frames().Count();
  {
    // The browser is set here; its change handler would only show frame 1 a second time.
    const QSignalBlocker quiet(form.HScroll1);
    form.HScroll1->setRange(frames > 0 ? 1 : 0, frames);
    form.HScroll1->setValue(frames > 0 ? 1 : 0);
  }
  app::ShowFrameCounter(form, frames > 0 ? 1 : 0);
  if (frames > 0) {
    app::ShowFrame(form, 1);
  } else {
    app::ShowNoFrame(form);
  }
  app::ShowChart(form, 1);
}

}  // namespace app

#pragma once

// The main window: its controls at their fixed pixel places, its menus, the routing of its events
// to the parts that handle them, and its start-up sequence.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_sources.h"
#include "app/frame_view.h"
#include "app/recent_logs.h"
#include "core/channels.h"
#include "core/frame_table.h"
#include "core/settings_file.h"

class QAction;
class QGroupBox;
class QMenu;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace app {

class ChannelChart;
class InfoWindow;
struct ChannelRowLayout;

// The paths the start-up derives from the program's folder.
struct WindowPaths {
  // The prefix of the capture's image files: IMAGE_PATH of the settings file, else the default
  // image folder and "/" (DefaultImageFolder: the program's folder or the user's pictures folder).
  std::string ImagePath;
  // The settings file that was read (SettingsFilePath: beside the program, else the user's).
  std::string ConfPath;
};

// Every control and menu item has an objectName: the member's name without the trailing "_"
// ("pasteBox", "openAction"...), for the menus "fileMenu", "recentMenu" and "settingsMenu", and
// for the channel rows "selector<i>", "channelName<i>", "valueBox<i>" and "unit<i>" with the
// channel index i.
//
// The chart shows the selected channel: a click on a selector chooses it alone, a Ctrl+click (or
// "Add to Chart" in a value box's context menu) adds a second channel beside it. Until a channel
// is chosen the chart shows channel 1. Keys: the frame browser moves with Left/Right, Page Up/Down
// (ten frames) and Home/End, the wheel over the frame view browses too, Ctrl+C in the frame view
// copies the frame's report block, Ctrl+O opens, F5 reloads the log and Ctrl+Q ends the program.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window and runs the start-up sequence, which reads the settings file found from
  // `programFolder` (SettingsFilePath); the caller shows it. Captures go into the folder the file
  // names, else into `programFolder` where this user may write there (DefaultImageFolder).
  explicit MainWindow(const QString& programFolder, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The frames of the last load and the log file loaded last.
  const core::FrameTable& Frames() const { return frames_; }
  // Where the capture saves its images and where the settings file was read.
  const WindowPaths& Paths() const { return paths_; }

  // Opens `path` as if it had been chosen in the "Open Text File" dialog; a name that is not
  // UTF-8 is found again by LocalFileName.
  void OpenChosenLogFile(const QString& path);
  // Opens the log whose name is the bytes `localPath` (the command line, a drop).
  void OpenLocalLogFile(const std::string& localPath);
  // Checks or clears File > Follow Log (FrameSources::SetFollow), as a click on it would.
  void SetFollowLog(bool on);

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One channel's controls, side by side in its group.
  struct ChannelRow {
    QRadioButton* selector = nullptr;
    QLabel* name = nullptr;
    QLineEdit* value = nullptr;
    QLabel* unit = nullptr;
  };

  void BuildLayout();
  void AddChannelRow(const ChannelRowLayout& layout, QGroupBox* group);
  void BuildMenus();
  void ConnectEvents();
  void RunStartUpSequence(const QString& programFolder);
  // Reads the limits file that goes with the settings (core::LimitsFileFor, looked for where the
  // settings file is: ConfigFolders) for the value boxes and the chart; a refused file leaves no
  // limits and says why in the status line.
  void ReadLimits(const core::Settings& settings, const QString& programFolder);
  void SetTabOrder();
  void OpenTextFile();
  void OpenRecentLog(const QString& path);
  void ReloadLog();
  void LogOpened(const QString& path);
  void ShowRecentLogs();
  void SelectChannel(int channel, bool add);
  void ShowSelection();
  void ShowChart();
  void ShowValueBoxMenu(int channel, const QPoint& at);
  void BrowseTo(int position);
  bool IsInFrameView(const QObject* widget) const;
  void RefreshAfterLoad();
  void ShowGrowth(int before);
  // A log load under way: the progress dialog (shown only for a long load, cancelled with Esc
  // or its button, which stops the load) and the window's events processed now and then.
  void BeginLoadProgress(const QString& path, qint64 size);
  void ShowLoadProgress(qint64 bytesRead);
  void Capture();
  void ShowProblem(const QString& title, const QString& text);
  void ShowInfoWindow();

  QWidget* clientArea_ = nullptr;
  QPlainTextEdit* pasteBox_ = nullptr;
  QLineEdit* rawLineBox_ = nullptr;
  QLabel* busTimeLabel_ = nullptr;
  QLineEdit* busTimeBox_ = nullptr;
  std::vector<QGroupBox*> channelGroups_;                     // in ChannelGroups order
  std::array<ChannelRow, core::ChannelCount> channelRows_{};  // index = channel index
  ChannelChart* chart_ = nullptr;
  QPushButton* captureButton_ = nullptr;
  QLineEdit* statusLine_ = nullptr;
  QLineEdit* frameCounter_ = nullptr;
  QScrollBar* frameBrowser_ = nullptr;

  QAction* openAction_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QAction* reloadAction_ = nullptr;
  QAction* followLogAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* showAllValuesAction_ = nullptr;
  QAction* writeReportAction_ = nullptr;
  QAction* infoAction_ = nullptr;

  core::FrameTable frames_;
  WindowPaths paths_;
  std::optional<FrameView> frameView_;  // over the widgets above, once they are built
  FrameSources frameSources_{frames_};
  RecentLogs recentLogs_;
  // The charted channels as chosen: none until a selector is clicked, then one, or two after a
  // Ctrl+click.
  std::optional<int> chosenChannel_;
  std::optional<int> addedChannel_;
  int wheelTurn_ = 0;  // wheel turn over the frame view not yet made into whole frames
  std::unique_ptr<QProgressDialog> loadProgress_;  // while a log load runs
  qint64 loadSize_ = 0;
  QElapsedTimer eventsProcessed_;  // since the load last processed the window's events
  bool centred_ = false;
  QPointer<InfoWindow> infoWindow_;  // the one Info window while it is open
};

}  // namespace app

#pragma once

// The main window: its controls at their fixed pixel places, its menus, and the views it
// subscribes to the loaded log (LoadedLog), the one model of what is loaded.

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_view.h"
#include "app/loaded_log.h"
#include "core/frame_table.h"
#include "core/settings_file.h"

class QAction;
class QMenu;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace app {

class ChannelChart;
enum class ChartChange : std::uint8_t;
class ChannelPanel;
class ChartWindow;
class FrameViewKeys;
class InfoWindow;
class LoadProgress;
class FrameFinder;
class RecentLogsMenu;
class StatusLine;

// The paths the start-up derives from the program's folder.
struct WindowPaths {
  // The prefix of the capture's image files: IMAGE_PATH of the settings file, else the default
  // image folder and "/" (DefaultImageFolder: the program's folder or the user's pictures folder).
  std::string ImagePath;
  // The settings file that was read (SettingsFilePath: beside the program, else the user's).
  std::string ConfPath;
};

// Every control and menu item has an objectName: the member's name without the trailing "_"
// ("pasteBox", "openAction"...), for the menus "fileMenu", "recentMenu" and "settingsMenu"; the
// channel rows are named by the ChannelPanel.
//
// Keys: the frame browser moves with Left/Right, Page Up/Down (ten frames) and Home/End, the wheel
// over the frame view browses too, Ctrl+C in the frame view copies the frame's report block
// (FrameViewKeys), Ctrl+O opens, F5 reloads the log (keeping the frame on show, the charted
// channels and the chart's zoom), Ctrl+Shift+C opens the chart in a window of its own (the
// chart's "Open in Window", "openChartWindowAction": ChartWindow) and Ctrl+Q ends the program.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window and runs the start-up sequence, which reads the settings file found from
  // `programFolder` (SettingsFilePath); the caller shows it. Captures go into the folder the file
  // names, else into `programFolder` where this user may write there (DefaultImageFolder).
  explicit MainWindow(const QString& programFolder, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The loaded log the views show: its frames, limits and loads.
  LoadedLog& Log() { return log_; }
  // The frames of the last load and the log file loaded last.
  const core::FrameTable& Frames() const { return log_.Frames(); }
  // Where the capture saves its images and where the settings file was read.
  const WindowPaths& Paths() const { return paths_; }

  // Opens `path` as if it had been chosen in the "Open Text File" dialog; a name that is not
  // UTF-8 is found again by LocalFileName. The load runs on (LoadedLog::OpenLogFile).
  void OpenChosenLogFile(const QString& path);
  // Opens the log whose name is the bytes `localPath` (the command line, a drop).
  void OpenLocalLogFile(const std::string& localPath);
  // Charts `channels` (one or two channel indices, 0..28) as clicks on their selectors would, the
  // second as a Ctrl+click; every load charts them until the user chooses others.
  void ChartChannels(const std::vector<int>& channels);
  // Checks or clears File > Follow Log (LoadedLog::SetFollow), as a click on it would.
  void SetFollowLog(bool on);

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildLayout();
  void BuildMenus();
  void SetTabOrder();
  void ConnectEvents();
  void SubscribeViews();
  void RunStartUpSequence(const QString& programFolder);
  // Reads the limits file that goes with the settings (core::LimitsFileFor, looked for where the
  // settings file is: ConfigFolders) into the loaded log; a refused file leaves no limits and
  // says why.
  void ReadLimits(const core::Settings& settings, const QString& programFolder);
  void OpenTextFile();
  void OpenRecentLog(const QString& path);
  void LogOpened(const QString& path);
  void ShowChart(ChartChange change);
  void Capture();
  void ShowProblem(const QString& title, const QString& text);
  void ShowInfoWindow();
  void OpenChartWindow();

  LoadedLog log_;

  QWidget* clientArea_ = nullptr;
  QPlainTextEdit* pasteBox_ = nullptr;
  QLineEdit* rawLineBox_ = nullptr;
  QLineEdit* busTimeBox_ = nullptr;
  ChannelPanel* channelPanel_ = nullptr;
  ChannelChart* chart_ = nullptr;
  QPushButton* captureButton_ = nullptr;
  StatusLine* statusLine_ = nullptr;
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
  QAction* openChartWindowAction_ = nullptr;

  WindowPaths paths_;
  std::optional<FrameView> frameView_;  // over the widgets above, once they are built
  FrameViewKeys* frameViewKeys_ = nullptr;
  RecentLogsMenu* recentLogs_ = nullptr;
  FrameFinder* frameFinder_ = nullptr;  // Go to Frame and F3
  LoadProgress* loadProgress_ = nullptr;
  bool centred_ = false;
  QPointer<InfoWindow> infoWindow_;    // the one Info window while it is open
  QPointer<ChartWindow> chartWindow_;  // the one chart window while it is open
};

}  // namespace app

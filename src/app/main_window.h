#pragma once

// The main window: its controls at their fixed pixel places, its menus, the routing of its events
// to the parts that handle them, and its start-up sequence.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <optional>
#include <string>

#include "app/frame_sources.h"
#include "app/frame_view.h"
#include "core/channels.h"
#include "core/frame_table.h"
#include "core/settings_file.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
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
// ("pasteBox", "openAction"...), for the menus "fileMenu" and "settingsMenu", and for the channel
// rows "selector<i>", "channelName<i>", "valueBox<i>" and "unit<i>" with the channel index i.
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

  // Opens `path` as if it had been chosen in the "Open Text File" dialog (command line, drop).
  void OpenChosenLogFile(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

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
  // Reads the limits file that goes with the settings (core::LimitsFileFor) for the value boxes
  // and the chart; a refused file leaves no limits and says why in the status line.
  void ReadLimits(const core::Settings& settings);
  void OpenTextFile();
  void SelectChannel(int channel);
  void RefreshAfterLoad();
  void Capture();
  void ShowProblem(const QString& title, const QString& text);
  void ShowInfoWindow();

  QWidget* clientArea_ = nullptr;
  QPlainTextEdit* pasteBox_ = nullptr;
  QLineEdit* rawLineBox_ = nullptr;
  QLabel* busTimeLabel_ = nullptr;
  QLineEdit* busTimeBox_ = nullptr;
  std::array<ChannelRow, core::ChannelCount> channelRows_{};  // index = channel index
  ChannelChart* chart_ = nullptr;
  QPushButton* captureButton_ = nullptr;
  QLineEdit* statusLine_ = nullptr;
  QLineEdit* frameCounter_ = nullptr;
  QScrollBar* frameBrowser_ = nullptr;

  QAction* openAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* showAllValuesAction_ = nullptr;
  QAction* writeReportAction_ = nullptr;
  QAction* infoAction_ = nullptr;

  core::FrameTable frames_;
  WindowPaths paths_;
  std::optional<FrameView> frameView_;  // over the widgets above, once they are built
  FrameSources frameSources_{frames_};
  bool centred_ = false;
  QPointer<InfoWindow> infoWindow_;  // the one Info window while it is open
};

}  // namespace app

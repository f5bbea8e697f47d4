#pragma once

// Form1, the main window: its controls at their fixed pixel places, its menus, the routing of its
// events and its start-up sequence.

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <string>

#include "core/channels.h"
#include "core/frame_table.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace app {

class ChannelChartView;

class Form2;

// The paths the start-up derives from the program's folder.
struct WindowPaths {
  // The prefix of the capture's image files: IMAGE_PATH of the settings file, else the default
  // image folder and "/" (DefaultImageFolder: the program's folder or the user's pictures folder).
  std::string ImagePath;
  // The settings file that was read (SettingsFilePath: beside the program, else the user's).
  std::string ConfPath;
};

class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window and runs the start-up sequence, which reads the settings file found from
  // `programFolder` (the folder of the running program unless told otherwise); the caller shows it.
  explicit Form1(const QString& programFolder = QCoreApplication::applicationDirPath(),
                 QWidget* parent = nullptr);
  ~Form1() override;

  // The frames of the last load and the log file loaded last.
  core::FrameTable& Frames() { return frames_; }
  const core::FrameTable& Frames() const { return frames_; }
  // Where the capture saves its images and where the settings file was read.
  WindowPaths& Paths() { return paths_; }

  // Opens `path` as if it had been chosen in the "Open Text File" dialog (command line, drop).
  void OpenChosenLogFile(const QString& path);

  // The controls, named as the program's procedures address them. Index = channel index for the
  // four channel arrays.
  QWidget* ClientArea = nullptr;
  QPlainTextEdit* Text5 = nullptr;                          // paste box
  std::array<QLineEdit*, 2> Text3{};                        // 0: bus time, 1: raw frame line
  QLabel* Label3 = nullptr;                                 // "BusTime:"
  std::array<QRadioButton*, core::ChannelCount> Option1{};  // channel selectors
  std::array<QLabel*, core::ChannelCount> Label1{};         // channel names
  std::array<QLineEdit*, core::ChannelCount> Text1{};       // value boxes
  std::array<QLabel*, core::ChannelCount> Label2{};         // units
  QGroupBox* Frame1 = nullptr;                              // around the chart
  app::ChannelChartView* MSChart1 = nullptr;
  QPushButton* Command1 = nullptr;  // capture button "S"
  QLineEdit* Text4 = nullptr;       // status line
  QLineEdit* Text2 = nullptr;       // frame counter
  QScrollBar* HScroll1 = nullptr;   // frame browser
  QLabel* Picture2 = nullptr;       // capture picture, never shown

  QMenu* MnuFile = nullptr;
  QAction* MenuTextFileOpen = nullptr;
  QAction* MenuFileExit = nullptr;
  QMenu* MnuSettings = nullptr;
  QAction* MnuShowAll = nullptr;
  QAction* WriteTLMFile = nullptr;
  QAction* MnuInfo = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildLayout();
  void BuildMenus();
  void ConnectEvents();
  void RunStartUpSequence(const QString& programFolder);
  void ReadSettings(const QString& programFolder);
  void ShowInfoWindow();

  core::FrameTable frames_;
  WindowPaths paths_;
  bool centred_ = false;
  QPointer<Form2> infoWindow_;  // the one Info window while it is open
};

}  // namespace app

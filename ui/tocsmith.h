#pragma once

#include <functional>
#include <thread>

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "classic/html.h"

class QAction;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace tocsmith {

// The main window: collects the inputs of one conversion, starts the job and
// shows the job's status texts. Lives on the UI thread.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // Shows the dialog and gives true when the user chose a file (OK).
  using FileDialogRunner = std::function<bool(QFileDialog& dialog)>;
  // Starts one conversion job on a thread of its own.
  using JobStarter =
      std::function<std::thread(ConversionSettings, ShowStatusFunction, EnableGenerateFunction)>;

  // Builds the window with all its controls and runs FormCreate.
  explicit TForm1(QWidget* parent = nullptr);
  // Waits for a running job before the window goes.
  ~TForm1() override;

  // Puts the text into status panel 0. Any thread; texts from another thread
  // are carried to the UI thread in call order, and dropped once the window is gone.
  void ShowStatus(const QString& text);
  // Enables GenerateButton again. Any thread; always carried out later on the
  // UI thread, after the texts the same thread handed to ShowStatus before.
  void EnableGenerate();

  // The lines of Memo1 as the box shows them, wrapped lines split; one empty
  // last line is left out. UI thread only.
  QStringList TocLines() const;
  // The text of status panel 0. UI thread only.
  QString StatusText() const;
  // Blocks until the job started last has ended; no-op when none runs.
  void WaitForJob();

  // Runs the file dialogs of BrowseButtonClick and GenerateButtonClick; the
  // default shows them modal.
  FileDialogRunner RunFileDialog;
  // Starts the job of GenerateButtonClick; the default is Tocsmith::Start.
  JobStarter StartJob;

  QMenuBar* MainMenu1 = nullptr;
  QMenu* About1 = nullptr;
  QAction* Howtouse = nullptr;
  QAction* Aboutthisapp = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* GenerateButton = nullptr;
  QPushButton* ClearButton = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* BrowseButton = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel0 = nullptr;

 public slots:
  void BrowseButtonClick();
  void GenerateButtonClick();
  void ClearButtonClick();
  void CheckBox1Click();
  void HowtouseClick();
  void AboutthisappClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenu();
  void CreateControls();
  void CreateStatusBar();
  void FormCreate();
  void Memo1KeyDown(int key, Qt::KeyboardModifiers modifiers);
  ConversionSettings CollectSettings() const;

  std::thread job_;
};

// The output path chosen in the last accepted save dialog; empty at start.
extern QString OutputFileName;
// The main window, created by CreateForms.
extern TForm1* Form1;

// Sets the application's name and version and creates Form1, Form2 and Form3
// in that order, all hidden.
void CreateForms();
// Destroys the three windows; waits for a running job first.
void DestroyForms();
// The whole program: start-up, the message loop until Form1 closes, the end.
int RunTocsmith(int& argc, char** argv);

}  // namespace tocsmith

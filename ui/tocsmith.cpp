/*
 * Builds and runs the main window, which collects a conversion's settings and starts a job whose
 * callbacks may arrive from another thread. The constructor builds the menu, the fixed-size
 * controls and the status bar, then FormCreate shows the ready text. Generate asks for an output
 * file, gathers input path, output path, TOC lines and the find-topics flag, and passes them to
 * StartJob with two callbacks. One callback shows status text through ShowStatus, which moves it
 * onto the UI thread; the other re-enables the button through a queued call. job_ is joined before
 * each new start, on close and in the destructor.
 */
#include "tocsmith.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QThread>

#include "about.h"
#include "howto.h"
#include "window_look.h"

namespace tocsmith {

// Set by the last accepted save dialog; CollectSettings reads it, so it must be set before the
// settings are gathered.
QString OutputFileName;
TForm1* Form1 = nullptr;

namespace {

constexpr int ClientWidth = 554;
constexpr int ClientHeight = 300;
// The status bar takes its height out of ClientHeight: 300 - 19 leaves 281 for the controls.
constexpr int StatusBarHeight = 19;
constexpr int HintDurationMs = 10000;

// Building the string with an explicit length keeps any embedded null characters.
std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName("Form1");
  setWindowTitle("Tocsmith v1.00");
  SetWindowLook(*this);
  setWindowIcon(ProgramIcon());

  // Both are members that the window calls through rather than calling the file dialog and the job
  // start directly; RunFileDialog reports true only when the dialog is accepted.
  RunFileDialog = [](QFileDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
  StartJob = &Tocsmith::Start;

  CreateMenu();
  CreateControls();
  CreateStatusBar();
  // The client area (below the menu bar) is fixed; the menu bar's height is
  // the style's business.
  setFixedSize(ClientWidth, MainMenu1->sizeHint().height() + ClientHeight);
  FormCreate();
}

// The job's callbacks capture this, so the window waits for the job before it goes away.
TForm1::~TForm1() { WaitForJob(); }

void TForm1::CreateMenu() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  About1 = MainMenu1->addMenu("About");
  About1->setObjectName("About1");
  Howtouse = About1->addAction("How to use");
  Howtouse->setObjectName("Howtouse");
  Aboutthisapp = About1->addAction("About this app");
  Aboutthisapp->setObjectName("Aboutthisapp");
  connect(Howtouse, &QAction::triggered, this, &TForm1::HowtouseClick);
  connect(Aboutthisapp, &QAction::triggered, this, &TForm1::AboutthisappClick);
  setMenuBar(MainMenu1);
}

void TForm1::CreateControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  client->setFixedSize(ClientWidth, ClientHeight - StatusBarHeight);
  setCentralWidget(client);

  GroupBox1 = new QGroupBox("Enter the TOC here", client);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(8, 0, 537, 201);

  Memo1 = new QPlainTextEdit(GroupBox1);
  Memo1->setObjectName("Memo1");
  Memo1->setGeometry(3, 17, 531, 178);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab moves focus on instead of inserting a tab character into the TOC.
  Memo1->setTabChangesFocus(true);
  // Key presses reach eventFilter before the box handles them.
  Memo1->installEventFilter(this);

  GenerateButton = new QPushButton("Generate", client);
  GenerateButton->setObjectName("GenerateButton");
  GenerateButton->setGeometry(120, 247, 75, 25);
  connect(GenerateButton, &QPushButton::clicked, this, &TForm1::GenerateButtonClick);

  ClearButton = new QPushButton("Clear", client);
  ClearButton->setObjectName("ClearButton");
  ClearButton->setGeometry(201, 247, 75, 25);
  connect(ClearButton, &QPushButton::clicked, this, &TForm1::ClearButtonClick);

  GroupBox2 = new QGroupBox("Settings", client);
  GroupBox2->setObjectName("GroupBox2");
  GroupBox2->setGeometry(8, 235, 105, 42);

  CheckBox1 = new QCheckBox("No TOC in RFC", GroupBox2);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setGeometry(9, 16, 97, 17);
  CheckBox1->setToolTip(
      "If no TOC is given then it will try to find topic itself. If TOC is available then better use that.");
  connect(CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);

  Edit1 = new QLineEdit(client);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(8, 207, 439, 21);

  BrowseButton = new QPushButton("Browse for RFC", client);
  BrowseButton->setObjectName("BrowseButton");
  BrowseButton->setGeometry(453, 207, 90, 21);
  connect(BrowseButton, &QPushButton::clicked, this, &TForm1::BrowseButtonClick);

  // No button becomes the default one when it gets focus.
  for (QPushButton* button : {GenerateButton, ClearButton, BrowseButton}) button->setAutoDefault(false);

  // The controls' positions assume a frame that starts halfway down the
  // caption, with the caption set into the frame's top line.
  const QString frameWithCaption =
      "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }";
  GroupBox1->setStyleSheet(frameWithCaption);
  GroupBox2->setStyleSheet(frameWithCaption);

  setTabOrder(Memo1, GenerateButton);
  setTabOrder(GenerateButton, ClearButton);
  setTabOrder(ClearButton, CheckBox1);
  setTabOrder(CheckBox1, Edit1);
  setTabOrder(Edit1, BrowseButton);
}

void TForm1::CreateStatusBar() {
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setFixedHeight(StatusBarHeight);
  StatusBar1->setSizeGripEnabled(false);
  // The status bar keeps the system's font rather than the window's.
  StatusBar1->setFont(QApplication::font("QStatusBar"));
  // One panel, stretched across the bar with its text centred, carries every status message.
  StatusPanel0 = new QLabel(StatusBar1);
  StatusPanel0->setObjectName("StatusPanel0");
  StatusPanel0->setAlignment(Qt::AlignCenter);
  StatusBar1->addWidget(StatusPanel0, 1);
  setStatusBar(StatusBar1);
}

void TForm1::FormCreate() {
  // Qt keeps a hint's display time per widget; the check box carries the
  // program's only hint.
  CheckBox1->setToolTipDuration(HintDurationMs);
  ShowStatus(QString::fromUtf8(status::Ready.data(), static_cast<qsizetype>(status::Ready.size())));
}

void TForm1::ShowStatus(const QString& text) {
  // On the UI thread the text is set at once; from any other thread it is posted to the window's
  // thread, with the text captured by value so it outlives the caller's string.
  if (QThread::currentThread() == thread()) {
    StatusPanel0->setText(text);
    return;
  }
  QMetaObject::invokeMethod(this, [this, text] { StatusPanel0->setText(text); }, Qt::QueuedConnection);
}

void TForm1::EnableGenerate() {
  // Queued even on the UI thread, so a job that ends at once cannot enable
  // the button before GenerateButtonClick has disabled it.
  QMetaObject::invokeMethod(this, [this] { GenerateButton->setEnabled(true); }, Qt::QueuedConnection);
}

QString TForm1::StatusText() const { return StatusPanel0->text(); }

// Returns the lines as the box shows them: each visual line after word wrap is a separate entry,
// so a typed line wrapped over two visual lines becomes two TOC lines.
QStringList TForm1::TocLines() const {
  QStringList lines;
  QTextDocument* document = Memo1->document();
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    // A block that has not been laid out has no lines yet; forcing the layout makes the wrap
    // points known.
    if (layout != nullptr) layout->ensureBlockLayout(block);
    const QString text = block.text();
    const QTextLayout* blockLayout = block.layout();
    // Without a layout or lines, the block's whole text is taken as one line.
    if (blockLayout == nullptr || blockLayout->lineCount() == 0) {
      lines << text;
      continue;
    }
    for (int i = 0; i < blockLayout->lineCount(); ++i) {
      const QTextLine line = blockLayout->lineAt(i);
      lines << text.mid(line.textStart(), line.textLength());
    }
  }
  // The box always shows one line more than its text has line breaks; an
  // empty last line is not a line of the TOC.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The TOC lines are collected even when find-topics is checked.
ConversionSettings TForm1::CollectSettings() const {
  ConversionSettings settings;
  settings.InputPath = ToUtf8(Edit1->text());
  settings.OutputPath = ToUtf8(OutputFileName);
  for (const QString& line : TocLines()) settings.TocLines.push_back(ToUtf8(line));
  settings.FindTopics = CheckBox1->isChecked();
  return settings;
}

void TForm1::BrowseButtonClick() {
  QFileDialog dialog(this, "Select an RFC", QDir::currentPath(), "Text file (*.txt);;Any file (*.*)");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // A cancelled dialog or an empty selection leaves the path field as it was; otherwise the first
  // file is shown with native separators.
  if (RunFileDialog(dialog) && !dialog.selectedFiles().isEmpty()) {
    Edit1->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
  }
}

void TForm1::GenerateButtonClick() {
  QFileDialog dialog(this, "Save RFC as HTML", QDir::currentPath(),
                     "HTML file (*.html);;HTM file (*.htm);;All files (*.*)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("html");
  // Cancelling leaves OutputFileName, the status and any job untouched.
  if (!RunFileDialog(dialog) || dialog.selectedFiles().isEmpty()) return;

  OutputFileName = QDir::toNativeSeparators(dialog.selectedFiles().first());
  ShowStatus(QString::fromUtf8(status::InitiatingThread.data(),
                               static_cast<qsizetype>(status::InitiatingThread.size())));
  // The previous job has already made its last call (that is what enabled
  // the button), so this join returns at once.
  WaitForJob();
  // The callbacks capture this; the finish callback only queues the button's re-enabling, which is
  // why the button can be disabled after the start.
  job_ = StartJob(
      CollectSettings(),
      [this](std::string_view text) {
        ShowStatus(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
      },
      [this] { EnableGenerate(); });
  GenerateButton->setEnabled(false);
}

void TForm1::ClearButtonClick() { Memo1->clear(); }

// With find-topics on, the TOC box and Clear are disabled, but the box keeps its text.
void TForm1::CheckBox1Click() {
  const bool findTopics = CheckBox1->isChecked();
  Memo1->setEnabled(!findTopics);
  ClearButton->setEnabled(!findTopics);
}

void TForm1::Memo1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // Ctrl+Shift+A selects all as well as Ctrl+A.
  if (key == Qt::Key_A && modifiers.testFlag(Qt::ControlModifier)) Memo1->selectAll();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1 && event->type() == QEvent::KeyPress) {
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    Memo1KeyDown(keyEvent->key(), keyEvent->modifiers());
  }
  // The base filter is returned, so the key still reaches the box as usual.
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::HowtouseClick() {
  // The How-to window is modeless and reused; raise and activate bring it forward if it is already
  // open.
  Form2->show();
  Form2->raise();
  Form2->activateWindow();
}

// The About window runs modally; exec returns once it is closed.
void TForm1::AboutthisappClick() { Form3->exec(); }

// Joins only a joinable job, so with no job, or after an earlier join, it does nothing.
void TForm1::WaitForJob() {
  if (job_.joinable()) job_.join();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The job must finish its output file before the program ends.
  hide();
  // The window is hidden first, so it vanishes while this join blocks.
  WaitForJob();
  event->accept();
}

// The program's names are set before any window is built.
void CreateForms() {
  QApplication::setApplicationName("Tocsmith");
  QApplication::setApplicationVersion("1.0.0.0");
  QGuiApplication::setDesktopFileName("tocsmith");
  Form1 = new TForm1();
  Form2 = new TForm2();
  Form3 = new TForm3();
}

// Windows are deleted in reverse order of creation; Form1 goes last, and its destructor waits for
// the job.
void DestroyForms() {
  delete Form3;
  Form3 = nullptr;
  delete Form2;
  Form2 = nullptr;
  delete Form1;
  Form1 = nullptr;
}

int RunTocsmith(int& argc, char** argv) {
  // QApplication has to exist before any widget is built; as a local it is destroyed only after
  // DestroyForms.
  QApplication application(argc, argv);
  CreateForms();
  Form1->show();
  const int result = QApplication::exec();
  DestroyForms();
  return result;
}

}  // namespace tocsmith

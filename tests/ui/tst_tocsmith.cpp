// The main window: start-up state, the TOC box, the dialogs, and how jobs are
// started and report back.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "about.h"
#include "howto.h"
#include "tocsmith.h"

using namespace tocsmith;

namespace {

// A marker added to Seen when a queued call re-enables the button; the angle brackets keep it
// apart from any status text such as "Step 3".
const QString Enabled = "<GenerateButton enabled>";

// Records, in order, every status text and the re-enabling of GenerateButton
// that a queued call carries out on the main window.
class QueuedCallRecorder : public QObject {
 public:
  QStringList Seen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only meta-call events on Form1 are handled; these are the events that queued calls are
    // delivered as.
    if (watched != Form1 || event->type() != QEvent::MetaCall) return false;
    const QString textBefore = Form1->StatusText();
    const bool enabledBefore = Form1->GenerateButton->isEnabled();
    // QWidget::event is protected while QObject::event is public, so the call goes through the
    // QObject declaration; virtual dispatch still runs Form1's own handler.
    static_cast<QObject*>(Form1)->event(event);
    // A queued call that changes neither the status nor the button leaves no entry, and neither
    // does a status equal to the one already shown.
    if (Form1->StatusText() != textBefore) Seen << Form1->StatusText();
    if (!enabledBefore && Form1->GenerateButton->isEnabled()) Seen << Enabled;
    // Returning true stops Qt from delivering the event a second time, since it has already run
    // above.
    return true;
  }
};

// What a stand-in for the real dialog saw, and what it answers.
struct DialogScript {
  // Accept is what the dialog answers, and ChosenFile is selected only when it accepts. Runs
  // counts how many times the dialog ran, and the other fields record how it was set up.
  bool Accept = true;
  QString ChosenFile;
  int Runs = 0;
  QString Title;
  QStringList Filters;
  QString SelectedFilter;
  QString Directory;
  QString DefaultSuffix;
  QFileDialog::AcceptMode Mode = QFileDialog::AcceptOpen;
};

void UseDialogScript(DialogScript& script) {
  // The lambda holds script by reference, so each test keeps its script alive for every click that
  // can open a dialog.
  Form1->RunFileDialog = [&script](QFileDialog& dialog) {
    ++script.Runs;
    script.Title = dialog.windowTitle();
    script.Filters = dialog.nameFilters();
    script.SelectedFilter = dialog.selectedNameFilter();
    script.Directory = dialog.directory().absolutePath();
    script.DefaultSuffix = dialog.defaultSuffix();
    script.Mode = dialog.acceptMode();
    if (script.Accept) dialog.selectFile(script.ChosenFile);
    return script.Accept;
  };
}

}  // namespace

// init builds fresh forms before each test function and cleanup destroys them; scratch_ is one
// temporary folder shared by all the functions.
class TestTocsmith : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startUpState();
  void controlGeometry_data();
  void controlGeometry();
  void tabOrder();
  void checkBoxTogglesTocBoxAndClear();
  void selectAllKeys_data();
  void selectAllKeys();
  void tocLinesAsDisplayed_data();
  void tocLinesAsDisplayed();
  void tocLinesOfWrappedLine_data();
  void tocLinesOfWrappedLine();
  void browseChoosesInput();
  void cancelledDialogsChangeNothing();
  void settingsHandedToJob_data();
  void settingsHandedToJob();
  void statusTextsArriveInOrder_data();
  void statusTextsArriveInOrder();
  void wholeConversionWithRealJob_data();
  void wholeConversionWithRealJob();
  void closingWaitsForRunningJob();
  void closingDuringRealJobLeavesWholeOutput();
  void howToUseShowsOneWindow();
  void aboutIsModal();

 private:
  QTemporaryDir scratch_;
};

void TestTocsmith::init() {
  QVERIFY(scratch_.isValid());
  // OutputFileName outlives the forms, so it is cleared to keep one test's choice from reaching
  // the next.
  OutputFileName.clear();
  // Creates the forms behind Form1, Form2 and Form3.
  CreateForms();
  Form1->show();
  QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestTocsmith::cleanup() { DestroyForms(); }

void TestTocsmith::startUpState() {
  QCOMPARE(Form1->windowTitle(), QString("Tocsmith v1.00"));
  QCOMPARE(QApplication::applicationName(), QString("Tocsmith"));
  QCOMPARE(QApplication::applicationVersion(), QString("1.0.0.0"));
  QVERIFY2(QGuiApplication::applicationDisplayName() == QString("Tocsmith"),
           "a display name of its own would be appended to every title");
  QCOMPARE(Form1->StatusText(), QString("Ready!"));
  QVERIFY(!Form1->CheckBox1->isChecked());
  QVERIFY(Form1->Memo1->isEnabled());
  QVERIFY(Form1->ClearButton->isEnabled());
  QVERIFY(Form1->GenerateButton->isEnabled());
  QVERIFY(Form1->Memo1->toPlainText().isEmpty());
  QVERIFY(Form1->Edit1->text().isEmpty());
  QVERIFY(OutputFileName.isEmpty());

  // Created hidden, so the notes exist before anyone asks for them.
  QVERIFY(Form2 != nullptr && !Form2->isVisible());
  QVERIFY(!Form2->RichEdit1->toPlainText().isEmpty());
  QVERIFY(Form3 != nullptr && !Form3->isVisible());

  QCOMPARE(Form1->CheckBox1->toolTip(),
           QString("If no TOC is given then it will try to find topic itself. If TOC is available then better "
                   "use that."));
  // The tooltip duration is in milliseconds: ten seconds.
  QCOMPARE(Form1->CheckBox1->toolTipDuration(), 10000);

  const QList<QSize> iconSizes = Form1->windowIcon().availableSizes();
  // The icon has to offer each of the four sizes.
  for (int size : {16, 24, 32, 48}) QVERIFY2(iconSizes.contains(QSize(size, size)), qPrintable(QString::number(size)));

  QVERIFY(!(Form1->windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
  // Equal minimum and maximum sizes mean the window cannot be resized.
  QCOMPARE(Form1->minimumSize(), Form1->maximumSize());

  QCOMPARE(Form1->About1->title(), QString("About"));
  const QList<QAction*> items = Form1->About1->actions();
  QCOMPARE(items.size(), 2);
  QCOMPARE(items[0], Form1->Howtouse);
  QCOMPARE(items[0]->text(), QString("How to use"));
  QCOMPARE(items[1], Form1->Aboutthisapp);
  QCOMPARE(items[1]->text(), QString("About this app"));
  // Neither menu item has a keyboard shortcut.
  for (QAction* item : items) QVERIFY(item->shortcut().isEmpty());
}

void TestTocsmith::controlGeometry_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("parentName");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("caption");

  // Each row gives the control's name, its parent's name, its geometry inside that parent, and a
  // caption that is checked only for group boxes and buttons.
  QTest::newRow("GroupBox1") << "GroupBox1" << "ClientArea" << QRect(8, 0, 537, 201) << "Enter the TOC here";
  QTest::newRow("Memo1") << "Memo1" << "GroupBox1" << QRect(3, 17, 531, 178) << "";
  QTest::newRow("GenerateButton") << "GenerateButton" << "ClientArea" << QRect(120, 247, 75, 25) << "Generate";
  QTest::newRow("ClearButton") << "ClearButton" << "ClientArea" << QRect(201, 247, 75, 25) << "Clear";
  QTest::newRow("GroupBox2") << "GroupBox2" << "ClientArea" << QRect(8, 235, 105, 42) << "Settings";
  QTest::newRow("CheckBox1") << "CheckBox1" << "GroupBox2" << QRect(9, 16, 97, 17) << "No TOC in RFC";
  QTest::newRow("Edit1") << "Edit1" << "ClientArea" << QRect(8, 207, 439, 21) << "";
  QTest::newRow("BrowseButton") << "BrowseButton" << "ClientArea" << QRect(453, 207, 90, 21) << "Browse for RFC";
}

void TestTocsmith::controlGeometry() {
  QFETCH(QString, name);
  QFETCH(QString, parentName);
  QFETCH(QRect, geometry);
  QFETCH(QString, caption);

  auto* control = Form1->findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  QCOMPARE(control->parentWidget()->objectName(), parentName);
  QCOMPARE(control->geometry(), geometry);
  if (auto* box = qobject_cast<QGroupBox*>(control)) QCOMPARE(box->title(), caption);
  // QCheckBox is a QAbstractButton, so CheckBox1's caption is checked here as well.
  if (auto* button = qobject_cast<QAbstractButton*>(control)) QCOMPARE(button->text(), caption);

  // The client area starts below the menu bar and is 554 x 300 with the
  // status bar along its bottom edge.
  const int menuHeight = Form1->MainMenu1->height();
  // The central widget (281) and the status bar (19) together fill the 300-pixel client area;
  // every row checks this.
  QCOMPARE(Form1->size(), QSize(554, menuHeight + 300));
  QCOMPARE(Form1->centralWidget()->geometry(), QRect(0, menuHeight, 554, 281));
  QCOMPARE(Form1->StatusBar1->geometry(), QRect(0, menuHeight + 281, 554, 19));
}

void TestTocsmith::tabOrder() {
  const QStringList expected = {"Memo1", "GenerateButton", "ClearButton", "CheckBox1", "Edit1", "BrowseButton"};
  QStringList chain;
  // Follows the whole circular focus chain from Memo1 back to Memo1, keeping only the six listed
  // names in the order met, so other widgets in the chain do not matter.
  QWidget* widget = Form1->Memo1;
  do {
    if (expected.contains(widget->objectName())) chain << widget->objectName();
    widget = widget->nextInFocusChain();
  } while (widget != Form1->Memo1);
  QCOMPARE(chain, expected);
}

void TestTocsmith::checkBoxTogglesTocBoxAndClear() {
  Form1->Memo1->setPlainText("Introduction\nTerms");

  // Ticking the box disables the TOC box and Clear but keeps their text.
  QTest::mouseClick(Form1->CheckBox1, Qt::LeftButton);
  QVERIFY(Form1->CheckBox1->isChecked());
  QVERIFY(!Form1->Memo1->isEnabled());
  QVERIFY(!Form1->ClearButton->isEnabled());
  QCOMPARE(Form1->Memo1->toPlainText(), QString("Introduction\nTerms"));

  Form1->CheckBox1->setFocus();
  // Space on the focused box toggles it like a click does.
  QTest::keyClick(Form1->CheckBox1, Qt::Key_Space);
  QVERIFY(!Form1->CheckBox1->isChecked());
  QVERIFY(Form1->Memo1->isEnabled());
  QVERIFY(Form1->ClearButton->isEnabled());
  QCOMPARE(Form1->Memo1->toPlainText(), QString("Introduction\nTerms"));

  // Clear empties both the box and the lines that TocLines returns.
  QTest::mouseClick(Form1->ClearButton, Qt::LeftButton);
  QVERIFY(Form1->Memo1->toPlainText().isEmpty());
  QVERIFY(Form1->TocLines().isEmpty());
}

void TestTocsmith::selectAllKeys_data() {
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<bool>("selectsAll");

  QTest::newRow("Ctrl+A") << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
  QTest::newRow("Ctrl+Shift+A") << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << true;
  // With the caret at the end, a plain A types "a" there and selects nothing.
  QTest::newRow("A alone types") << Qt::KeyboardModifiers() << false;
}

void TestTocsmith::selectAllKeys() {
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(bool, selectsAll);

  const QString text = "Introduction\nSecurity Considerations";
  Form1->Memo1->setPlainText(text);
  Form1->Memo1->moveCursor(QTextCursor::End);
  Form1->activateWindow();
  Form1->Memo1->setFocus();
  QTest::keyClick(Form1->Memo1, Qt::Key_A, modifiers);

  if (selectsAll) {
    QCOMPARE(Form1->Memo1->toPlainText(), text);
    // selectedText separates lines with U+2029, so these are turned into '\n' before comparing.
    QCOMPARE(Form1->Memo1->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'), text);
  } else {
    QCOMPARE(Form1->Memo1->toPlainText(), text + "a");
    QVERIFY(!Form1->Memo1->textCursor().hasSelection());
  }
}

void TestTocsmith::tocLinesAsDisplayed_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("lines");

  // The rows show that TocLines drops only one trailing break, keeps every other break as an empty
  // line, keeps spaces, and gives no lines for an empty box; "Introduction\n\n", for example,
  // gives {"Introduction", ""}.
  QTest::newRow("empty box") << "" << QStringList{};
  QTest::newRow("one line") << "Introduction" << QStringList{"Introduction"};
  QTest::newRow("one trailing break dropped") << "Introduction\nTerms\n" << QStringList{"Introduction", "Terms"};
  QTest::newRow("only one of two trailing breaks dropped") << "Introduction\n\n" << QStringList{"Introduction", ""};
  QTest::newRow("only a break") << "\n" << QStringList{""};
  QTest::newRow("empty lines between kept") << "A\n\n\nB" << QStringList{"A", "", "", "B"};
  QTest::newRow("spaces kept") << "   1.  Scope  " << QStringList{"   1.  Scope  "};
}

void TestTocsmith::tocLinesAsDisplayed() {
  QFETCH(QString, text);
  QFETCH(QStringList, lines);

  Form1->Memo1->setPlainText(text);
  QCOMPARE(Form1->TocLines(), lines);
}

void TestTocsmith::tocLinesOfWrappedLine_data() {
  QTest::addColumn<QString>("line");

  QStringList words;
  // Forty words "Topic0" to "Topic39" wrap at spaces, while 300 x's have no break point at all.
  for (int i = 0; i < 40; ++i) words << QString("Topic%1").arg(i);
  QTest::newRow("words") << words.join(' ');
  QTest::newRow("one long word") << QString(300, 'x');
}

void TestTocsmith::tocLinesOfWrappedLine() {
  QFETCH(QString, line);

  Form1->Memo1->setPlainText("Before\n" + line + "\nAfter");
  const QStringList lines = Form1->TocLines();
  // At least four lines means "Before", two or more pieces of the long line, and "After".
  QVERIFY2(lines.size() >= 4, qPrintable(lines.join('|')));
  QCOMPARE(lines.first(), QString("Before"));
  QCOMPARE(lines.last(), QString("After"));
  const QStringList pieces = lines.mid(1, lines.size() - 2);
  // Joined without separators, the pieces rebuild the line, so the spaces at wrap points stay
  // inside the pieces.
  QCOMPARE(pieces.join(QString()), line);
  // Each piece is a line the box shows: it fits the box's width.
  const QFontMetrics metrics(Form1->Memo1->font());
  for (const QString& piece : pieces) {
    QVERIFY(!piece.trimmed().isEmpty());
    // Each trimmed piece has to fit the box's viewport in pixels.
    QVERIFY2(metrics.horizontalAdvance(piece.trimmed()) <= Form1->Memo1->viewport()->width(), qPrintable(piece));
  }
}

void TestTocsmith::browseChoosesInput() {
  const QString chosen = QString(TOCSMITH_UI_FIXTURES) + "/short_rfc.txt";
  DialogScript script;
  script.ChosenFile = chosen;
  UseDialogScript(script);

  QTest::mouseClick(Form1->BrowseButton, Qt::LeftButton);
  QCOMPARE(script.Runs, 1);
  QCOMPARE(script.Title, QString("Select an RFC"));
  QCOMPARE(script.Filters, (QStringList{"Text file (*.txt)", "Any file (*.*)"}));
  QCOMPARE(script.SelectedFilter, QString("Text file (*.txt)"));
  QCOMPARE(script.Directory, QDir::currentPath());
  QCOMPARE(script.Mode, QFileDialog::AcceptOpen);
  // Edit1 is expected to show the chosen file's absolute path with native separators.
  QCOMPARE(Form1->Edit1->text(), QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath()));
  QCOMPARE(Form1->StatusText(), QString("Ready!"));
}

void TestTocsmith::cancelledDialogsChangeNothing() {
  int jobsStarted = 0;
  // Returning a default-constructed std::thread stands for no running thread; the counter shows
  // whether a job was started at all.
  Form1->StartJob = [&jobsStarted](ConversionSettings, ShowStatusFunction, EnableGenerateFunction) {
    ++jobsStarted;
    return std::thread();
  };
  DialogScript script;
  script.Accept = false;
  UseDialogScript(script);
  Form1->Edit1->setText("keep.txt");
  OutputFileName = "earlier.html";

  QTest::mouseClick(Form1->BrowseButton, Qt::LeftButton);
  QCOMPARE(Form1->Edit1->text(), QString("keep.txt"));

  // Generate runs the save dialog, which makes the second dialog run; when it is cancelled, no job
  // starts and OutputFileName is left unchanged.
  QTest::mouseClick(Form1->GenerateButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  QCOMPARE(script.Runs, 2);
  QCOMPARE(jobsStarted, 0);
  QCOMPARE(OutputFileName, QString("earlier.html"));
  QCOMPARE(Form1->StatusText(), QString("Ready!"));
  QVERIFY(Form1->GenerateButton->isEnabled());
}

void TestTocsmith::settingsHandedToJob_data() {
  QTest::addColumn<QString>("inputPath");
  QTest::addColumn<QString>("tocText");
  QTest::addColumn<bool>("findTopics");
  QTest::addColumn<QString>("chosenName");
  QTest::addColumn<QString>("outputName");
  QTest::addColumn<QStringList>("tocLines");

  QTest::newRow("TOC-guided, path untouched")
      << "  my rfc.txt " << "Introduction\n\nÜber Größe\n" << false << "out.html" << "out.html"
      << QStringList{"Introduction", "", "Über Größe"};
  QTest::newRow("topic-finding, empty input path") << "" << "" << true << "topics.htm" << "topics.htm"
                                                   << QStringList{};
  // A chosen name without a suffix gets ".html" added: "plain" becomes "plain.html".
  QTest::newRow("suffix added") << "rfc.txt" << "A" << false << "plain" << "plain.html" << QStringList{"A"};
}

void TestTocsmith::settingsHandedToJob() {
  QFETCH(QString, inputPath);
  QFETCH(QString, tocText);
  QFETCH(bool, findTopics);
  QFETCH(QString, chosenName);
  QFETCH(QString, outputName);
  QFETCH(QStringList, tocLines);

  DialogScript script;
  script.ChosenFile = scratch_.filePath(chosenName);
  UseDialogScript(script);
  ConversionSettings handed;
  QString statusAtStart;
  bool generateEnabledAtStart = true;
  // The hook records the settings and the status shown when StartJob is called, then returns a
  // thread that only re-enables the button.
  Form1->StartJob = [&](ConversionSettings settings, ShowStatusFunction, EnableGenerateFunction enableGenerate) {
    handed = std::move(settings);
    statusAtStart = Form1->StatusText();
    return std::thread([enableGenerate] { enableGenerate(); });
  };
  Form1->Edit1->setText(inputPath);
  Form1->Memo1->setPlainText(tocText);
  Form1->CheckBox1->setChecked(findTopics);

  QTest::mouseClick(Form1->GenerateButton, Qt::LeftButton);
  // Read as soon as the click returns: re-enabling arrives as a queued call, so the button is
  // still off even if the thread has already run.
  generateEnabledAtStart = Form1->GenerateButton->isEnabled();

  QCOMPARE(script.Title, QString("Save RFC as HTML"));
  QCOMPARE(script.Filters, (QStringList{"HTML file (*.html)", "HTM file (*.htm)", "All files (*.*)"}));
  QCOMPARE(script.SelectedFilter, QString("HTML file (*.html)"));
  QCOMPARE(script.Directory, QDir::currentPath());
  QCOMPARE(script.DefaultSuffix, QString("html"));
  QCOMPARE(script.Mode, QFileDialog::AcceptSave);

  const QString expectedOutput = QDir::toNativeSeparators(scratch_.filePath(outputName));
  QCOMPARE(OutputFileName, expectedOutput);
  QCOMPARE(statusAtStart, QString("Initiating thread"));
  QVERIFY(!generateEnabledAtStart);
  QCOMPARE(QString::fromStdString(handed.InputPath), inputPath);
  QCOMPARE(QString::fromStdString(handed.OutputPath), expectedOutput);
  QCOMPARE(handed.FindTopics, findTopics);
  QStringList handedLines;
  for (const std::string& line : handed.TocLines) handedLines << QString::fromUtf8(line);
  QCOMPARE(handedLines, tocLines);

  // Waits for the queued re-enable before the forms are torn down.
  QTRY_VERIFY(Form1->GenerateButton->isEnabled());
}

void TestTocsmith::statusTextsArriveInOrder_data() {
  QTest::addColumn<bool>("fromOtherThread");
  QTest::addColumn<int>("textCount");

  QTest::newRow("job thread, many texts") << true << 500;
  // A job that reports and ends before GenerateButtonClick has returned
  // must still leave the button enabled.
  QTest::newRow("job ending at once") << false << 3;
}

void TestTocsmith::statusTextsArriveInOrder() {
  QFETCH(bool, fromOtherThread);
  QFETCH(int, textCount);

  DialogScript script;
  script.ChosenFile = scratch_.filePath("order.html");
  UseDialogScript(script);
  Form1->StartJob = [&](ConversionSettings, ShowStatusFunction showStatus, EnableGenerateFunction enableGenerate) {
    auto report = [showStatus, enableGenerate, textCount] {
      for (int i = 0; i < textCount; ++i) showStatus(QString("Step %1").arg(i).toStdString());
      enableGenerate();
    };
    // In the UI-thread case the whole report runs inside StartJob, before GenerateButtonClick
    // returns.
    if (fromOtherThread) return std::thread(report);
    report();
    return std::thread();
  };
  QueuedCallRecorder recorder;
  Form1->installEventFilter(&recorder);

  QTest::mouseClick(Form1->GenerateButton, Qt::LeftButton);
  // Once the button is on again, processEvents delivers any queued calls still waiting before the
  // filter is removed.
  QTRY_VERIFY(Form1->GenerateButton->isEnabled());
  QCoreApplication::processEvents();
  Form1->removeEventFilter(&recorder);

  // Texts from the UI thread itself are shown at once, not queued.
  QStringList expected;
  // With three texts from the UI thread, for example, Seen is just {Enabled}, because the statuses
  // were shown directly and only the re-enabling was queued; the status still ends at "Step 2".
  if (fromOtherThread) {
    for (int i = 0; i < textCount; ++i) expected << QString("Step %1").arg(i);
  }
  expected << Enabled;
  QCOMPARE(recorder.Seen, expected);
  QCOMPARE(Form1->StatusText(), QString("Step %1").arg(textCount - 1));
}

void TestTocsmith::wholeConversionWithRealJob_data() {
  QTest::addColumn<bool>("findTopics");
  QTest::addColumn<QString>("tocText");

  QTest::newRow("TOC-guided") << false
                              << "   1.  Scope ...................... 1\n   2.  Tables ..................... 2\n";
  QTest::newRow("topic-finding") << true << "";
}

void TestTocsmith::wholeConversionWithRealJob() {
  QFETCH(bool, findTopics);
  QFETCH(QString, tocText);

  // Each row writes its own file, so the second row never reads the first row's output.
  const QString output = scratch_.filePath(findTopics ? "topics.html" : "toc.html");
  DialogScript script;
  script.ChosenFile = output;
  UseDialogScript(script);
  QueuedCallRecorder recorder;
  Form1->installEventFilter(&recorder);
  Form1->Edit1->setText(QString(TOCSMITH_UI_FIXTURES) + "/short_rfc.txt");
  Form1->Memo1->setPlainText(tocText);
  Form1->CheckBox1->setChecked(findTopics);

  QTest::mouseClick(Form1->GenerateButton, Qt::LeftButton);
  QCOMPARE(script.Runs, 1);
  QVERIFY(!Form1->GenerateButton->isEnabled());
  // A second click while the job runs starts nothing.
  QTest::mouseClick(Form1->GenerateButton, Qt::LeftButton);
  QCOMPARE(script.Runs, 1);

  // The real job gets up to thirty seconds to finish.
  QTRY_VERIFY_WITH_TIMEOUT(Form1->GenerateButton->isEnabled(), 30000);
  Form1->removeEventFilter(&recorder);

  QVERIFY2(recorder.Seen.size() >= 3, qPrintable(recorder.Seen.join('|')));
  QCOMPARE(recorder.Seen.first(), QString("Assigning and creating files"));
  // "Done without errors!" is the last status, and the re-enabling comes only after it.
  QCOMPARE(recorder.Seen.at(recorder.Seen.size() - 2), QString("Done without errors!"));
  QCOMPARE(recorder.Seen.last(), Enabled);

  QFile document(output);
  QVERIFY(document.open(QIODevice::ReadOnly));
  const QByteArray html = document.readAll();
  // The fixture's &, < and > are expected to appear as HTML entities.
  QVERIFY(html.contains("Tables have rows &amp; columns &lt;and nothing else&gt;."));
  QVERIFY(html.trimmed().endsWith("</html>"));
}

void TestTocsmith::closingWaitsForRunningJob() {
  DialogScript script;
  script.ChosenFile = scratch_.filePath("slow.html");
  UseDialogScript(script);
  // release holds the job back; finished is set just before the job re-enables the button.
  std::atomic<bool> release = false;
  std::atomic<bool> finished = false;
  Form1->StartJob = [&](ConversionSettings, ShowStatusFunction showStatus, EnableGenerateFunction enableGenerate) {
    // The thread holds release and finished by reference from this stack frame, so it has to be
    // over before the function returns.
    return std::thread([&, showStatus, enableGenerate] {
      while (!release) std::this_thread::yield();
      showStatus("Closing files");
      finished = true;
      enableGenerate();
    });
  };
  QTest::mouseClick(Form1->GenerateButton, Qt::LeftButton);
  // Lets the job go 100 ms later, while close is already under way on the main thread.
  std::thread releaser([&release] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    release = true;
  });

  Form1->close();
  // finished can only be true here if close waited for the job, since the job was still held back
  // when close began.
  const bool finishedWhenClosed = finished;
  // Joined so the releaser thread does not outlive the test.
  releaser.join();
  QVERIFY(finishedWhenClosed);
  // The job's late calls land nowhere once the window is gone.
  DestroyForms();
  // Delivers the status and re-enable calls that the job queued, after their window is gone.
  QCoreApplication::processEvents();
}

void TestTocsmith::closingDuringRealJobLeavesWholeOutput() {
  // Large enough that the job is still at work when the window closes.
  const QString input = scratch_.filePath("large.txt");
  {
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray page;
    // Each page has 54 body lines of 59 bytes each, then a footer and a form feed; 8000 copies
    // keep the job busy.
    for (int line = 0; line < 54; ++line) page += "   Body text of a page, long enough to keep the job busy.\r\n";
    page += "Writer                       Informational                  [Page 1]\r\n\f\r\n";
    // Every footer reads "[Page 1]", yet the output is expected to carry an anchor for page 8000,
    // so the expected number comes from the count of pages and not from the number written.
    for (int copy = 0; copy < 8000; ++copy) file.write(page);
  }
  DialogScript script;
  script.ChosenFile = scratch_.filePath("large.html");
  UseDialogScript(script);
  Form1->Edit1->setText(input);
  // Topic-finding mode, so no TOC text is needed.
  Form1->CheckBox1->setChecked(true);

  QTest::mouseClick(Form1->GenerateButton, Qt::LeftButton);
  // Closed right after starting the job; once close returns, the output file is expected to be
  // complete.
  Form1->close();

  QFile document(script.ChosenFile);
  QVERIFY(document.open(QIODevice::ReadOnly));
  const QByteArray html = document.readAll();
  QVERIFY(html.contains("<a name=\"page8000\">[Page 8000]</a>"));
  // The exact closing tags with CRLF line ends show that the file was written to its very end.
  QVERIFY(html.endsWith("</pre>\r\n</body>\r\n</html>"));
}

void TestTocsmith::howToUseShowsOneWindow() {
  const QString notes = Form2->RichEdit1->toPlainText();
  Form1->Howtouse->trigger();
  QVERIFY(Form2->isVisible());
  Form2->close();
  QVERIFY(!Form2->isVisible());
  Form1->Howtouse->trigger();
  // Triggering again while the window is open still shows the same single window with unchanged
  // notes.
  Form1->Howtouse->trigger();
  QVERIFY(Form2->isVisible());
  QCOMPARE(Form2->RichEdit1->toPlainText(), notes);
  int howToWindows = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) howToWindows += qobject_cast<TForm2*>(window) ? 1 : 0;
  QCOMPARE(howToWindows, 1);
  QVERIFY(Form1->isVisible());
}

void TestTocsmith::aboutIsModal() {
  QWidget* modalWhileOpen = nullptr;
  // A zero-delay timer fires only once an event loop runs; since the About window runs its own
  // modal loop while trigger() is still busy, the lambda sees it as the active modal widget and
  // closes it so trigger() returns. If the window were not modal, trigger() would return first and
  // the comparison would fail.
  QTimer::singleShot(0, [&modalWhileOpen] {
    modalWhileOpen = QApplication::activeModalWidget();
    Form3->close();
  });
  Form1->Aboutthisapp->trigger();
  QCOMPARE(modalWhileOpen, static_cast<QWidget*>(Form3));
  QVERIFY(!Form3->isVisible());
  // No modal window is left once About has closed.
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  QVERIFY(Form1->isVisible());
}

QTEST_MAIN(TestTocsmith)
#include "tst_tocsmith.moc"

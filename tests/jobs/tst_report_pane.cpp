#include "jobs/report_text.h"
#include "support/holds_throughout.h"
#include "support/pipe_in_place.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QLocale>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

#include <memory>

// Jobs here run a stand-in xtb that prints the text file of the xtb folder named by
// its first argument and then waits until it is stopped.
class TestReportPane : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void clickShowsTheReportAboutASecondLater();
    void reportIsReadAsUtf8WithLineEndsMadeLf();
    void growingReportAppendsAndEqualsAFullRead();
    void handEditsInThePaneAreReplaced();
    void emptyReportEmptiesThePane();
    void unreadableReportIsReportedEverySecond();
    void clickOnAnotherJobSwitchesTheFollowedReport();
    void rowFollowsItsOwnJobAfterAnotherStructureIsSelected();
    void arrowKeysDoNotSwitchTheFollowedReport();
    void endedJobIsStillFollowed();
    void viewIsAtTheEndOfALongReport();
    void firstLoadShowsWhatItAlwaysHas_data();
    void firstLoadShowsWhatItAlwaysHas();
    void reportIsShownUnshapedInThePanesFont();
    void refreshesCannotBeUndone();

  private:
    QString launch(const QString &jobName, const QByteArray &report);
    void selectStructureIn(const QString &folder);
    void stopAll();
    void click(int row) { clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(row)); }
    QString pane() const { return f->ui.textEdit_3->toPlainText(); }

    // Holds the xtb folder and the structure folders with the job reports below them, so it has to
    // outlive the window's use of them.
    std::unique_ptr<QTemporaryDir> files;
};

void TestReportPane::init()
{
    openWindow();
    files = std::make_unique<QTemporaryDir>();

    QDir(files->path()).mkpath(QStringLiteral("xtb"));
    QFile standIn(files->filePath(QStringLiteral("xtb/xtb")));
    QVERIFY(standIn.open(QIODevice::WriteOnly));
    // With the arguments " job_1.txt > job_1.out" this prints xtb/job_1.txt into the report. The
    // sleep then keeps the job running, and its row listed, while a case works on the report.
    standIn.write("#!/bin/sh\ncat \"$(dirname \"$0\")/$1\"\nsleep 60 &\nwait\n");
    standIn.close();
    standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folder is queued before the action is triggered, since the action asks for it at once.
    f->dialogs.nextFolders << files->filePath(QStringLiteral("xtb"));
    f->ui.actionDefine_xtb_path->trigger();
    selectStructureIn(QStringLiteral("mols"));
}

void TestReportPane::cleanup()
{
    // Stopping goes through the window's own button, so it comes before the window is destroyed;
    // the folder goes after both.
    stopAll();
    f.reset();
    files.reset();
    closeWindow();
}

void TestReportPane::selectStructureIn(const QString &folder)
{
    QDir(files->path()).mkpath(folder);
    const QString structure = files->filePath(folder + QStringLiteral("/water.xyz"));
    // QFile::copy does not overwrite, so each call within a case needs a folder name of its own.
    QFile::copy(qEnvironmentVariable("TOVALIN_TEST_DATA") + QStringLiteral("/water.xyz"),
                structure);
    f->dialogs.nextFileNames << QStringList{structure};
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    // The structure just opened is expected in the last row.
    clickItem(f->ui.listWidget, f->ui.listWidget->item(f->ui.listWidget->count() - 1));
}

// Starts a job through the window and returns the path of its report.
QString TestReportPane::launch(const QString &jobName, const QByteArray &report)
{
    QFile text(files->filePath(QStringLiteral("xtb/") + jobName + QStringLiteral(".txt")));
    text.open(QIODevice::WriteOnly);
    text.write(report);
    text.close();
    f->ui.lineEdit->setText(jobName);
    f->ui.lineEdit_2->setText(QStringLiteral(" %1.txt > %1.out").arg(jobName));
    const int rows = f->ui.listWidget_2->count();
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    // QCOMPARE leaves its function with a plain return, which a function returning a QString
    // cannot have; the lambda takes that return. A failure is still recorded, but launch goes on.
    [&] { QCOMPARE(f->ui.listWidget_2->count(), rows + 1); }();
    // Built from the structure selected now, as in mols/job_1/job_1.out, so the path has to be
    // taken before another structure is selected.
    QString reportPath = QFileInfo(f->ui.lineEdit_18->text()).path() + '/' + jobName + '/' +
                         jobName + QStringLiteral(".out");
    // The stand-in has printed its text once the report holds all of it.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(reportPath).size() == report.size(), 5000); }();
    return reportPath;
}

void TestReportPane::stopAll()
{
    // The window is missing if init failed early. The loop relies on each stop taking its row off
    // the list.
    while (f && f->ui.listWidget_2->count() > 0) {
        f->ui.listWidget_2->setCurrentRow(0);
        QTest::mouseClick(f->ui.pushButton_5, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
}

namespace {

// The default mode empties the file first; Append keeps what is there. The file is closed on
// return, so the next refresh sees the bytes.
void rewrite(const QString &path, const QByteArray &bytes,
             QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    QVERIFY(file.open(mode));
    file.write(bytes);
}

} // namespace

void TestReportPane::clickShowsTheReportAboutASecondLater()
{
    launch(QStringLiteral("job_1"), "xtb report\n");
    QElapsedTimer sinceClick;
    click(0);
    sinceClick.start();
    QCOMPARE(f->ui.update_timer->interval(), 1000);
    QCOMPARE(f->ui.update_timer->parent(), f->ui.centralwidget);
    // The report is due a second after the click, so nothing marks the time before
    // it: for 600 ms the pane stays empty.
    QVERIFY_THROUGHOUT(pane().isEmpty(), 600);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("xtb report\n"), 3000);
    // 900 rather than 1000 leaves room for a timer that fires a little early and for the clock
    // being started after the click.
    QVERIFY(sinceClick.elapsed() >= 900);
}

void TestReportPane::reportIsReadAsUtf8WithLineEndsMadeLf()
{
    static const char report[] = "a\r\nb\rc\nCH\xe2\x82\x82 \xff\xfe ok\x00 end";
    // The length is passed because the text holds a zero byte, at which a plain C string would
    // end. The bytes e2 82 82 are one character, U+2082, while ff and fe are invalid and give one
    // U+FFFD each.
    launch(QStringLiteral("job_1"), QByteArray(report, sizeof report - 1));
    click(0);
    QTRY_COMPARE_WITH_TIMEOUT(pane(),
                              QStringLiteral("a\nb\nc\nCH\u2082 \uFFFD\uFFFD ok") + QChar(0) +
                                  QStringLiteral(" end"),
                              3000);
}

void TestReportPane::growingReportAppendsAndEqualsAFullRead()
{
    const QString report = launch(QStringLiteral("job_1"), "first line\n");
    click(0);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("first line\n"), 3000);
    // A line end split across two refreshes, and a character split across them.
    rewrite(report, "second\r", QIODevice::Append);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("first line\nsecond\n"), 3000);
    // The "\n" completes the "\r" already shown as a line end, so it must not add an empty line.
    // The bytes e2 82 lack their third, hence a U+FFFD for now, which the next append has to turn
    // into U+2082.
    rewrite(report, "\nthird CH\xe2\x82", QIODevice::Append);
    QTRY_VERIFY_WITH_TIMEOUT(
        pane().startsWith(QStringLiteral("first line\nsecond\nthird CH\uFFFD")), 3000);
    rewrite(report, "\x82\n", QIODevice::Append);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("first line\nsecond\nthird CH\u2082\n"), 3000);
    // A report that was rewritten from the start is shown as it now is.
    rewrite(report, "restarted\n");
    // The file shrinks from 31 bytes to 10, so reading on from the old end would find nothing.
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("restarted\n"), 3000);
}

void TestReportPane::handEditsInThePaneAreReplaced()
{
    const QString report = launch(QStringLiteral("job_1"), "line\n");
    click(0);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("line\n"), 3000);
    QTest::keyClicks(f->ui.textEdit_3, QStringLiteral("typed"));
    QVERIFY(pane().contains(QLatin1String("typed")));
    rewrite(report, "more\n", QIODevice::Append);
    // Adding only the new bytes to the pane would leave "typed" in it; the whole text has to match
    // the file.
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("line\nmore\n"), 3000);
}

void TestReportPane::emptyReportEmptiesThePane()
{
    const QString report = launch(QStringLiteral("job_1"), "something\n");
    click(0);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("something\n"), 3000);
    rewrite(report, QByteArray());
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QString(), 3000);
}

void TestReportPane::unreadableReportIsReportedEverySecond()
{
    const QString report = launch(QStringLiteral("job_1"), "kept\n");
    click(0);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("kept\n"), 3000);
    const QByteArray before = output->text();
    QVERIFY(QFile::remove(report));
    QTRY_VERIFY_WITH_TIMEOUT(output->text().mid(before.size()).count("Error reading file: ") >= 2,
                             5000);
    const QList<QByteArray> lines = output->text().mid(before.size()).split('\n');
    for (const QByteArray &line : lines)
        QVERIFY2(line.isEmpty() || line == "Error reading file: No such file or directory",
                 line.constData());
    QCOMPARE(pane(), QStringLiteral("kept\n"));

    // A folder in its place fails too; the pane still keeps what it had.
    QVERIFY(QDir().mkdir(report));
    const QByteArray beforeFolder = output->text();
    QTRY_VERIFY_WITH_TIMEOUT(
        output->text().mid(beforeFolder.size()).contains("Error reading file: "), 3000);
    QCOMPARE(pane(), QStringLiteral("kept\n"));
    QVERIFY(QDir().rmdir(report));

    // So does a named pipe, at once: opening it would hold the window until something
    // wrote to it.
    const PipeInPlace pipe(report);
    QVERIFY(pipe.isValid());
    const QByteArray beforePipe = output->text();
    QTRY_VERIFY_WITH_TIMEOUT(
        output->text().mid(beforePipe.size()).contains("Error reading file: not a regular file"),
        3000);
    QCOMPARE(pane(), QStringLiteral("kept\n"));
}

void TestReportPane::clickOnAnotherJobSwitchesTheFollowedReport()
{
    const QString first = launch(QStringLiteral("job_1"), "one\n");
    launch(QStringLiteral("job_2"), "two\n");
    click(0);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("one\n"), 3000);
    QPointer<QTimer> firstTimer = f->ui.update_timer;
    click(1);
    // The old timer has to be gone as soon as the click returns, or two timers would refresh one
    // pane.
    QVERIFY(firstTimer.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("two\n"), 3000);
    rewrite(first, "one changed\n");
    QSignalSpy refreshes(f->ui.update_timer, &QTimer::timeout);
    // Two refreshes after the change give a pane still following job_1 the time to show it.
    QTRY_VERIFY_WITH_TIMEOUT(refreshes.size() >= 2, 5000);
    QCOMPARE(pane(), QStringLiteral("two\n"));
}

void TestReportPane::rowFollowsItsOwnJobAfterAnotherStructureIsSelected()
{
    launch(QStringLiteral("job_1"), "from mols\n");
    // Moves the selected path to another folder. A report path made from it at the click would
    // name a file in elsewhere that does not exist, and bring a read error.
    selectStructureIn(QStringLiteral("elsewhere"));
    QVERIFY(f->ui.lineEdit_18->text().contains(QLatin1String("/elsewhere/")));
    click(0);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("from mols\n"), 3000);
    QVERIFY(!output->text().contains("Error reading file"));
}

void TestReportPane::arrowKeysDoNotSwitchTheFollowedReport()
{
    launch(QStringLiteral("job_1"), "one\n");
    launch(QStringLiteral("job_2"), "two\n");
    click(0);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("one\n"), 3000);
    f->ui.listWidget_2->setFocus();
    QTest::keyClick(f->ui.listWidget_2, Qt::Key_Down);
    // The key did move the current row, so the unchanged pane below is not due to a lost key
    // press.
    QCOMPARE(f->ui.listWidget_2->currentRow(), 1);
    QSignalSpy refreshes(f->ui.update_timer, &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(refreshes.size() >= 2, 5000);
    QCOMPARE(pane(), QStringLiteral("one\n"));
}

void TestReportPane::endedJobIsStillFollowed()
{
    const QString report = launch(QStringLiteral("job_1"), "before stop\n");
    click(0);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("before stop\n"), 3000);
    stopAll();
    QCOMPARE(f->ui.listWidget_2->count(), 0);
    rewrite(report, "after stop\n", QIODevice::Append);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("before stop\nafter stop\n"), 3000);
}

void TestReportPane::viewIsAtTheEndOfALongReport()
{
    QByteArray longReport;
    for (int line = 0; line < 5000; ++line)
        longReport += "cycle " + QByteArray::number(line) + " energy -5.070544 Eh\n";
    const QString report = launch(QStringLiteral("job_1"), longReport);
    click(0);
    QScrollBar *bar = f->ui.textEdit_3->verticalScrollBar();
    // Sizes can be compared because the text is ASCII with "\n" line ends, one character per byte.
    QTRY_VERIFY_WITH_TIMEOUT(pane().size() == longReport.size(), 3000);
    // Without a scroll range the next check would pass as 0 == 0.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    rewrite(report, "final line\n", QIODevice::Append);
    QTRY_VERIFY_WITH_TIMEOUT(pane().endsWith(QLatin1String("final line\n")), 3000);
    QCOMPARE(bar->value(), bar->maximum());
}

namespace {

QByteArray cycleLines(int bytes)
{
    QByteArray text;
    for (int cycle = 0; text.size() < bytes; ++cycle)
        text += "   cycle " + QByteArray::number(cycle) +
                "   energy :   -5.0705443 Eh   gradient norm :   0.000123 Eh/a0\n";
    text.truncate(bytes);
    return text;
}

// What the pane shows of a report: up to 512 KB the whole report; past that a line
// that says how much is left out, then the report from the first line start in its
// last 256 KB, or from a character start where its last line is longer.
QString paneTextOf(const QByteArray &report, const QString &path)
{
    if (report.size() <= 512 * 1024)
        return reportText(report);
    int from = report.size() - 256 * 1024;
    const int lineStart = report.indexOf('\n', from) + 1;
    if (lineStart > 0 && lineStart < report.size())
        from = lineStart;
    else
        while ((uchar(report.at(from)) & 0xC0) == 0x80)
            ++from;
    return QStringLiteral("[%1 at the start of %2 not shown: the report's end follows]\n")
               .arg(QLocale::c().formattedDataSize(from, 1, QLocale::DataSizeTraditionalFormat),
                    path) +
           reportText(report.mid(from));
}

// The fonts of the pane's text, one per run of characters in the same format.
QList<QFont> textFonts(const QTextDocument *document)
{
    QList<QFont> fonts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            fonts << fragment.fragment().charFormat().font();
    return fonts;
}

} // namespace

void TestReportPane::firstLoadShowsWhatItAlwaysHas_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("200 KB, whole") << cycleLines(200 * 1024);
    QTest::newRow("512 KB, still whole") << cycleLines(512 * 1024);
    QTest::newRow("a byte more: the end after the line that says so") << cycleLines(512 * 1024 + 1);
    QTest::newRow("1 MB") << cycleLines(1024 * 1024);
    QTest::newRow("10 MB") << cycleLines(10 * 1024 * 1024);
    QTest::newRow("CR LF line ends and bytes that are not UTF-8")
        << (cycleLines(600 * 1024).replace("\n", "\r\n") + "\xff\xfe tail\r\n");
    QByteArray longLine = cycleLines(300 * 1024);
    longLine.replace('\n', ' ');
    QTest::newRow("a last line of 400 KB of characters of 2 and 3 bytes")
        << (longLine + QByteArray("CH\xe2\x82\x82 \xc3\xa9 ").repeated(12 * 1024));
}

// The text a first load shows, byte for byte, for reports of every size the pane
// shows whole or in part, with the view at the end.
void TestReportPane::firstLoadShowsWhatItAlwaysHas()
{
    QFETCH(QByteArray, report);
    const QString path = launch(QStringLiteral("job_1"), report);
    click(0);
    const QString expected = paneTextOf(report, path);
    QTRY_VERIFY_WITH_TIMEOUT(pane().size() == expected.size(), 5000);
    QCOMPARE(pane(), expected);
    QScrollBar *bar = f->ui.textEdit_3->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
}

// In the pane's font, but unshaped: laying out a long report takes half the time
// without kerning and ligatures, which its text has no use for. After a hand edit the
// report is shown anew, the same way.
void TestReportPane::reportIsShownUnshapedInThePanesFont()
{
    const QString report = launch(QStringLiteral("job_1"), "CH\xe2\x82\x82 energy -5.07 Eh\n");
    click(0);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("CH\u2082 energy -5.07 Eh\n"), 3000);
    QTest::keyClicks(f->ui.textEdit_3, QStringLiteral("typed"));
    rewrite(report, "written anew\n");
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("written anew\n"), 3000);
    const QList<QFont> fonts = textFonts(f->ui.textEdit_3->document());
    QVERIFY(!fonts.isEmpty());
    for (const QFont &font : fonts) {
        QCOMPARE(font.family(), f->ui.textEdit_3->font().family());
        QCOMPARE(font.pointSizeF(), f->ui.textEdit_3->font().pointSizeF());
        QCOMPARE(font.styleStrategy(), QFont::PreferNoShaping);
    }
}

// What a refresh put into the pane is the report's, as a full replacement of the
// text would leave it: an undo takes out only what was typed since.
void TestReportPane::refreshesCannotBeUndone()
{
    const QString report = launch(QStringLiteral("job_1"), "first\n");
    click(0);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("first\n"), 3000);
    rewrite(report, "second\n", QIODevice::Append);
    QTRY_COMPARE_WITH_TIMEOUT(pane(), QStringLiteral("first\nsecond\n"), 3000);
    f->ui.textEdit_3->setFocus();
    QTest::keyClick(f->ui.textEdit_3, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane(), QStringLiteral("first\nsecond\n"));
    QTest::keyClicks(f->ui.textEdit_3, QStringLiteral("typed"));
    QVERIFY(pane().contains(QLatin1String("typed")));
    QTest::keyClick(f->ui.textEdit_3, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane(), QStringLiteral("first\nsecond\n"));
}

QTEST_MAIN(TestReportPane)
#include "tst_report_pane.moc"

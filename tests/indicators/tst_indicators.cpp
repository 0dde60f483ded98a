/*
 * Runs the main window with its indicator timers going and checks the processor, memory and disk
 * labels as the event loop refreshes them. A window is opened before each test and closed after
 * it. The disk tests put a path in the field, wait for a refresh, then read the label and the text
 * collected in output. Nothing is refreshed while plain statements run, only inside the waiting
 * macros, so the checks between two waits see a steady state.
 */
#include "support/window_fixture.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Accepts 0 to 99 or exactly 100 before the point, so a value such as 101.0% fails.
const QRegularExpression onePlace(QStringLiteral("^(\\d{1,2}|100)\\.\\d%$"));
const QRegularExpression twoPlaces(QStringLiteral("^(\\d{1,2}|100)\\.\\d\\d%$"));

QString errorLine(const QString &why)
{
    return QStringLiteral("Error accessing disk usage information: ") + why;
}

// The expected words are asked from the C library at run time, because the application object
// takes its locale from the environment and the message may be translated.
QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class TestIndicators : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void timersRefreshEveryHalfSecond_data();
    void timersRefreshEveryHalfSecond();
    void labelsStayEmptyUntilTheFirstRefresh();
    void diskIndicatorFollowsTheField_data();
    void diskIndicatorFollowsTheField();
    void diskIndicatorRecoversAtTheFirstGoodRefresh();

  private:
    void waitForDiskRefresh();
};

// QtTest calls this before every test function and every row of its table, so no path or label
// carries over from one row to the next.
void TestIndicators::init()
{
    openWindow(Indicators::Running);
}

void TestIndicators::cleanup()
{
    closeWindow();
}

// Waits until the disk indicator has written its label once more: a mark put in
// the label is gone only when a refresh has replaced it.
void TestIndicators::waitForDiskRefresh()
{
    // The mark can never be a real label, which is N/A, Error or a percentage. The macro runs the
    // event loop while it waits, and that is what lets the timer fire.
    const QString mark = QStringLiteral("(waiting)");
    f->ui.label_50->setText(mark);
    QTRY_VERIFY(f->ui.label_50->text() != mark);
}

void TestIndicators::timersRefreshEveryHalfSecond_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");

    // Made one after the other, so they are the central widget's children in this order.
    QTest::newRow("CPU timer") << "cpu_timer" << 0;
    QTest::newRow("memory timer") << "ram_timer" << 1;
    QTest::newRow("disk timer") << "hdd_timer" << 2;
}

void TestIndicators::timersRefreshEveryHalfSecond()
{
    QFETCH(QString, name);
    QFETCH(int, position);

    const QList<QTimer *> timers =
        f->ui.centralwidget->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(timers.size(), 3);
    // In the order of the position column, so one number picks both the member and the expected
    // place among the children.
    QTimer *const members[] = {f->ui.cpu_timer, f->ui.ram_timer, f->ui.hdd_timer};
    QTimer *timer = members[position];
    QCOMPARE(timers.at(position), timer);
    QCOMPARE(timer->objectName(), name);
    QCOMPARE(timer->parent(), f->ui.centralwidget);
    QCOMPARE(timer->interval(), 500);
    QVERIFY(!timer->isSingleShot());
    QVERIFY(timer->isActive());
}

void TestIndicators::labelsStayEmptyUntilTheFirstRefresh()
{
    // A window of its own, looked at before the event loop has run even once.
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    // The timers need a running event loop to fire, so right after setupUi nothing can have
    // written to the labels.
    QCOMPARE(ui.label_48->text(), QString());
    QCOMPARE(ui.label_49->text(), QString());
    QCOMPARE(ui.label_50->text(), QString());

    window.show();
    QTRY_VERIFY2(onePlace.match(ui.label_48->text()).hasMatch(), qPrintable(ui.label_48->text()));
    QTRY_VERIFY2(onePlace.match(ui.label_49->text()).hasMatch(), qPrintable(ui.label_49->text()));
    // The path field of this new window is empty, which is no failure: the label reads N/A and
    // nothing is printed.
    QTRY_COMPARE(ui.label_50->text(), QStringLiteral("N/A"));
    // Memory is never all free while this test runs.
    QVERIFY(ui.label_49->text() != QStringLiteral("0.0%"));
    QCOMPARE(output->text(), QByteArray());
}

void TestIndicators::diskIndicatorFollowsTheField_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("line");

    const QString data = qEnvironmentVariable("TOVALIN_TEST_DATA");
    QTest::newRow("empty field shows N/A") << ""
                                           << "N/A" << QString();
    // The percentage is not known beforehand, so the pattern's own text is stored as the label;
    // the test recognises it and matches instead of comparing.
    QTest::newRow("selected structure in a real folder")
        << data + "/methyl.xyz" << twoPlaces.pattern() << QString();
    QTest::newRow("structure under the root") << "/water.xyz" << twoPlaces.pattern() << QString();
    QTest::newRow("path without a slash has no folder")
        << "water.xyz"
        << "Error" << errorLine("no folder in the path");
    QTest::newRow("folder that does not exist") << "/no/such/folder/water.xyz"
                                                << "Error" << errorLine(systemMessage(ENOENT));
    QTest::newRow("a file taken for a folder") << data + "/methyl.xyz/sub/water.xyz"
                                               << "Error" << errorLine(systemMessage(ENOTDIR));
}

void TestIndicators::diskIndicatorFollowsTheField()
{
    QFETCH(QString, path);
    QFETCH(QString, label);
    QFETCH(QString, line);

    // Typed by hand or filled by a click: the refresh reads whatever the field holds.
    f->ui.lineEdit_18->setText(path);
    // Waiting twice guarantees at least two refreshes with this path, which the count of printed
    // lines below depends on.
    waitForDiskRefresh();
    waitForDiskRefresh();
    const QString shown = f->ui.label_50->text();
    if (label == twoPlaces.pattern())
        QVERIFY2(twoPlaces.match(shown).hasMatch(), qPrintable(shown));
    else
        QCOMPARE(shown, label);

    // The line comes again with every failing refresh, and never without a failure.
    const QStringList printed = QString::fromUtf8(output->text()).split('\n', Qt::SkipEmptyParts);
    if (line.isNull()) {
        QCOMPARE(printed, QStringList());
    } else {
        // One line could come from a message printed only at the first failure; two or more show
        // that it is repeated.
        QVERIFY2(printed.size() >= 2, qPrintable(printed.join('|')));
        for (const QString &each : printed)
            QCOMPARE(each, line);
    }
}

void TestIndicators::diskIndicatorRecoversAtTheFirstGoodRefresh()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("mols"));
    f->ui.lineEdit_18->setText(folder + QStringLiteral("/water.xyz"));
    waitForDiskRefresh();
    QCOMPARE(f->ui.label_50->text(), QStringLiteral("Error"));
    // Only the start is compared, since a slow wait can take in more than one failing refresh.
    QVERIFY(output->text().startsWith(errorLine(systemMessage(ENOENT)).toUtf8() + '\n'));

    QVERIFY(QDir().mkdir(folder));
    waitForDiskRefresh();
    QVERIFY2(twoPlaces.match(f->ui.label_50->text()).hasMatch(),
             qPrintable(f->ui.label_50->text()));
    // Taken after a good refresh, so the text printed while the folder was missing is included and
    // any later growth would mean a line printed without a failure.
    const QByteArray printedUntilNow = output->text();
    waitForDiskRefresh();
    QVERIFY(twoPlaces.match(f->ui.label_50->text()).hasMatch());
    QCOMPARE(output->text(), printedUntilNow);
}

// Makes the application object, which the widgets and timers here require.
QTEST_MAIN(TestIndicators)
#include "tst_indicators.moc"

// Many jobs at once: fifty launches in quick succession, each stand-in running for a
// random time of up to two seconds. Every job is listed and leaves again, reported
// once, and nothing stays behind: no unreaped shell, no watcher thread.

#include "support/file_access.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/process_table.h"
#include "support/stand_in_xtb.h"
#include "support/stream_capture.h"
#include "support/window_fixture.h"

#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {

// Sleeps for 0.000 to 2.000 s, then says so in its report.
const QByteArray randomSleeper = "r=$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')\n"
                                 "r=$((r % 2001))\n"
                                 "sleep \"$((r / 1000)).$(printf %03d $((r % 1000)))\"\n"
                                 "echo \"slept $r ms\"\n";

} // namespace

class TestJobSoak : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void fiftyJobsComeAndGo();

  private:
};

void TestJobSoak::init()
{
    openWindow();
}

void TestJobSoak::cleanup()
{
    killDescendants();
    closeWindow();
    reapChildren();
}

void TestJobSoak::fiftyJobsComeAndGo()
{
    const QString xtbFolder = workingDir->path() + QStringLiteral("/xtb-bin");
    QVERIFY(writeStandIn(xtbFolder, randomSleeper));
    QVERIFY(writeFile(QStringLiteral("settings.ini"),
                      "[General]\nxtb_path=" + QFile::encodeName(xtbFolder) + "\n"));
    QVERIFY(selectWaterIn(*f, workingDir->path()));

    const int threadsBefore = threadCount();
    constexpr int jobs = 50;
    QStringList names;
    for (int i = 0; i < jobs; ++i) {
        const QString name = QStringLiteral("soak_%1").arg(i, 2, 10, QLatin1Char('0'));
        names << name;
        f->ui.lineEdit->setText(name);
        f->ui.lineEdit_2->setText(QStringLiteral("--gfn 2 water.xyz > %1.out").arg(name));
        QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
        // No event is handled between the launches, so no report has taken a row yet.
        QCOMPARE(f->ui.listWidget_2->count(), i + 1);
        QCOMPARE(f->ui.listWidget_2->item(i)->text(), name);
        const auto shell = processInfo(f->ui.process_ids.value(name));
        QVERIFY(shell);
        QCOMPARE(shell->parent, ::getpid());
    }
    QVERIFY(f->dialogs.questions.isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 30000);
    // A shell is collected before its report goes out; the stand-ins were collected by
    // their shells.
    QCOMPARE(zombieChildren(), QList<pid_t>());
    QCOMPARE(childrenOf(::getpid()), QList<pid_t>());
    // The watcher threads are gone once their reports are out.
    QTRY_COMPARE_WITH_TIMEOUT(threadCount(), threadsBefore, 10000);

    const QStringList printed = lines(output->text());
    QCOMPARE(printed.size(), 3 * jobs);
    for (const QString &name : names) {
        const QString launched =
            xtbFolder + QStringLiteral("/xtb --gfn 2 water.xyz > %1.out").arg(name);
        const QString emitted = QStringLiteral("Emitting job_finished signal for ") + name;
        const QString received = QStringLiteral("Received job_finished signal for ") + name;
        QCOMPARE(printed.count(launched), 1);
        QCOMPARE(printed.count(emitted), 1);
        QCOMPARE(printed.count(received), 1);
        QVERIFY2(printed.indexOf(launched) < printed.indexOf(emitted), qPrintable(name));
        QVERIFY2(printed.indexOf(emitted) < printed.indexOf(received), qPrintable(name));
        const QByteArray report =
            readFile(workingDir->path() + QStringLiteral("/mol/%1/%1.out").arg(name));
        QVERIFY2(report.startsWith("slept ") && report.endsWith(" ms\n"), report.constData());
    }
    // The launch lines in launch order; watchers' lines may come in between.
    QStringList launchLines;
    for (const QString &name : names)
        launchLines << xtbFolder + QStringLiteral("/xtb --gfn 2 water.xyz > %1.out").arg(name);
    QCOMPARE(printed.filter(QStringLiteral("/xtb ")), launchLines);
}

QTEST_MAIN(TestJobSoak)
#include "tst_job_soak.moc"

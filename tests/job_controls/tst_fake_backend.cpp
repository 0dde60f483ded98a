// A way of running jobs added from one folder (fake_backend/) and one registration
// line: the Jobs menu's entry, "Where jobs run…" with its page, RUN JOB, the row's
// look, STOP JOB, a job that could not start, and the follow-up after a restart all
// reach it, while the window names no backend.

#include "fake_backend/fake_backend.h"
#include "job_controls/backend_list.h"
#include "jobs/job_model.h"
#include "jobs/where_jobs_run.h"
#include "slurm/slurm_window_support.h"
#include "support/job_finished_lines.h"
#include "support/stand_in_xtb.h"
#include "support/stream_capture.h"
#include "support/widget_actions.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QtTest>

using namespace slurmwindow;

namespace {

QString settingsFile()
{
    return QDir::current().filePath(QStringLiteral("settings.ini"));
}

} // namespace

class TestFakeBackend : public WindowTest
{
    Q_OBJECT
  private slots:
    void initTestCase() { registerBackendKind(fakeBackendKind()); }
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    void menuAndWhereJobsRunOfferIt();
    void runJobAndStopJobReachIt();
    void aJobItRefusesIsOneLine();
    void aRestartFollowsItsJobsAgain();

  private:
    FakeBackend *fake() const
    {
        return qobject_cast<FakeBackend *>(f->ui.backends->backend(QStringLiteral("fake")));
    }
    bool setUpFake(const QString &host);
    bool prepareWater();
};

// Jobs > "Where jobs run…": the fake machine chosen, its host typed, Save.
bool TestFakeBackend::setUpFake(const QString &host)
{
    bool saved = false;
    f->dialogs.onModal = [&](QDialog &dialog) {
        choose(dialog, "onFakeMachine");
        typeInto(dialog, "fakeHost", host);
        press(dialog, QDialogButtonBox::Save);
        saved = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    };
    entry(*f, "actionWhereJobsRun")->trigger();
    f->dialogs.onModal = nullptr;
    return saved;
}

// An xtb folder, water selected and "Load settings" pressed: RUN JOB is ready.
bool TestFakeBackend::prepareWater()
{
    const QString xtbFolder = workingDir->path() + QStringLiteral("/xtb");
    if (!writeStandIn(xtbFolder, "exit 0\n"))
        return false;
    f->dialogs.nextFolders << xtbFolder;
    f->ui.actionDefine_xtb_path->trigger();
    if (!selectWaterIn(*f, workingDir->path()))
        return false;
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    return true;
}

void TestFakeBackend::menuAndWhereJobsRunOfferIt()
{
    QVERIFY(fake());
    QAction *onFake = entry(*f, "actionRunJobsOnFake");
    QVERIFY(!onFake->isEnabled());
    QCOMPARE(onFake->text(),
             QStringLiteral("Jobs run on the fake machine (set it up under \"Where jobs run…\")"));
    // Its entry comes after the others and before "Where jobs run…".
    const QList<QAction *> menu = f->jobsMenu->menu()->actions();
    QCOMPARE(menu.indexOf(onFake), menu.indexOf(entry(*f, "actionRunJobsOnSlurm")) + 1);
    QCOMPARE(menu.indexOf(entry(*f, "actionWhereJobsRun")), menu.indexOf(onFake) + 1);

    // Its page is checked when it is chosen: a problem keeps the dialog open.
    QString problem;
    bool pageOffAtFirst = false;
    f->dialogs.onModal = [&](QDialog &dialog) {
        pageOffAtFirst = !field<QLineEdit>(dialog, "fakeHost")->isEnabled();
        choose(dialog, "onFakeMachine");
        press(dialog, QDialogButtonBox::Save);
        problem = field<QLabel>(dialog, "problem")->text();
        typeInto(dialog, "fakeHost", QStringLiteral("bench-7"));
        press(dialog, QDialogButtonBox::Save);
    };
    entry(*f, "actionWhereJobsRun")->trigger();
    f->dialogs.onModal = nullptr;
    QVERIFY(pageOffAtFirst);
    QCOMPARE(problem, QStringLiteral("Host: the fake machine needs a name"));

    QCOMPARE(chosenBackend(settingsFile()), QStringLiteral("fake"));
    QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat).value("fake/host").toString(),
             QStringLiteral("bench-7"));
    emit f->jobsMenu->menu()->aboutToShow(); // the menu reads settings.ini when it opens
    QVERIFY(onFake->isEnabled());
    QVERIFY(onFake->isChecked());
    QCOMPARE(onFake->text(), QStringLiteral("Jobs run on the fake machine bench-7"));

    entry(*f, "actionRunJobsHere")->trigger();
    QCOMPARE(chosenBackend(settingsFile()), QStringLiteral("local"));
    QVERIFY(!onFake->isChecked());
}

void TestFakeBackend::runJobAndStopJobReachIt()
{
    QVERIFY(prepareWater());
    QVERIFY(setUpFake(QStringLiteral("bench-7")));
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);

    QCOMPARE(fake()->startRequests.size(), 1);
    const JobRequest started = fake()->startRequests.first();
    QCOMPARE(started.jobName, QStringLiteral("job_1"));
    QCOMPARE(fake()->host, QStringLiteral("bench-7")); // its settings read at RUN JOB
    QCOMPARE(f->ui.jobModel->find(started.id)->backend, QStringLiteral("fake"));
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{QStringLiteral("job_1")});
    QListWidgetItem *row = f->ui.listWidget_2->item(0);
    QCOMPARE(row->toolTip(), QStringLiteral("Fake job 1: queued"));
    fake()->run(started.id);
    QCOMPARE(row->toolTip(), QStringLiteral("Fake job 1: running"));
    QVERIFY(!row->icon().isNull());

    clickItem(f->ui.listWidget_2, row);
    QTest::mouseClick(f->ui.pushButton_5, Qt::LeftButton);
    QCOMPARE(fake()->stopped, QVector<JobId>{started.id});
    QTRY_COMPARE(f->ui.listWidget_2->count(), 0);
    QTRY_VERIFY(f->ui.jobModel->find(started.id)->outcome.has_value());
    QCOMPARE(f->ui.jobModel->find(started.id)->outcome->kind, JobOutcome::StoppedByUser);
    const QStringList printed = lines(output->text());
    QVERIFY2(printed.endsWith(received("job_1")), qPrintable(printed.join('\n')));
    QVERIFY(!printed.contains(emitted("job_1")));
}

void TestFakeBackend::aJobItRefusesIsOneLine()
{
    QVERIFY(prepareWater());
    QVERIFY(setUpFake(QStringLiteral("refuse")));
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    QCOMPARE(lines(output->text()).last(),
             QStringLiteral("Error: job_1: could not start: refused by refuse"));
    QCOMPARE(f->ui.listWidget_2->count(), 0);
}

// The window goes while the job runs on the fake machine; the next window follows it
// again there, by what the backend gave when it started.
void TestFakeBackend::aRestartFollowsItsJobsAgain()
{
    const QTemporaryDir dataFolder;
    const QString kept = dataFolder.filePath(QStringLiteral("jobs.sqlite"));
    f.reset();
    f = std::make_unique<MainWindowFixture>(Indicators::Still, kept);
    QVERIFY(prepareWater());
    QVERIFY(setUpFake(QStringLiteral("bench-7")));
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    const JobId id = fake()->startRequests.first().id;
    fake()->run(id);

    f.reset();
    f = std::make_unique<MainWindowFixture>(Indicators::Still, kept);
    QTRY_VERIFY(fake()->attached.contains(id));
    QCOMPARE(fake()->attached.value(id).schedulerJobId, QStringLiteral("1"));
    QCOMPARE(f->ui.jobModel->find(id)->backend, QStringLiteral("fake"));
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{QStringLiteral("job_1")});
    QCOMPARE(f->ui.listWidget_2->item(0)->toolTip(), QStringLiteral("Fake job 1: running"));
}

QTEST_MAIN(TestFakeBackend)
#include "tst_fake_backend.moc"

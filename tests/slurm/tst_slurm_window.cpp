// Slurm jobs through the real window against the local cluster, set up in "Where jobs
// run…" and run with RUN JOB as a chemist does: a real optimization goes from queued to
// running to completed with its energy; a job xtb rejects ends as an xtb error; STOP JOB
// cancels a long MD and ends all its processes, also after a restart that lists it again
// from the job history; sbatch's own complaint, a controller
// that stops answering and a key the login node refuses are one line each; a job sbatch
// gave no id for keeps one row, which says so until the job is found; twenty jobs
// share each poll. The harness runs these once with accounting and once without. The
// one-minute time limit has a program of its own (tst_slurm_time_limit), so that its
// wait overlaps these.

#include "job_controls/study_controls.h"
#include "jobs/job_model.h"
#include "slurm/job_script.h"
#include "slurm/slurm_backend.h"
#include "slurm_test_support.h"
#include "slurm_window_support.h"
#include "studies/study_dialog.h"
#include "studies/study_window.h"
#include "support/file_access.h"
#include "support/job_finished_lines.h"
#include "support/process_table.h"
#include "support/stream_capture.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace slurmwindow;

namespace {

// The tool tips each row has shown, in order, by the row's job id.
class RowTips : public QObject
{
  public:
    explicit RowTips(QListWidget *list) : list(list)
    {
        connect(list->model(), &QAbstractItemModel::dataChanged, this, &RowTips::look);
        connect(list->model(), &QAbstractItemModel::rowsInserted, this, [this] {
            ++listed;
            look();
        });
    }

    QStringList of(const JobId &id) const { return tips.value(id); }
    int listed = 0;

  private:
    void look()
    {
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem *item = list->item(row);
            QStringList &seen = tips[item->data(Ui_MainWindow::jobIdRole).value<JobId>()];
            if (!item->toolTip().isEmpty() && (seen.isEmpty() || seen.last() != item->toolTip()))
                seen << item->toolTip();
        }
    }

    QListWidget *list;
    QHash<JobId, QStringList> tips;
};

QStringList withoutJobIds(const QStringList &tips)
{
    QStringList words;
    for (const QString &tip : tips)
        words << QString(tip).replace(QRegularExpression(QStringLiteral("^Slurm job [0-9]+: ")),
                                      QString());
    return words;
}

} // namespace

class TestSlurmWindow : public WindowTest
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void optimizationGoesFromQueuedToCompleted();
    void rejectedSolventEndsAsXtbError();
    void stopCancelsEveryProcess();
    void restartFollowsTheJobAgain();
    void sbatchErrorIsOneLine();
    void silentControllerMakesTheRowUnknown();
    void jobWithoutAnIdKeepsItsRow();
    void refusedKeyIsOneLine();
    void twentyJobsShareEachPoll();
    void anEnsembleIsOneJobArray();

  private:
    // prepareJob() below the working directory.
    bool prepare(const QString &folder, const QString &structure, const QString &task,
                 const QString &jobName)
    {
        return prepareJob(*f, workingDir->path() + QLatin1Char('/') + folder, structure, task,
                          jobName);
    }
    JobId runJob();
    // Closes the window as Tovalin closes, and opens a new one on that history.
    void reopenWindow(const QString &history);
    const JobRecord &job(const JobId &id) const { return *f->ui.jobModel->find(id); }
    QString jobFolder(const JobId &id) const { return job(id).request.jobFolder; }

    std::unique_ptr<StderrCapture> errors; // xtb's and Slurm's own messages go there
    std::unique_ptr<RowTips> rowTips;
};

void TestSlurmWindow::initTestCase()
{
    SKIP_WITHOUT_CLUSTER();
    qInfo("accounting: %s",
          slurmtest::accountingOn() ? "on (sacct)" : "off (squeue and the job's files)");
}

void TestSlurmWindow::init()
{
    openWindow();
    errors = std::make_unique<StderrCapture>();
    rowTips = std::make_unique<RowTips>(f->ui.listWidget_2);
    pollQuickly(f->ui);
    f->dialogs.nextFolders << QStringLiteral("/usr/bin");
    f->ui.actionDefine_xtb_path->trigger();
}

void TestSlurmWindow::reopenWindow(const QString &history)
{
    rowTips.reset();
    f.reset();
    f = std::make_unique<MainWindowFixture>(Indicators::Still, history);
    rowTips = std::make_unique<RowTips>(f->ui.listWidget_2);
    pollQuickly(f->ui);
}

// A job that has left the list is gone from the cluster too; whatever a failed test
// left there is cancelled.
void TestSlurmWindow::cleanup()
{
    if (!QTest::currentTestFailed()) {
        const QStringList onCluster = slurmtest::jobsLeftBelow(workingDir->path());
        QVERIFY2(onCluster.isEmpty(), qPrintable(onCluster.join('\n')));
    }
    QStringList left;
    for (const JobId &id : f->ui.jobModel->ids())
        if (job(id).state != JobState::Ended && !job(id).process.schedulerJobId.isEmpty())
            left << job(id).process.schedulerJobId;
    if (!left.isEmpty())
        slurmtest::runToEnd(QStringLiteral("scancel"), left);
    rowTips.reset();
    f.reset();
    errors.reset();
    closeWindow();
}

JobId TestSlurmWindow::runJob()
{
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    return f->ui.jobModel->ids().last();
}

// The name and the folder hold blanks, quotes and $(…): Slurm, job.sh and the report
// get them as they are, and nothing in them is run.
void TestSlurmWindow::optimizationGoesFromQueuedToCompleted()
{
    const QString name = QStringLiteral("decane 'opt' $(touch pwned)");
    QVERIFY(prepare(QStringLiteral("my \"molecules\" $(touch pwned)"), QStringLiteral("decane.xyz"),
                    QStringLiteral("Geometrical optimization"), name));
    // On the cluster, xtb is a wrapper that starts the real one once the job folder holds
    // "go": the job shows running for as long as the test needs to see it, however
    // loaded the machine.
    const QString held = workingDir->path() + QStringLiteral("/held-xtb");
    QVERIFY(QDir().mkpath(held));
    QVERIFY(slurmtest::writeFile(
        held + QStringLiteral("/xtb"),
        "#!/bin/sh\nwhile [ ! -e go ]; do sleep 0.05; done\nexec /usr/bin/xtb \"$@\"\n",
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
            QFile::ExeOther));
    QVERIFY(setUpCluster(*f, [&](QDialog &dialog) { typeInto(dialog, "xtbFolder", held); }));
    const JobId id = runJob();
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 1, 30000);
    const QListWidgetItem *row = f->ui.listWidget_2->item(0);
    QCOMPARE(row->text(), name);
    QVERIFY(!row->icon().isNull());
    const QString slurmId = job(id).process.schedulerJobId;
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]+$")).match(slurmId).hasMatch(),
             qPrintable(slurmId));
    QTRY_COMPARE_WITH_TIMEOUT(withoutJobIds(rowTips->of(id)).value(1), QStringLiteral("running"),
                              60000);
    QVERIFY(writeFile(jobFolder(id) + QStringLiteral("/go"), ""));

    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 120000);
    QCOMPARE(withoutJobIds(rowTips->of(id)), (QStringList{"queued", "running"}));
    QVERIFY(rowTips->of(id).first().startsWith("Slurm job " + slurmId + ": "));
    QCOMPARE(lines(output->text()),
             (QStringList{"/usr/bin/xtb --gfn 2 decane.xyz --opt > 'decane '\\''opt'\\'' $(touch "
                          "pwned).out'",
                          received(name)}));

    QTRY_VERIFY_WITH_TIMEOUT(!job(id).summary.isEmpty(), 10000);
    QVERIFY2(job(id).outcome->kind == JobOutcome::Completed,
             qPrintable(describeOutcome(*job(id).outcome)));
    QCOMPARE(job(id).summary, name + ": optimization converged in 16 cycles, E = -32.651446 Eh");
    QCOMPARE(f->jobsMenu->endedJobsMenu()->actions().first()->text(), job(id).summary);
    QVERIFY(
        readFile(jobFolder(id) + "/" + name + ".out").contains("GEOMETRY OPTIMIZATION CONVERGED"));
    QVERIFY(QFile::exists(jobFolder(id) + "/" + jobScriptName));
    QCOMPARE(treeOf(workingDir->path()).filter(QRegularExpression("(^|/)pwned$")), QStringList{});
}

// GBSA knows no aniline for GFN2: xtb stops with an error; the job is never shown as a
// success.
void TestSlurmWindow::rejectedSolventEndsAsXtbError()
{
    QVERIFY(prepare(QStringLiteral("mol"), QStringLiteral("water.xyz"),
                    QStringLiteral("Single Point Energy calculations"), QStringLiteral("aniline")));
    f->ui.checkBox->setChecked(true);
    f->ui.comboBox_12->setCurrentIndex(
        f->ui.comboBox_12->findText(QStringLiteral("Generalized Born with SASA model (GBSA)")));
    f->ui.comboBox_11->setCurrentIndex(f->ui.comboBox_11->findText(QStringLiteral("Aniline")));
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    QVERIFY(f->ui.lineEdit_2->text().contains("--gbsa Aniline"));
    QVERIFY(setUpCluster(*f));
    const JobId id = runJob();
    QTRY_VERIFY_WITH_TIMEOUT(!job(id).summary.isEmpty(), 120000);
    QCOMPARE(job(id).outcome->kind, JobOutcome::XtbError);
    QCOMPARE(job(id).outcome->detail, QStringLiteral("solvent: 'aniline' is not parametrized"));
    QCOMPARE(job(id).summary, QStringLiteral("aniline: xtb error: solvent: 'aniline' is not "
                                             "parametrized"));
    QCOMPARE(lines(output->text()).last(), received("aniline"));
    QCOMPARE(f->ui.listWidget_2->count(), 0);
}

void TestSlurmWindow::stopCancelsEveryProcess()
{
    QVERIFY(prepare(QStringLiteral("mol"), QStringLiteral("water.xyz"),
                    QStringLiteral("MD simulation"), QStringLiteral("long md")));
    QVERIFY(f->ui.textEdit_5->toPlainText().contains("time=1000"));
    QVERIFY(setUpCluster(*f));
    const JobId id = runJob();
    QTRY_VERIFY_WITH_TIMEOUT(withoutJobIds(rowTips->of(id)).contains("running"), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(slurmtest::xtbRunsIn(jobFolder(id)), 30000);
    const QStringList printedBefore = lines(output->text());

    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
    QTest::mouseClick(f->ui.pushButton_5, Qt::LeftButton);
    QCOMPARE(withoutJobIds(rowTips->of(id)).last(), QStringLiteral("stopping"));
    QCOMPARE(lines(output->text()), printedBefore); // the row stays until Slurm confirms
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 60000);
    QCOMPARE(lines(output->text()), printedBefore + QStringList{received("long md")});
    QTRY_VERIFY_WITH_TIMEOUT(!job(id).summary.isEmpty(), 10000);
    QCOMPARE(job(id).outcome->kind, JobOutcome::StoppedByUser);
    QCOMPARE(job(id).summary, QStringLiteral("long md: stopped by the user"));
    QTRY_VERIFY2_WITH_TIMEOUT(slurmtest::processesIn(jobFolder(id)).isEmpty(),
                              "processes of the job are left", 5000);
}

// Closing Tovalin leaves a job on the cluster; the next start lists it again from the
// job history, follows it with its Slurm job id, and STOP JOB still cancels it.
void TestSlurmWindow::restartFollowsTheJobAgain()
{
    const QString history = workingDir->path() + QStringLiteral("/data/jobs.sqlite");
    reopenWindow(history);
    QVERIFY(prepare(QStringLiteral("mol"), QStringLiteral("water.xyz"),
                    QStringLiteral("MD simulation"), QStringLiteral("long md")));
    QVERIFY(setUpCluster(*f));
    const JobId id = runJob();
    QTRY_VERIFY_WITH_TIMEOUT(withoutJobIds(rowTips->of(id)).contains("running"), 60000);
    const QString slurmId = job(id).process.schedulerJobId;

    reopenWindow(history);
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 1, 30000);
    QCOMPARE(f->ui.listWidget_2->item(0)->text(), QStringLiteral("long md"));
    QCOMPARE(job(id).process.schedulerJobId, slurmId);
    QTRY_VERIFY_WITH_TIMEOUT(rowTips->of(id).contains("Slurm job " + slurmId + ": running"), 30000);
    // Running is Slurm's word for the job script; xtb starts a moment later.
    QTRY_VERIFY_WITH_TIMEOUT(slurmtest::xtbRunsIn(jobFolder(id)), 30000);

    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
    QTest::mouseClick(f->ui.pushButton_5, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!job(id).summary.isEmpty(), 10000);
    QCOMPARE(job(id).summary, QStringLiteral("long md: stopped by the user"));
    QTRY_VERIFY2_WITH_TIMEOUT(slurmtest::processesIn(jobFolder(id)).isEmpty(),
                              "processes of the job are left", 5000);
}

void TestSlurmWindow::sbatchErrorIsOneLine()
{
    QVERIFY(prepare(QStringLiteral("mol"), QStringLiteral("water.xyz"),
                    QStringLiteral("Single Point Energy calculations"),
                    QStringLiteral("bad partition")));
    QVERIFY(setUpCluster(
        *f, [](QDialog &dialog) { typeInto(dialog, "partition", QStringLiteral("nosuch")); }));
    const JobId id = runJob();
    QTRY_VERIFY_WITH_TIMEOUT(!job(id).summary.isEmpty(), 60000);
    QCOMPARE(lines(output->text()),
             (QStringList{"/usr/bin/xtb --gfn 2 water.xyz > 'bad partition.out'",
                          "Error: bad partition: could not start: sbatch: invalid partition "
                          "specified: nosuch; Batch job submission failed: Invalid partition name "
                          "specified"}));
    QCOMPARE(rowTips->listed, 0);
    QVERIFY(readFile(jobFolder(id) + "/" + jobScriptName).contains("#SBATCH --partition=nosuch"));
}

// The backend's commands read a configuration that names a port where nothing listens,
// then the real one again: the cluster itself goes on untouched.
void TestSlurmWindow::silentControllerMakesTheRowUnknown()
{
    slurmtest::ControllerSwitch controller(workingDir->path());
    QVERIFY(controller.isReady());

    QVERIFY(prepare(QStringLiteral("mol"), QStringLiteral("water.xyz"),
                    QStringLiteral("MD simulation"), QStringLiteral("silent")));
    QVERIFY(setUpCluster(*f));
    const JobId id = runJob();
    QTRY_VERIFY_WITH_TIMEOUT(withoutJobIds(rowTips->of(id)).contains("running"), 60000);
    const int printed = lines(output->text()).size();

    QVERIFY(controller.silence());
    QTRY_COMPARE_WITH_TIMEOUT(withoutJobIds(rowTips->of(id)).last(),
                              QStringLiteral("state unknown, the cluster does not answer"), 30000);
    QCOMPARE(f->ui.listWidget_2->item(0)->text(), QStringLiteral("silent"));
    // Polls go one at a time: once two more have begun, the first of them has had its
    // answer from the silent controller.
    const int polls = slurmBackendOf(f->ui)->queuePolls();
    QTRY_VERIFY2_WITH_TIMEOUT(slurmBackendOf(f->ui)->queuePolls() > polls + 1, "polling goes on",
                              30000);
    QCOMPARE(lines(output->text()).mid(printed),
             QStringList{"Warning: silent: The cluster does not answer, so the job's state is "
                         "unknown: slurm_load_jobs error: Unable to contact slurm controller "
                         "(connect failure)"});

    QVERIFY(controller.answer());
    QTRY_COMPARE_WITH_TIMEOUT(withoutJobIds(rowTips->of(id)).last(), QStringLiteral("running"),
                              30000);
    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
    QTest::mouseClick(f->ui.pushButton_5, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 60000);
    QCOMPARE(lines(output->text()).mid(printed + 1), QStringList{received("silent")});
}

// sbatch submits but prints nothing: no "could not start", one row from the start to
// the end, whose tip first says the job is looked for, then names it.
void TestSlurmWindow::jobWithoutAnIdKeepsItsRow()
{
    const QString logs = workingDir->path() + QStringLiteral("/logs");
    QVERIFY(QDir().mkpath(logs));
    slurmtest::CommandLog sbatch(logs, QStringLiteral("sbatch"),
                                 slurmtest::CommandLog::Output::Dropped);
    QVERIFY(sbatch.isReady());
    QVERIFY(prepare(QStringLiteral("mol"), QStringLiteral("water.xyz"),
                    QStringLiteral("Single Point Energy calculations"), QStringLiteral("no id")));
    QVERIFY(setUpCluster(*f));
    const JobId id = runJob();
    QTRY_VERIFY_WITH_TIMEOUT(!job(id).summary.isEmpty(), 120000);
    QCOMPARE(f->ui.listWidget_2->count(), 0);

    QVERIFY2(job(id).outcome->kind == JobOutcome::Completed,
             qPrintable(describeOutcome(*job(id).outcome)));
    const QString slurmId = job(id).process.schedulerJobId;
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]+$")).match(slurmId).hasMatch(),
             qPrintable(slurmId));
    QCOMPARE(rowTips->listed, 1);
    const QStringList tips = rowTips->of(id);
    QCOMPARE(tips.value(0), QStringLiteral("Slurm job, id not known yet: submitted, looked for in "
                                           "the queue by its name and folder"));
    QVERIFY2(tips.value(1) == "Slurm job " + slurmId + ": queued" ||
                 tips.value(1) == "Slurm job " + slurmId + ": running",
             qPrintable(tips.join('\n')));
    QCOMPARE(lines(output->text()),
             (QStringList{"/usr/bin/xtb --gfn 2 water.xyz > 'no id.out'",
                          "Warning: no id: sbatch printed no job id: the job is looked for in "
                          "Slurm's queue by its name and folder",
                          received("no id")}));
    QCOMPARE(sbatch.calls().size(), 1);
}

// The login node is the test's sshd, which knows another key.
void TestSlurmWindow::refusedKeyIsOneLine()
{
    const QString sshd = qEnvironmentVariable("TOVALIN_TEST_SSHD");
    if (sshd.isEmpty())
        QSKIP("TOVALIN_TEST_SSHD is not set: ./test.sh starts an sshd for the Slurm tests");
    const QString config = workingDir->path() + QStringLiteral("/stranger_config");
    QVERIFY(slurmtest::writeStrangerSshConfig(config, sshd));
    slurmBackendOf(f->ui)->setSshOptions({QStringLiteral("-F"), config});
    const int port = readFile(sshd + QStringLiteral("/port")).trimmed().toInt();
    const QString remote = workingDir->path() + QStringLiteral("/cluster");
    QVERIFY(prepare(QStringLiteral("mol"), QStringLiteral("water.xyz"),
                    QStringLiteral("Single Point Energy calculations"), QStringLiteral("refused")));
    QVERIFY(setUpCluster(*f, [&](QDialog &dialog) {
        choose(dialog, "overSsh");
        typeInto(dialog, "host", QStringLiteral("127.0.0.1"));
        typeInto(dialog, "user", QStringLiteral("root"));
        field<QSpinBox>(dialog, "port")->setValue(port);
        typeInto(dialog, "remoteFolder", remote);
    }));
    const JobId id = runJob();
    QTRY_VERIFY_WITH_TIMEOUT(!job(id).summary.isEmpty(), 60000);
    QCOMPARE(lines(output->text()).mid(1),
             QStringList{QStringLiteral("Error: refused: could not start: could not copy the job "
                                        "folder to 127.0.0.1:%1/%2: root@127.0.0.1: Permission "
                                        "denied (publickey).")
                             .arg(remote, id.toText())});
    QCOMPARE(rowTips->listed, 0);
}

// A squeue that writes down its arguments before it answers shows every poll.
void TestSlurmWindow::twentyJobsShareEachPoll()
{
    slurmtest::SqueueLog squeue(workingDir->path());
    QVERIFY(squeue.isReady());

    QVERIFY(prepare(QStringLiteral("mol"), QStringLiteral("water.xyz"),
                    QStringLiteral("Single Point Energy calculations"), QStringLiteral("sp")));
    QVERIFY(setUpCluster(*f));
    QElapsedTimer clock;
    clock.start();
    QList<JobId> ids;
    for (int i = 1; i <= 20; ++i) {
        f->ui.lineEdit->setText(QStringLiteral("sp %1").arg(i));
        QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
        ids << runJob();
    }
    QTRY_COMPARE_WITH_TIMEOUT(rowTips->listed, 20, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 240000);
    const qint64 elapsed = clock.elapsed();
    for (const JobId &id : ids) {
        QTRY_VERIFY_WITH_TIMEOUT(!job(id).summary.isEmpty(), 10000);
        QVERIFY2(job(id).outcome->kind == JobOutcome::Completed, qPrintable(job(id).summary));
    }
    QStringList expected;
    for (int i = 1; i <= 20; ++i)
        expected << QStringLiteral("/usr/bin/xtb --gfn 2 water.xyz > 'sp %1.out'").arg(i);
    const QStringList printed = lines(output->text());
    QCOMPARE(printed.mid(0, 20), expected);
    QStringList received20 = printed.mid(20);
    received20.sort();
    QStringList expectedReceived;
    for (int i = 1; i <= 20; ++i)
        expectedReceived << received(QStringLiteral("sp %1").arg(i));
    expectedReceived.sort();
    QCOMPARE(received20, expectedReceived);

    const QStringList polls = squeue.polls();
    QCOMPARE(polls.size(), slurmBackendOf(f->ui)->queuePolls());
    QVERIFY2(polls.size() <= elapsed / 250 + 1,
             qPrintable(QStringLiteral("%1 polls in %2 ms").arg(polls.size()).arg(elapsed)));
    QVERIFY2(squeue.onePollAskedFor(20), qPrintable(polls.join('\n')));
}

// "Run on all loaded structures…" on the cluster: one array of eight tasks, two at a
// time, each task a conformer; the study window ranks them as they end.
void TestSlurmWindow::anEnsembleIsOneJobArray()
{
    QVERIFY(prepare(QStringLiteral("ensemble"), QStringLiteral("butanol-conformers.xyz"),
                    QStringLiteral("Single Point Energy calculations"), QStringLiteral("job_1")));
    QVERIFY(setUpCluster(*f));
    bool clusterOffered = false;
    f->dialogs.onModal = [&](QDialog &dialog) {
        auto &study = static_cast<StudyDialog &>(dialog);
        QAbstractButton *cluster = study.placeButton(QStringLiteral("slurm"));
        clusterOffered = cluster && cluster->isEnabled() && cluster->isChecked();
        study.tasksAtOnceBox()->setValue(2);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    };
    f->jobsMenu->studies()->runOnAllAction()->trigger();
    QVERIFY(clusterOffered);
    StudyWindow *window = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((window = f->window.findChild<StudyWindow *>()) != nullptr, 30000);
    StudyTableModel &table = *window->model();
    QCOMPARE(table.rowCount(), 8);
    QTRY_COMPARE_WITH_TIMEOUT(table.unfinishedCount(), 0, 300000);

    QSet<QString> arrays;
    int zeros = 0;
    for (int row = 0; row < 8; ++row) {
        const JobRecord &task = table.recordAt(row);
        QVERIFY2(task.outcome && task.outcome->kind == JobOutcome::Completed,
                 qPrintable(task.summary));
        const QStringList id =
            task.process.schedulerJobId.section(QLatin1Char(';'), 0, 0).split(QLatin1Char('_'));
        QCOMPARE(id.size(), 2);
        QCOMPARE(id.last(), QString::number(row));
        arrays.insert(id.first());
        zeros += *table.relative().deltaE[row] == 0;
    }
    QCOMPARE(arrays.size(), 1);
    QCOMPARE(zeros, 1);
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 30000);
}

QTEST_MAIN(TestSlurmWindow)
#include "tst_slurm_window.moc"

// The costs of a study of 1,000 structures, printed as bench rows (see bench/run):
//   - from OK in "Run on all loaded structures…" until every job waits or runs, and
//     the longest the GUI thread went without turning its event loop meanwhile;
//     baseline: the bare file system calls that make 1,000 job folders;
//   - one job ending in a study window of 1,000 rows, until it is painted; baseline:
//     the same in a window of 10 rows;
//   - the program idle with 1,000 waiting jobs, in % of a core; baseline: the same
//     window idle without a study.
// study_time FOLDER: works in FOLDER (its settings.ini, its xtb stand-in, its
// ensemble, its history).

#include "app/dialogs.h"
#include "app/ui_mainwindow.h"
#include "bench_rows.h"
#include "job_controls/jobs_menu.h"
#include "job_controls/study_controls.h"
#include "jobs/job_model.h"
#include "jobs/job_monitor.h"
#include "studies/study_dialog.h"
#include "studies/study_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int structures = 1000;

// Accepts the study dialog with two jobs at once, and notes when.
class AcceptingDialogs final : public Dialogs
{
  public:
    QElapsedTimer accepted;
    QStringList openFileNames(const QString &, const QString &) override { return {}; }
    QString existingFolder(const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool askYesNo(const QString &, const QString &) override { return true; }
    void runModal(QDialog &) override {}
    bool runModalAccepted(QDialog &dialog) override
    {
        static_cast<StudyDialog &>(dialog).jobsAtOnceBox()->setValue(2);
        accepted.start();
        return true;
    }
};

// The longest time the event loop went without turning, while it runs.
class StallMeter : public QObject
{
  public:
    StallMeter()
    {
        ticks.setInterval(4);
        ticks.setTimerType(Qt::PreciseTimer);
        connect(&ticks, &QTimer::timeout, this, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        ticks.start();
    }
    double longestMs() const { return double(longest) / 1e6; }

  private:
    QTimer ticks;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

QByteArray ensemble(int frames)
{
    QByteArray text;
    for (int frame = 0; frame < frames; ++frame)
        text += "3\nwater " + QByteArray::number(frame) +
                "\nO 0 0 0\nH 0.76 0.59 0\nH -0.76 0.59 " + QByteArray::number(frame * 1e-4) + "\n";
    return text;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The bare calls behind 1,000 job folders: each made, a structure and input.inp written.
double folderBaselineMs(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < structures; ++i) {
        const QString job = folder + QStringLiteral("/baseline/job_%1").arg(i);
        QDir().mkpath(job);
        write(job + QStringLiteral("/water.xyz"),
              "3\nwater\nO 0 0 0\nH 0.76 0.59 0\nH -0.76 0.59 0\n");
        write(job + QStringLiteral("/input.inp"), QByteArray());
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

bool everyJobWaitsOrRuns(const JobModel &model)
{
    if (model.ids().size() < structures)
        return false;
    for (const JobId &id : model.ids()) {
        const JobState state = model.find(id)->state;
        if (state != JobState::Waiting && state != JobState::Running)
            return false;
    }
    return true;
}

// CPU of this process over the seconds, in % of a core.
double idlePercent(int seconds)
{
    const double before = bench::cpuSeconds();
    bench::runFor(seconds * 1000);
    return (bench::cpuSeconds() - before) / seconds * 100;
}

// The median time from one job's record changing to the window painted.
double oneEndingMs(StudyWindow &window, int rounds)
{
    std::vector<double> times;
    StudyTableModel &model = *window.model();
    for (int round = 0; round < rounds; ++round) {
        JobRecord job = model.recordAt(round % model.rowCount());
        job.figures.energy = *job.figures.energy - 1e-6 * (round + 1);
        QElapsedTimer timer;
        timer.start();
        model.setRecord(job);
        QApplication::processEvents();
        window.table()->viewport()->repaint();
        window.repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

StudyWindow *windowOf(int rows)
{
    Study study;
    study.id = QStringLiteral("bench");
    study.name = QStringLiteral("bench");
    for (int row = 0; row < rows; ++row) {
        StudyRow entry;
        entry.name = QStringLiteral("conformer_%1").arg(row);
        entry.sourcePath = QStringLiteral("/data/conformers.xyz");
        entry.frame = row + 1;
        entry.job = JobId::create();
        study.rows.append(entry);
    }
    auto *model = new StudyTableModel(study);
    for (int row = 0; row < rows; ++row) {
        JobRecord job;
        job.request.id = study.rows[row].job;
        job.state = JobState::Ended;
        job.outcome = JobOutcome{JobOutcome::Completed, 0, 0, {}};
        job.figures.energy = -17.7216 + 1e-4 * ((row * 7919) % 100);
        model->setRecord(job);
    }
    static AcceptingDialogs dialogs;
    auto *window = new StudyWindow(model, dialogs);
    window->show();
    QApplication::processEvents();
    return window;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: study_time FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir::setCurrent(folder);
    QDir().mkpath(QStringLiteral("xtb-bin"));
    QDir().mkpath(QStringLiteral("mol"));
    if (!write(QStringLiteral("xtb-bin/xtb"), "#!/bin/sh\nexec sleep 100000\n") ||
        !QFile::setPermissions(QStringLiteral("xtb-bin/xtb"),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
        !write(QStringLiteral("settings.ini"),
               "[General]\nxtb_path=" + QFile::encodeName(folder) + "/xtb-bin\n") ||
        !write(QStringLiteral("mol/conformers.xyz"), ensemble(structures)))
        bench::fail("study_time", QStringLiteral("could not write the files in ") + folder);

    QMainWindow main;
    Ui_MainWindow ui;
    ui.setupUi(&main);
    AcceptingDialogs dialogs;
    ui.dialogs = &dialogs;
    auto *menu = new JobsMenu(&main, &ui, folder + QStringLiteral("/jobs.sqlite"));
    main.show();
    QApplication::processEvents();
    const double idleBaseline = idlePercent(bench::environmentNumber("BENCH_IDLE_SECONDS", 10));

    ui.listWidget->addItem(folder + QStringLiteral("/mol/conformers.xyz"));
    ui.on_listWidgetItemClicked(ui.listWidget->item(0));
    ui.get_command_button();
    std::fprintf(stderr, "study_time: a study of %d structures\n", structures);
    {
        // From OK, the rest of the handler is the first stretch without a turn.
        menu->studies()->runOnAllLoadedStructures();
        const double handlerMs = double(dialogs.accepted.nsecsElapsed()) / 1e6;
        StallMeter stalls;
        if (!bench::runUntil([&] { return everyJobWaitsOrRuns(*ui.jobModel); }, 60000))
            bench::fail("study_time", QStringLiteral("the study's jobs did not all wait or run"));
        const double toWaiting = double(dialogs.accepted.nsecsElapsed()) / 1e6;
        const double baseline = folderBaselineMs(folder);
        bench::row(QStringLiteral("studies: 1,000 structures, OK until every job waits or runs "
                                  "(baseline: the bare folder writes)"),
                   QStringLiteral("%1 ms").arg(toWaiting, 0, 'f', 0),
                   QStringLiteral("%1 ms").arg(baseline, 0, 'f', 0),
                   bench::ratioText(toWaiting, baseline), QStringLiteral("< 1000 ms"),
                   toWaiting < 1000);
        const double longest = std::max(handlerMs, stalls.longestMs());
        std::fprintf(stderr, "study_time: the handler took %.1f ms after OK\n", handlerMs);
        bench::row(QStringLiteral("studies: longest GUI-thread stall meanwhile"),
                   QStringLiteral("%1 ms").arg(longest, 0, 'f', 1), QStringLiteral("n/a"),
                   QStringLiteral("n/a"), QStringLiteral("<= 16 ms"), longest <= 16);
    }
    // Once the history has written the study down.
    bench::runFor(2000);
    const double idle = idlePercent(bench::environmentNumber("BENCH_IDLE_SECONDS", 10));
    bench::row(QStringLiteral("studies: idle with 1,000 waiting jobs, % of a core (baseline: "
                              "no study)"),
               QStringLiteral("%1 %").arg(idle, 0, 'f', 2),
               QStringLiteral("%1 %").arg(idleBaseline, 0, 'f', 2),
               bench::ratioText(idle, idleBaseline), QStringLiteral("< 1 %"), idle < 1);

    StudyWindow *small = windowOf(10);
    const double smallEnding = oneEndingMs(*small, 21);
    StudyWindow *large = windowOf(structures);
    const double largeEnding = oneEndingMs(*large, 21);
    bench::row(QStringLiteral("studies: one job ending in a window of 1,000 rows, painted "
                              "(median of 21; baseline: 10 rows)"),
               QStringLiteral("%1 ms").arg(largeEnding, 0, 'f', 2),
               QStringLiteral("%1 ms").arg(smallEnding, 0, 'f', 2),
               bench::ratioText(largeEnding, smallEnding), QStringLiteral("< 16 ms"),
               largeEnding < 16);
    delete small;
    delete large;

    // The study ends with the benchmark: its waiting jobs first, then its two stand-ins.
    const QVector<JobId> ids = ui.jobModel->ids();
    if (const auto problem = ui.jobModel->backendOf(ids.first())->stopStudy(ids))
        std::fprintf(stderr, "study_time: %s\n", qPrintable(*problem));
    return 0;
}

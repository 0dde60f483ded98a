// Helpers for the tests of geometry windows: a copy of a real xtb run's folder as a
// job's folder or a real xtb run made there, the progress window of that job, and its
// geometry window opened with "Show geometry".
#pragma once

#include "progress/geometry_window.h"
#include "progress/progress_window.h"
#include "support/widget_actions.h"
#include "support/xtb_runs.h"
#include "view/structure_view.h"

#include <QAbstractItemModel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace geometrytest {

// The job's name: the runs' reports are job.out.
inline const QString jobName = QStringLiteral("job");

// Copies the run's files into `folder`.
inline bool copyRun(const QString &run, const QString &folder)
{
    const QDir from(xtbruns::folder(run));
    for (const QString &name : from.entryList(QDir::Files))
        if (!QFile::copy(from.filePath(name), QDir(folder).filePath(name)))
            return false;
    return true;
}

// Runs the real xtb in `folder` (made if need be) on a copy of the test structure
// `structure` (tests/data), its report to job.out: xtb's exit status, or -1 when it
// did not run to its end within a minute.
inline int runXtbIn(const QString &folder, const QString &structure, const QStringList &arguments)
{
    const QString copy = QDir(folder).filePath(QFileInfo(structure).fileName());
    if (!QDir().mkpath(folder) ||
        !QFile::copy(QDir(qEnvironmentVariable("TOVALIN_TEST_DATA")).filePath(structure), copy))
        return -1;
    QProcess xtb;
    xtb.setWorkingDirectory(folder);
    xtb.setStandardOutputFile(QDir(folder).filePath(jobName + QStringLiteral(".out")));
    xtb.setStandardErrorFile(QDir(folder).filePath(jobName + QStringLiteral(".err")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_NUM_THREADS"), QStringLiteral("1"));
    xtb.setProcessEnvironment(environment);
    xtb.start(QStringLiteral("/usr/bin/xtb"), QStringList{QFileInfo(copy).fileName()} + arguments);
    if (!xtb.waitForFinished(60000) || xtb.exitStatus() != QProcess::NormalExit)
        return -1;
    return xtb.exitCode();
}

// What the job history would know of the job in `folder`.
inline JobRecord jobIn(const QString &folder, JobState state = JobState::Ended)
{
    JobRecord job;
    job.request.id = JobId::create();
    job.request.jobName = jobName;
    job.request.jobFolder = folder;
    job.state = state;
    return job;
}

inline QPushButton *showGeometryButton(const QWidget *progress)
{
    return progress->findChild<QPushButton *>(QStringLiteral("showGeometryButton"));
}

// The job's progress window, shown, with its folder read when the job has ended.
inline std::unique_ptr<JobProgressWindow> progressWindow(const JobRecord &job, Dialogs &dialogs)
{
    auto progress = std::make_unique<JobProgressWindow>(job, nullptr, dialogs);
    progress->resize(900, 520);
    progress->show();
    [&] {
        QVERIFY(QTest::qWaitForWindowExposed(progress.get()));
        if (job.state == JobState::Ended)
            QTRY_VERIFY(!showGeometryButton(progress.get())
                             ->toolTip()
                             .startsWith("Shows the job's geometry once"));
    }();
    return progress;
}

// Clicks "Show geometry"; the geometry window once it shows what it has, or null.
inline JobGeometryWindow *openGeometry(JobProgressWindow *progress)
{
    QTest::mouseClick(showGeometryButton(progress), Qt::LeftButton);
    JobGeometryWindow *window = progress->geometryWindow();
    if (window && !window->geometryIsShown()) {
        QSignalSpy shown(window, &JobGeometryWindow::geometryShown);
        if (!shown.wait(10000))
            return nullptr;
    }
    return window;
}

// The rows of the window's atom table, as atomRows() gives them.
inline QStringList atomRows(const QWidget *window)
{
    return atomRows(window->findChild<QTableView *>(QStringLiteral("atomTable")));
}

// The atom lines of an XYZ file of one frame, as the atom table lists them.
inline QStringList xyzRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList rows;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (int i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 4)
            continue;
        QString row = QString::fromLatin1(fields[0]);
        row[0] = row[0].toUpper();
        for (int axis = 1; axis <= 3; ++axis)
            row += ' ' + QString::number(fields[axis].toDouble(), 'f', 6);
        rows << row;
    }
    return rows;
}

} // namespace geometrytest

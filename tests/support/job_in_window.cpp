#include "job_in_window.h"

#include "progress/progress_window.h"
#include "progress/progress_windows.h"
#include "support/widget_actions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

void pickStructure(MainWindowFixture &f, const QString &path)
{
    // Queued before the click: an empty queue would answer the chooser with no files.
    f.dialogs.nextFileNames << QStringList{path};
    QTest::mouseClick(f.ui.pushButton, Qt::LeftButton);
    clickItem(f.ui.listWidget, f.ui.listWidget->item(f.ui.listWidget->count() - 1));
}

void defineXtbFolder(MainWindowFixture &f, const QString &folder)
{
    f.dialogs.nextFolders << folder;
    f.ui.actionDefine_xtb_path->trigger();
}

void requireSystemXtb()
{
    if (!QFileInfo(QStringLiteral("/usr/bin/xtb")).isExecutable())
        QSKIP("no xtb in /usr/bin");
    // Jobs' shells pass this on to xtb. xtb's OpenMP threads spin while they wait for
    // each other: on two cores shared with other work, two threads took minutes for a
    // dynamics that one thread runs in seconds.
    qputenv("OMP_NUM_THREADS", "1");
}

QWidget *openStoredJob(MainWindowFixture &f, const JobRecord &job)
{
    QWidget *progress = f.jobsMenu->progressWindows()->open(job);
    const QLabel *outcome = progress->findChild<QLabel *>(QStringLiteral("jobOutcomeLabel"));
    // Until then the line says no more than that the job has ended.
    const bool read =
        QTest::qWaitFor([outcome] { return !outcome->text().endsWith(QLatin1String(": ended")); });
    return read ? progress : nullptr;
}

bool selectWaterIn(MainWindowFixture &f, const QString &folder)
{
    const QString structure = folder + QStringLiteral("/mol/water.xyz");
    // QFile::copy never overwrites, so a second call for the same folder returns false.
    if (!QDir(folder).mkpath(QStringLiteral("mol")) ||
        !QFile::copy(qEnvironmentVariable("TOVALIN_TEST_DATA") + QStringLiteral("/water.xyz"),
                     structure))
        return false;
    pickStructure(f, structure);
    return true;
}

#include "job_in_window.h"

#include "progress/progress_window.h"
#include "progress/progress_windows.h"
#include "support/widget_actions.h"

#include <QDir>
#include <QFile>
#include <QLabel>

void pickStructure(MainWindowFixture &f, const QString &path)
{
    f.dialogs.nextFileNames << QStringList{path};
    QTest::mouseClick(f.ui.pushButton, Qt::LeftButton);
    clickItem(f.ui.listWidget, f.ui.listWidget->item(f.ui.listWidget->count() - 1));
}

void defineXtbFolder(MainWindowFixture &f, const QString &folder)
{
    f.dialogs.nextFolders << folder;
    f.ui.actionDefine_xtb_path->trigger();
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
    if (!QDir(folder).mkpath(QStringLiteral("mol")) ||
        !QFile::copy(qEnvironmentVariable("TOVALIN_TEST_DATA") + QStringLiteral("/water.xyz"),
                     structure))
        return false;
    pickStructure(f, structure);
    return true;
}

/*
 * Loads a structure through the window's own button and list, with the file chooser answered from
 * the fixture's queue.
 */
#include "job_in_window.h"

#include "support/widget_actions.h"

#include <QDir>
#include <QFile>

void pickStructure(MainWindowFixture &f, const QString &path)
{
    // Queued before the click: an empty queue would answer the chooser with no files.
    f.dialogs.nextFileNames << QStringList{path};
    QTest::mouseClick(f.ui.pushButton, Qt::LeftButton);
    clickItem(f.ui.listWidget, f.ui.listWidget->item(f.ui.listWidget->count() - 1));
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

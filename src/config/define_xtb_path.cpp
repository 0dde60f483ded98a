// File > "Define xtb path": the folder of the xtb program, stored at once in
// settings.ini in the working directory.

#include "app/dialogs.h"
#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "xtb_folder.h"

void Ui_MainWindow::define_xtb_path()
{
    const QString folder = dialogs->existingFolder(QStringLiteral("Select xtb Folder"));
    if (folder.isEmpty())
        return;
    if (const auto error = storeXtbFolder(settingsFileName, folder))
        printLine(QStringLiteral("Error: could not write %1: %2").arg(settingsFileName, *error));
}

// The Help and About menu entries: each click builds a fresh dialog and runs it
// application-modal until the user closes it.

#include "app/dialogs.h"
#include "app/ui_mainwindow.h"
#include "info_dialogs.h"

namespace {

template <typename InformationDialog> void showInformation(Dialogs &dialogs)
{
    InformationDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialogs.runModal(dialog);
}

} // namespace

void Ui_MainWindow::show_instructions_info()
{
    showInformation<InstructionsDialog>(*dialogs);
}

void Ui_MainWindow::show_velmora_info()
{
    showInformation<VelmoraDialog>(*dialogs);
}

void Ui_MainWindow::show_citations_info()
{
    showInformation<CitationsDialog>(*dialogs);
}

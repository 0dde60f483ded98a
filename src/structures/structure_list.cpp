// The "Loaded structures" list: loading, removing, and the click that selects the
// structure every later step works on.

#include "app/dialogs.h"
#include "app/ui_mainwindow.h"
#include "selection_fields.h"

void Ui_MainWindow::load_structure()
{
    const QStringList chosen =
        dialogs->openFileNames(QStringLiteral("Select one or more files"),
                               QStringLiteral("XYZ files (*.xyz);;Coord file (coord)"));
    listWidget->addItems(chosen);
}

void Ui_MainWindow::remove_selected_structure()
{
    QListWidgetItem *current = listWidget->currentItem();
    if (!current)
        return;
    delete listWidget->takeItem(listWidget->row(current));
}

void Ui_MainWindow::on_listWidgetItemClicked(QListWidgetItem *item)
{
    // The fields are filled before the structure is read, so they hold the path even
    // when the file cannot be read.
    const SelectionFields fields = selectionFields(item->text(), lineEdit->text());
    lineEdit_18->setText(fields.fullPath);
    lineEdit_15->setText(fields.fileName);
    lineEdit_17->setText(fields.folder);
    lineEdit_16->setText(fields.jobFolder);
    showShellTypeOf(fields.fullPath);
}

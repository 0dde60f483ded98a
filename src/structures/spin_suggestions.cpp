// The spin suggestions: the shell type of the selected structure, the unpaired-
// electron counts that fit it and the charge, and the name of the chosen multiplicity.

#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "shell_type.h"
#include "structure_reader.h"

int Ui_MainWindow::get_multiplicity(const QString &path)
{
    const Result<int> read = spinMultiplicity(path);
    if (const QString *error = errorOf(read))
        printLine(*error);
    return valueOr(read, emptyMoleculeMultiplicity);
}

void Ui_MainWindow::showShellTypeOf(const QString &path)
{
    const ShellType shell = shellType(get_multiplicity(path));
    label_55->setText(shell.label);
    refillUnpairedElectrons(shell.counts);
}

void Ui_MainWindow::updateComboBox5()
{
    const ChargeRefill refill = chargeRefill(label_55->text(), comboBox_5->currentText());
    if (refill.printCharge)
        printLine(comboBox_5->currentText());
    refillUnpairedElectrons(refill.counts);
}

void Ui_MainWindow::updateComboBox6()
{
    if (const std::optional<QString> name = multiplicityName(comboBox_6->currentText()))
        label_57->setText(*name);
}

// Clearing and adding one by one: the first item added becomes current and, through
// updateComboBox6, names itself, whatever was selected before.
void Ui_MainWindow::refillUnpairedElectrons(const QStringList &counts)
{
    comboBox_6->clear();
    for (const QString &count : counts)
        comboBox_6->addItem(count);
}

// The handlers that keep the settings consistent while the user makes choices.
// They change enabled states, and the checked states of "Fix" and "Constrain",
// never a value: disabled controls keep what they hold.

#include "app/ui_mainwindow.h"
#include "current_value.h"
#include "setting_rules.h"

void Ui_MainWindow::on_comboBox_changed()
{
    tabWidget->setTabEnabled(mdSettingsPage, isMdTask(currentValue(comboBox, choices::tasks)));
}

void Ui_MainWindow::on_task_changed()
{
    checkBox_2->setEnabled(isOptimizationTask(currentValue(comboBox, choices::tasks)));
}

void Ui_MainWindow::on_comboBox_2_changed()
{
    checkBox_10->setEnabled(hasSpinPolarization(currentValue(comboBox_2, choices::methods)));
}

// Switching "Optimization details" off clears both kinds of constraint.
void Ui_MainWindow::handleCheckBox2StateChange()
{
    if (checkBox_2->isChecked())
        return;
    checkBox_7->setChecked(false);
    checkBox_9->setChecked(false);
}

// "Fix" and "Constrain" exclude each other; unchecking one never checks the other.
void Ui_MainWindow::uncheckCheckBox9()
{
    if (checkBox_7->isChecked())
        checkBox_9->setChecked(false);
}

void Ui_MainWindow::uncheckCheckBox7()
{
    if (checkBox_9->isChecked())
        checkBox_7->setChecked(false);
}

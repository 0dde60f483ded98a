// "Load settings": the control input into the "Input file" editor and input.inp,
// then the xtb arguments into the "Final command" field.

#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "common/text_file.h"
#include "control_input.h"
#include "final_command.h"

SettingsSnapshot Ui_MainWindow::readSettings() const
{
    SettingsSnapshot s;
    s.task = comboBox->currentText();
    s.method = comboBox_2->currentText();
    s.spinPolarization = checkBox_10->isChecked();
    s.charge = comboBox_5->currentText();
    s.unpairedElectrons = comboBox_6->currentText();
    s.useSolvent = checkBox->isChecked();
    s.solventModel = comboBox_12->currentText();
    s.solvent = comboBox_11->currentText();
    s.cpus = lineEdit_6->text();

    s.gradients = checkBox_8->isChecked();
    s.accuracy = lineEdit_7->text();
    s.iterations = lineEdit_11->text();
    s.electronicTemperature = lineEdit_12->text();
    s.densityCube = checkBox_20->isChecked();
    s.cubeStep = lineEdit_14->text();
    s.molden = checkBox_18->isChecked();
    s.espAndCosmo = checkBox_19->isChecked();
    s.spinDensityCube = checkBox_28->isChecked();

    s.optimizer = comboBox_10->currentText();
    s.optimizationLevel = comboBox_9->currentText();
    s.cycles = lineEdit_4->text();
    s.fix = checkBox_7->isChecked();
    s.fixKind = comboBox_15->currentText();
    s.constrain = checkBox_9->isChecked();
    s.constraintKind = comboBox_18->currentText();

    s.ionizationPotential = checkBox_15->isChecked();
    s.electronAffinity = checkBox_16->isChecked();
    s.electrophilicity = checkBox_13->isChecked();
    s.fukuiIndexes = checkBox_17->isChecked();
    s.espCharges = checkBox_14->isChecked();
    s.dipoleMoments = checkBox_21->isChecked();
    s.mullikenPopulation = checkBox_22->isChecked();
    s.shiftToCenterOfMass = checkBox_23->isChecked();
    s.wibergBondOrder = checkBox_24->isChecked();
    s.localizedOrbitals = checkBox_25->isChecked();
    s.fodCalculation = checkBox_26->isChecked();
    s.spinPopulation = checkBox_27->isChecked();

    s.mdPreOptimization = comboBox_8->currentText();
    s.temperature = lineEdit_8->text();
    s.restart = comboBox_4->currentText();
    s.time = lineEdit_9->text();
    s.hydrogenMass = lineEdit_5->text();
    s.dump = lineEdit_3->text();
    s.mdAccuracy = lineEdit_10->text();
    s.step = lineEdit_13->text();
    s.shake = comboBox_16->currentText();
    s.nvt = comboBox_3->currentText();
    s.writeVelocities = comboBox_7->currentText();
    s.mdConstrain = checkBox_5->isChecked();
    s.mdConstraintKind = comboBox_13->currentText();
    s.confine = checkBox_6->isChecked();
    s.confinementShape = comboBox_14->currentText();

    s.selectedStructure = lineEdit_15->text();
    s.jobName = lineEdit->text();
    return s;
}

// Puts the text into the editor and saves what the editor then holds, trimmed, as
// input.inp in the working directory. Tells whether xtb is to read that file.
bool Ui_MainWindow::publishControlInput(const QString &text)
{
    textEdit_5->setPlainText(text);
    const QString saved = textEdit_5->toPlainText().trimmed();
    if (saved.isEmpty())
        return false;
    // A failed save still gives the input flag: each job writes its own copy from
    // the editor, so the command stays true to what the window shows.
    if (const auto error = writeTextFile(QStringLiteral("input.inp"), saved))
        printLine(QStringLiteral("Error: could not write input.inp: ") + *error);
    return true;
}

void Ui_MainWindow::get_command_button()
{
    const SettingsSnapshot settings = readSettings();
    const bool withControlInput = publishControlInput(composeControlInput(settings));
    lineEdit_2->setText(buildFinalCommand(settings, withControlInput));
}

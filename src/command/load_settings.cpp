// "Load settings": the control input into the "Input file" editor and input.inp,
// then the xtb arguments into the "Final command" field.

#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "common/text_file.h"
#include "control_input.h"
#include "final_command.h"
#include "settings/current_value.h"

SettingsSnapshot Ui_MainWindow::readSettings() const
{
    SettingsSnapshot s;
    s.task = currentValue(comboBox, choices::tasks);
    s.method = currentValue(comboBox_2, choices::methods);
    s.spinPolarization = checkBox_10->isChecked();
    s.charge = currentValue(comboBox_5, choices::charges);
    // Refilled by structure clicks, so read by its text.
    s.unpairedElectrons = comboBox_6->currentText().toInt();
    s.useSolvent = checkBox->isChecked();
    s.solventModel = currentValue(comboBox_12, choices::solventModels);
    s.solvent = fromView(currentValue(comboBox_11, choices::solvents));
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

    s.optimizer = currentValue(comboBox_10, choices::optimizers);
    s.optimizationLevel = fromView(currentValue(comboBox_9, choices::optimizationLevels));
    s.cycles = lineEdit_4->text();
    s.fix = checkBox_7->isChecked();
    s.fixKind = currentValue(comboBox_15, choices::fixKinds);
    s.constrain = checkBox_9->isChecked();
    s.constraintKind = currentValue(comboBox_18, choices::constraintKinds);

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

    s.mdPreOptimization = currentValue(comboBox_8, choices::mdPreOptimization);
    s.temperature = lineEdit_8->text();
    s.restart = currentValue(comboBox_4, choices::restart);
    s.time = lineEdit_9->text();
    s.hydrogenMass = lineEdit_5->text();
    s.dump = lineEdit_3->text();
    s.mdAccuracy = lineEdit_10->text();
    s.step = lineEdit_13->text();
    s.shake = currentValue(comboBox_16, choices::shakeModes);
    s.nvt = currentValue(comboBox_3, choices::nvt);
    s.writeVelocities = currentValue(comboBox_7, choices::writeVelocities);
    s.mdConstrain = checkBox_5->isChecked();
    s.mdConstraintKind = currentValue(comboBox_13, choices::mdConstraintKinds);
    s.confine = checkBox_6->isChecked();
    s.confinementShape = currentValue(comboBox_14, choices::confinementShapes);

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

// "Write into control input" of a structure's constraints panel: its blocks into the
// "Input file" editor, in place of those it wrote before, and the final command made to
// read input.inp. Nothing is written when the job set up in the window cannot take
// them; one line says why.

#include "app/ui_mainwindow.h"
#include "command/final_command.h"
#include "command/settings_snapshot.h"
#include "common/line_printer.h"
#include "common/paths.h"
#include "control_input_merge.h"
#include "structure_constraints.h"

namespace {

// What the final command becomes with these blocks; the line that says why the window's
// job cannot take them otherwise.
Result<CommandWithInput> commandFor(const ConstraintSet &set, const QString &path, int atomCount,
                                    const QString &selectedPath, Task task, const QString &command)
{
    // Without entries the panel's section only goes; the command stays as it is.
    if (set.isEmpty())
        return CommandWithInput{command};
    if (std::optional<QString> problem = constraintSetProblem(set, atomCount))
        return *problem;
    // Atom numbers are of one structure: the job must be of that one.
    if (selectedPath != path)
        return QStringLiteral("they are %1's, and the job is set up for %2: click %1 under "
                              "\"Loaded structures\" first")
            .arg(paths::fileName(path), selectedPath.isEmpty() ? QStringLiteral("no structure")
                                                               : paths::fileName(selectedPath));
    if (std::optional<QString> problem = taskProblem(task))
        return *problem;
    return withControlInput(command);
}

} // namespace

void Ui_MainWindow::writeConstraintsIntoInput(StructureConstraints &constraints,
                                              const QString &path, int atomCount)
{
    const ConstraintSet set = constraints.of(path);
    const Result<CommandWithInput> command = commandFor(set, path, atomCount, lineEdit_18->text(),
                                                        readSettings().task, lineEdit_2->text());
    if (const QString *why = errorOf(command)) {
        printLine(QStringLiteral("Error: the constraints of %1 were not written into the Input "
                                 "file: %2")
                      .arg(path, *why));
        constraints.written(path, *why);
        return;
    }
    textEdit_5->setPlainText(writePanelBlocks(textEdit_5->toPlainText(), controlBlocks(set)));
    lineEdit_2->setText(std::get<CommandWithInput>(command).text);
    constraints.written(path, std::nullopt);
}

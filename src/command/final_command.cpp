/*
 * Turns a settings snapshot into the argument text handed to xtb, and later edits such a text in
 * place. Small helpers return one item each, either empty or ending with its own blank, so the
 * builder can join them without handling separators; the report redirection is the exception and
 * ends without one. Retargeting calls the same method, structure and report helpers to work out
 * which text to look for, so the builder and the retargeting must keep agreeing on item order and
 * spacing. The control input step works from the command text alone, by pattern.
 */
#include "final_command.h"

#include "common/shell_word.h"

#include <QRegularExpression>

namespace {

// Spin polarization adds its flags only for GFN1 and GFN2; with the other two methods the check
// box has no effect on the command.
QString methodItem(const SettingsSnapshot &s)
{
    const QString spin = s.spinPolarization ? QStringLiteral("--spinpol --tblite ") : QString();
    switch (s.method) {
    case Method::Gfn1:
        return QStringLiteral("--gfn 1 ") + spin;
    case Method::Gfn2:
        return QStringLiteral("--gfn 2 ") + spin;
    case Method::Gfn0:
        return QStringLiteral("--gfn 0 ");
    case Method::GfnFf:
        return QStringLiteral("--gfnff ");
    }
    return {};
}

// A flag with its value, left to xtb's own default when the field shows that default.
QString valueUnlessDefault(const char *flag, const QString &value, const char *defaultValue)
{
    // The comparison is of text, not of numbers: a value equal to the default but typed
    // differently is still passed to xtb.
    if (value == QLatin1String(defaultValue))
        return {};
    return QLatin1String(flag) + QLatin1Char(' ') + value + QLatin1Char(' ');
}

QString switchIf(bool on, const char *flag)
{
    return on ? QLatin1String(flag) + QLatin1Char(' ') : QString();
}

QString solventItem(const SettingsSnapshot &s)
{
    if (!s.useSolvent)
        return {};
    const QString model = s.solventModel == SolventModel::Gbsa ? QStringLiteral("--gbsa ")
                                                               : QStringLiteral("--alpb ");
    return model + shellWord(s.solvent) + QLatin1Char(' ');
}

QString propertyItems(const SettingsSnapshot &s)
{
    return valueUnlessDefault("--acc", s.accuracy, fieldDefaults::accuracy) +
           valueUnlessDefault("--iterations", s.iterations, fieldDefaults::iterations) +
           switchIf(s.gradients, "--grad") +
           valueUnlessDefault("--etemp", s.electronicTemperature,
                              fieldDefaults::electronicTemperature) +
           switchIf(s.ionizationPotential, "--vip") + switchIf(s.electronAffinity, "--vea") +
           switchIf(s.electrophilicity, "--vomega") + switchIf(s.fukuiIndexes, "--vfukui") +
           switchIf(s.espCharges, "--esp") + switchIf(s.dipoleMoments, "--dipole") +
           switchIf(s.molden, "--molden") + switchIf(s.mullikenPopulation, "--pop") +
           switchIf(s.shiftToCenterOfMass, "--cma") + switchIf(s.wibergBondOrder, "--wbo") +
           switchIf(s.localizedOrbitals, "--lmo") + switchIf(s.fodCalculation, "--fod");
}

QString optimizationItem(const char *flag, const SettingsSnapshot &s)
{
    // The level has no flag of its own, so it must directly follow the task flag. With a default
    // level and a non-default 50 cycles the item is "--opt --cycles 50 ".
    QString item = QLatin1String(flag) + QLatin1Char(' ');
    if (s.optimizationLevel != fromView(choices::optimizationLevels.defaultValue()))
        item += s.optimizationLevel + QLatin1Char(' ');
    return item + valueUnlessDefault("--cycles", s.cycles, fieldDefaults::cycles);
}

QString taskItem(const SettingsSnapshot &s)
{
    switch (s.task) {
    case Task::Optimization:
        return optimizationItem("--opt", s);
    case Task::OptimizationAndFrequencies:
        return optimizationItem("--ohess", s);
    case Task::Frequencies:
        return QStringLiteral("--hess ");
    case Task::Dynamics:
        return s.mdPreOptimization ? QStringLiteral("--omd ") : QStringLiteral("--md ");
    // A single point needs no task flag, so it falls through to the empty item.
    case Task::SinglePoint:
        break;
    }
    return {};
}

QString reportItem(const QString &jobName)
{
    return QStringLiteral("> ") + shellWord(jobName + QStringLiteral(".out"));
}

QString structureItem(const QString &structureFile)
{
    return structureFile.isEmpty() ? QString() : shellWord(structureFile) + QLatin1Char(' ');
}

} // namespace

QString buildFinalCommand(const SettingsSnapshot &s, bool withControlInput)
{
    QString command = QStringLiteral(" ") + methodItem(s);
    command += structureItem(s.selectedStructure);
    if (s.charge != 0)
        command += QStringLiteral("--chrg %1 ").arg(s.charge);
    if (s.unpairedElectrons != 0)
        command += QStringLiteral("--uhf %1 ").arg(s.unpairedElectrons);
    command += solventItem(s) + propertyItems(s);
    if (withControlInput)
        command += QStringLiteral("--input input.inp ");
    command += taskItem(s);
    // The report's file name is one shell word too, so "my job" writes "my job.out".
    command += reportItem(s.jobName);
    // The blank in front is needed because the report item ends without one;
    // retargetFinalCommand() looks for this exact " --parallel " after the report.
    if (!s.cpus.isEmpty())
        command += QStringLiteral(" --parallel ") + s.cpus;
    return command;
}

Result<RetargetedCommand> retargetFinalCommand(const QString &command,
                                               const SettingsSnapshot &settings,
                                               const QString &structureFile, const QString &jobName)
{
    // The settings must still hold the method, spin, structure and job name the command was
    // composed with, since the expected texts are rebuilt from them.
    const QString start = QStringLiteral(" ") + methodItem(settings);
    const QString oldStructure = structureItem(settings.selectedStructure);
    if (!command.startsWith(start) || !command.mid(start.size()).startsWith(oldStructure))
        return QStringLiteral("the final command does not begin with the method and the "
                              "selected structure; press \"Load settings\" first");
    const QString oldReport = reportItem(settings.jobName);
    // The last occurrence is taken, and only nothing or the CPU count may follow it, so ">
    // job.out.bak" is not mistaken for the report of "job". A missing report gives -1, which the
    // lower bound below refuses, as start holds at least one blank.
    const int report = command.lastIndexOf(oldReport);
    const QString afterReport = report < 0 ? QString() : command.mid(report + oldReport.size());
    if (report < start.size() + oldStructure.size() ||
        !(afterReport.isEmpty() || afterReport.startsWith(QLatin1String(" --parallel "))))
        return QStringLiteral("the final command does not write the report of the job name "
                              "given; press \"Load settings\" first");
    // If shellWord() leaves plain names unquoted, " --gfn 2 a.xyz --opt > a.out" has a start of 9
    // characters, a structure item of 6 and the report at 21, so the 6 characters "--opt " are
    // kept between the new structure and report.
    return RetargetedCommand{start + structureItem(structureFile) +
                             command.mid(start.size() + oldStructure.size(),
                                         report - start.size() - oldStructure.size()) +
                             reportItem(jobName) + afterReport};
}

Result<CommandWithInput> withControlInput(const QString &command)
{
    static const QRegularExpression inputItem(
        QStringLiteral("(?:^| )(?:--input|-I) +([^ ]+)(?: |$)"));
    static const QRegularExpression optimization(QStringLiteral("(?:^| )(--opt|--ohess)(?: |$)"));
    const QRegularExpressionMatch input = inputItem.match(command);
    if (input.hasMatch()) {
        // The name must match exactly, so "./input.inp" counts as another file. This test comes
        // before the task test, so a command already reading input.inp is returned even without an
        // optimization.
        if (input.captured(1) == QLatin1String("input.inp"))
            return CommandWithInput{command};
        return QStringLiteral("the final command reads another control input (%1), not the "
                              "\"Input file\" written as input.inp")
            .arg(input.captured(1));
    }
    const QRegularExpressionMatch task = optimization.match(command);
    if (!task.hasMatch())
        return QStringLiteral("the final command runs no optimization (--opt or --ohess) for "
                              "the constraints to act in");
    QString text = command;
    // Inserting at the captured flag, not at the start of the match, keeps the blank before it:
    // "a.xyz --opt" becomes "a.xyz --input input.inp --opt".
    text.insert(task.capturedStart(1), QStringLiteral("--input input.inp "));
    return CommandWithInput{text};
}

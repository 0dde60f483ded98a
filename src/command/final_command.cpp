#include "final_command.h"

#include "common/shell_word.h"
#include "settings/setting_rules.h"

namespace {

QString methodItem(const SettingsSnapshot &s)
{
    const QString spin = s.spinPolarization ? QStringLiteral("--spinpol --tblite ") : QString();
    if (s.method == QLatin1String("GFN1-xTB"))
        return QStringLiteral("--gfn 1 ") + spin;
    if (s.method == QLatin1String("GFN2-xTB"))
        return QStringLiteral("--gfn 2 ") + spin;
    if (s.method == QLatin1String("GFN0-xTB"))
        return QStringLiteral("--gfn 0 ");
    if (s.method == QLatin1String("GFN-FF"))
        return QStringLiteral("--gfnff ");
    return {};
}

// A flag with its value, left to xtb's own default when the field shows that default.
QString valueUnlessDefault(const char *flag, const QString &value, const char *defaultValue)
{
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
    const QString model = s.solventModel == QLatin1String("Generalized Born with SASA model (GBSA)")
                              ? QStringLiteral("--gbsa ")
                              : QStringLiteral("--alpb ");
    return model + shellWord(xtbSolventName(s.solvent)) + QLatin1Char(' ');
}

QString propertyItems(const SettingsSnapshot &s)
{
    return valueUnlessDefault("--acc", s.accuracy, "1") +
           valueUnlessDefault("--iterations", s.iterations, "250") +
           switchIf(s.gradients, "--grad") +
           valueUnlessDefault("--etemp", s.electronicTemperature, "300") +
           switchIf(s.ionizationPotential, "--vip") + switchIf(s.electronAffinity, "--vea") +
           switchIf(s.electrophilicity, "--vomega") + switchIf(s.fukuiIndexes, "--vfukui") +
           switchIf(s.espCharges, "--esp") + switchIf(s.dipoleMoments, "--dipole") +
           switchIf(s.molden, "--molden") + switchIf(s.mullikenPopulation, "--pop") +
           switchIf(s.shiftToCenterOfMass, "--cma") + switchIf(s.wibergBondOrder, "--wbo") +
           switchIf(s.localizedOrbitals, "--lmo") + switchIf(s.fodCalculation, "--fod");
}

QString optimizationItem(const char *flag, const SettingsSnapshot &s)
{
    QString item = QLatin1String(flag) + QLatin1Char(' ');
    if (s.optimizationLevel != QLatin1String("normal"))
        item += xtbOptimizationLevel(s.optimizationLevel) + QLatin1Char(' ');
    return item + valueUnlessDefault("--cycles", s.cycles, "200");
}

QString taskItem(const SettingsSnapshot &s)
{
    if (s.task == QLatin1String("Geometrical optimization"))
        return optimizationItem("--opt", s);
    if (s.task == QLatin1String("Optimization + Frequencies"))
        return optimizationItem("--ohess", s);
    if (s.task == QLatin1String("Frequency calculations"))
        return QStringLiteral("--hess ");
    if (isMdTask(s.task))
        return s.mdPreOptimization == QLatin1String("Yes") ? QStringLiteral("--omd ")
                                                           : QStringLiteral("--md ");
    return {};
}

} // namespace

QString xtbSolventName(const QString &solventItem)
{
    static const std::pair<const char *, const char *> renamed[] = {
        {"CH₂Cl₂", "CH2Cl2"}, {"CHCl₃", "CHCl3"}, {"CS₂", "CS2"}, {"Octanol (wet)", "woctanol"}};
    for (const auto &[item, name] : renamed)
        if (solventItem == QString::fromUtf8(item))
            return QString::fromLatin1(name);
    return solventItem;
}

QString xtbOptimizationLevel(const QString &levelItem)
{
    return levelItem == QLatin1String("extreeme") ? QStringLiteral("extreme") : levelItem;
}

QString buildFinalCommand(const SettingsSnapshot &s, bool withControlInput)
{
    QString command = QStringLiteral(" ") + methodItem(s);
    if (!s.selectedStructure.isEmpty())
        command += shellWord(s.selectedStructure) + QLatin1Char(' ');
    if (s.charge != QLatin1String("0"))
        command += QStringLiteral("--chrg ") + s.charge + QLatin1Char(' ');
    if (s.unpairedElectrons != QLatin1String("0"))
        command += QStringLiteral("--uhf ") + s.unpairedElectrons + QLatin1Char(' ');
    command += solventItem(s) + propertyItems(s);
    if (withControlInput)
        command += QStringLiteral("--input input.inp ");
    command += taskItem(s);
    // The report's file name is one shell word too, so "my job" writes "my job.out".
    command += QStringLiteral("> ") + shellWord(s.jobName + QStringLiteral(".out"));
    if (!s.cpus.isEmpty())
        command += QStringLiteral(" --parallel ") + s.cpus;
    return command;
}

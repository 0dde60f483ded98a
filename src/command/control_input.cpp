#include "control_input.h"

#include "settings/setting_rules.h"

namespace {

// Lines each end with a line feed; blanks at their ends are part of the text.
QString block(std::initializer_list<QString> lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QString optimizerBlock(const SettingsSnapshot &s)
{
    if (!isOptimizationTask(s.task))
        return {};
    if (s.optimizer == QLatin1String("L-ANCopt"))
        return block({"$opt", "    engine=lbfgs", "$end"});
    if (s.optimizer == QLatin1String("FIRE"))
        return block({"$opt", "    engine=inertial", "$end"});
    return {};
}

QString densityCubeBlock(const SettingsSnapshot &s)
{
    if (!s.densityCube)
        return {};
    return block({"$write", "    density=true", "$cube", "    step=" + s.cubeStep, "$end"});
}

QString espAndCosmoBlock(const SettingsSnapshot &s)
{
    return s.espAndCosmo ? block({"$write", "    esp=true", "    density=true", "$end"})
                         : QString();
}

// A box left checked under a task other than the two optimizations still gives its
// block: the user sees it in the editor and can delete it there.
QString fixBlock(const SettingsSnapshot &s)
{
    if (!s.fix)
        return {};
    if (s.fixKind == QLatin1String("atoms"))
        return block({"$fix", "    atoms: ", "$end"});
    if (s.fixKind == QLatin1String("elements"))
        return block({"$fix", "    elements: ", "$end"});
    return block({"$fix", "    atoms: ", "    elements: ", "$end"});
}

// "Fix" wins when both boxes are checked.
QString constrainBlock(const SettingsSnapshot &s)
{
    if (s.fix || !s.constrain)
        return {};
    if (s.constraintKind == QLatin1String("atoms & elements"))
        return block({"$constrain", "    atoms: ", "    elements: ", "$end"});
    return block({"$constrain", "    distance: ", "    angle: ", "    dihedral: ", "$end"});
}

QString spinPopulationBlock(const SettingsSnapshot &s)
{
    return s.spinPopulation ? block({"$write", "    spin population=true", "$end"}) : QString();
}

QString spinDensityBlock(const SettingsSnapshot &s)
{
    return s.spinDensityCube ? block({"$write", "    spin density=true", "$end"}) : QString();
}

QString shakeValue(const QString &shake)
{
    if (shake == QLatin1String("All bonds"))
        return QStringLiteral("2");
    if (shake == QLatin1String("Only X-H"))
        return QStringLiteral("1");
    return QStringLiteral("0");
}

QString mdBlock(const SettingsSnapshot &s)
{
    if (!isMdTask(s.task))
        return {};
    return block({"$md", "    temp=" + s.temperature, "    time=" + s.time, "    dump=" + s.dump,
                  "    step=" + s.step, "    velo=" + s.writeVelocities, "    nvt=" + s.nvt,
                  "    hmass=" + s.hydrogenMass, "    shake=" + shakeValue(s.shake),
                  "    sccacc=" + s.mdAccuracy, "    restart=" + s.restart, "$end"});
}

// The MD constraint lines differ from the optimization ones in their trailing blanks.
QString mdConstrainBlock(const SettingsSnapshot &s)
{
    if (!isMdTask(s.task) || !s.mdConstrain)
        return {};
    if (s.mdConstraintKind == QLatin1String("atoms"))
        return block({"$constrain", "    atoms: ", "$end"});
    if (s.mdConstraintKind == QLatin1String("elements"))
        return block({"$constrain", "    elements: ", "$end"});
    if (s.mdConstraintKind == QLatin1String("atoms & elements"))
        return block({"$constrain", "    atoms: ", "    elements:", "$end"});
    return block({"$constrain", "    distance: ", "    angle:", "    dihedral: ", "$end"});
}

QString confineBlock(const SettingsSnapshot &s)
{
    if (!isMdTask(s.task) || !s.confine)
        return {};
    if (s.confinementShape == QLatin1String("sphere"))
        return block({"$wall", "    potential=logfermi ", "    sphere: auto, all", "$end"});
    if (s.confinementShape == QLatin1String("ellipsoid"))
        return block({"$wall", "    potential=logfermi ", "    ellipsoid: x1,x2,x3, all", "$end"});
    return {};
}

} // namespace

QString composeControlInput(const SettingsSnapshot &settings)
{
    return optimizerBlock(settings) + densityCubeBlock(settings) + espAndCosmoBlock(settings) +
           fixBlock(settings) + constrainBlock(settings) + spinPopulationBlock(settings) +
           spinDensityBlock(settings) + mdBlock(settings) + mdConstrainBlock(settings) +
           confineBlock(settings);
}

/*
 * Turns a settings snapshot into text by giving each block its own function and joining the
 * results. Each function tests its own options and returns an empty string when its block isn't
 * wanted, so the join needs neither conditions nor separators. The functions share no state and
 * only read the snapshot, and field texts go into the lines as they stand.
 */
#include "control_input.h"

#include "settings/setting_rules.h"

namespace {

// Lines each end with a line feed; blanks at their ends are part of the text.
QString block(std::initializer_list<QString> lines)
{
    // The last line gets its line feed too, which lets blocks be joined directly: "$opt" and
    // "$end" become "$opt\n$end\n", and the next block starts on a fresh line.
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QString optimizerBlock(const SettingsSnapshot &s)
{
    // The snapshot holds an optimizer whatever the task is, so the task has to be tested before
    // the choice counts.
    if (!isOptimizationTask(s.task))
        return {};
    switch (s.optimizer) {
    case Optimizer::LAncopt:
        return block({"$opt", "    engine=lbfgs", "$end"});
    case Optimizer::Fire:
        return block({"$opt", "    engine=inertial", "$end"});
    // This choice needs no block and ends with the same empty result as a task without
    // optimization.
    case Optimizer::Ancopt:
        break;
    }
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
    // Independent of the density cube option: with both on, the text holds two $write blocks, each
    // with its own density line.
    return s.espAndCosmo ? block({"$write", "    esp=true", "    density=true", "$end"})
                         : QString();
}

// A box left checked under a task other than the two optimizations still gives its
// block: the user sees it in the editor and can delete it there.
QString fixBlock(const SettingsSnapshot &s)
{
    if (!s.fix)
        return {};
    switch (s.fixKind) {
    case FixKind::Atoms:
        return block({"$fix", "    atoms: ", "$end"});
    case FixKind::Elements:
        return block({"$fix", "    elements: ", "$end"});
    // Leaves the switch for the shared return below, which writes both lines. The text after each
    // colon stays blank, as no atom or element list is in the snapshot.
    case FixKind::AtomsAndElements:
        break;
    }
    return block({"$fix", "    atoms: ", "    elements: ", "$end"});
}

// "Fix" wins when both boxes are checked.
QString constrainBlock(const SettingsSnapshot &s)
{
    if (s.fix || !s.constrain)
        return {};
    // Every other constraint kind gets the three internal coordinate lines below.
    if (s.constraintKind == ConstraintKind::AtomsAndElements)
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

QString trueOrFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString mdBlock(const SettingsSnapshot &s)
{
    if (!isMdTask(s.task))
        return {};
    // Numbers typed in fields are copied as text, while the flags become the words true or false
    // and the shake mode is converted from an integer, so mode 2 gives "shake=2".
    return block({"$md", "    temp=" + s.temperature, "    time=" + s.time, "    dump=" + s.dump,
                  "    step=" + s.step, "    velo=" + trueOrFalse(s.writeVelocities),
                  "    nvt=" + trueOrFalse(s.nvt), "    hmass=" + s.hydrogenMass,
                  "    shake=" + QString::number(s.shake), "    sccacc=" + s.mdAccuracy,
                  "    restart=" + trueOrFalse(s.restart), "$end"});
}

// The MD constraint lines differ from the optimization ones in their trailing blanks.
QString mdConstrainBlock(const SettingsSnapshot &s)
{
    // Both the task and the box must agree here, unlike in the fix and constrain blocks, which
    // don't look at the task.
    if (!isMdTask(s.task) || !s.mdConstrain)
        return {};
    switch (s.mdConstraintKind) {
    case MdConstraintKind::Atoms:
        return block({"$constrain", "    atoms: ", "$end"});
    case MdConstraintKind::Elements:
        return block({"$constrain", "    elements: ", "$end"});
    case MdConstraintKind::AtomsAndElements:
        return block({"$constrain", "    atoms: ", "    elements:", "$end"});
    case MdConstraintKind::InternalCoordinates:
        break;
    }
    return block({"$constrain", "    distance: ", "    angle:", "    dihedral: ", "$end"});
}

QString confineBlock(const SettingsSnapshot &s)
{
    if (!isMdTask(s.task) || !s.confine)
        return {};
    if (s.confinementShape == ConfinementShape::Sphere)
        return block({"$wall", "    potential=logfermi ", "    sphere: auto, all", "$end"});
    return block({"$wall", "    potential=logfermi ", "    ellipsoid: x1,x2,x3, all", "$end"});
}

} // namespace

QString composeControlInput(const SettingsSnapshot &settings)
{
    // The order of the operands is the order of the blocks in the text. If all ten are empty, so
    // is the result.
    return optimizerBlock(settings) + densityCubeBlock(settings) + espAndCosmoBlock(settings) +
           fixBlock(settings) + constrainBlock(settings) + spinPopulationBlock(settings) +
           spinDensityBlock(settings) + mdBlock(settings) + mdConstrainBlock(settings) +
           confineBlock(settings);
}

// Fuzz target for the two builders, composeControlInput() and buildFinalCommand(),
// over settings decoded from the fuzz bytes. Selectors mostly take one of their own
// items and sometimes any text; fields take any text. The method is always one of
// its four items, as the window offers nothing else. Every property the window
// relies on is checked; a violation traps.

#include "command/control_input.h"
#include "command/final_command.h"
#include "command/settings_snapshot.h"
#include "common/shell_word.h"
#include "settings/setting_items.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

namespace {

QString anyText(FuzzedDataProvider &fdp)
{
    const std::string bytes = fdp.ConsumeRandomLengthString(64);
    return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
}

// One of the items, or (the index one past the last) any text.
QString selectorText(FuzzedDataProvider &fdp, const QStringList &itemTexts)
{
    const int index = fdp.ConsumeIntegralInRange<int>(0, itemTexts.size());
    return index < itemTexts.size() ? itemTexts.at(index) : anyText(fdp);
}

// A field that mostly shows its default, so that the "left to xtb" branches are hit.
QString fieldText(FuzzedDataProvider &fdp, const QString &defaultText)
{
    return fdp.ConsumeBool() ? defaultText : anyText(fdp);
}

SettingsSnapshot decode(FuzzedDataProvider &fdp)
{
    SettingsSnapshot s;
    const QStringList unpaired{"0", "1", "2", "3", "4", "5", "6", "7", "8"};
    s.task = selectorText(fdp, items::tasks);
    s.method = items::methods.at(fdp.ConsumeIntegralInRange<int>(0, items::methods.size() - 1));
    s.spinPolarization = fdp.ConsumeBool();
    s.charge = selectorText(fdp, items::charges);
    s.unpairedElectrons = selectorText(fdp, unpaired);
    s.useSolvent = fdp.ConsumeBool();
    s.solventModel = selectorText(fdp, items::solventModels);
    s.solvent = selectorText(fdp, items::solvents);
    s.cpus = fdp.ConsumeBool() ? QString() : anyText(fdp);

    s.gradients = fdp.ConsumeBool();
    s.accuracy = fieldText(fdp, s.accuracy);
    s.iterations = fieldText(fdp, s.iterations);
    s.electronicTemperature = fieldText(fdp, s.electronicTemperature);
    s.densityCube = fdp.ConsumeBool();
    s.cubeStep = fieldText(fdp, s.cubeStep);
    s.molden = fdp.ConsumeBool();
    s.espAndCosmo = fdp.ConsumeBool();
    s.spinDensityCube = fdp.ConsumeBool();

    s.optimizer = selectorText(fdp, items::optimizers);
    s.optimizationLevel = selectorText(fdp, items::optimizationLevels);
    s.cycles = fieldText(fdp, s.cycles);
    s.fix = fdp.ConsumeBool();
    s.fixKind = selectorText(fdp, items::fixKinds);
    s.constrain = fdp.ConsumeBool();
    s.constraintKind = selectorText(fdp, items::optimizationConstraintKinds);

    s.ionizationPotential = fdp.ConsumeBool();
    s.electronAffinity = fdp.ConsumeBool();
    s.electrophilicity = fdp.ConsumeBool();
    s.fukuiIndexes = fdp.ConsumeBool();
    s.espCharges = fdp.ConsumeBool();
    s.dipoleMoments = fdp.ConsumeBool();
    s.mullikenPopulation = fdp.ConsumeBool();
    s.shiftToCenterOfMass = fdp.ConsumeBool();
    s.wibergBondOrder = fdp.ConsumeBool();
    s.localizedOrbitals = fdp.ConsumeBool();
    s.fodCalculation = fdp.ConsumeBool();
    s.spinPopulation = fdp.ConsumeBool();

    s.mdPreOptimization = selectorText(fdp, items::yesNo);
    s.temperature = fieldText(fdp, s.temperature);
    s.restart = selectorText(fdp, items::trueFalse);
    s.time = fieldText(fdp, s.time);
    s.hydrogenMass = fieldText(fdp, s.hydrogenMass);
    s.dump = fieldText(fdp, s.dump);
    s.mdAccuracy = fieldText(fdp, s.mdAccuracy);
    s.step = fieldText(fdp, s.step);
    s.shake = selectorText(fdp, items::shakeModes);
    s.nvt = selectorText(fdp, items::trueFalse);
    s.writeVelocities = selectorText(fdp, items::trueFalse);
    s.mdConstrain = fdp.ConsumeBool();
    s.mdConstraintKind = selectorText(fdp, items::mdConstraintKinds);
    s.confine = fdp.ConsumeBool();
    s.confinementShape = selectorText(fdp, items::confinementShapes);

    s.selectedStructure = fdp.ConsumeBool() ? QString() : anyText(fdp);
    s.jobName = fieldText(fdp, s.jobName);
    return s;
}

QVector<const QString *> texts(const SettingsSnapshot &s)
{
    return {&s.task, &s.method, &s.charge, &s.unpairedElectrons, &s.solventModel, &s.solvent,
            &s.cpus, &s.accuracy, &s.iterations, &s.electronicTemperature, &s.cubeStep,
            &s.optimizer, &s.optimizationLevel, &s.cycles, &s.fixKind, &s.constraintKind,
            &s.mdPreOptimization, &s.temperature, &s.restart, &s.time, &s.hydrogenMass,
            &s.dump, &s.mdAccuracy, &s.step, &s.shake, &s.nvt, &s.writeVelocities,
            &s.mdConstraintKind, &s.confinementShape, &s.selectedStructure, &s.jobName};
}

bool anyTextContains(const SettingsSnapshot &s, QChar c)
{
    for (const QString *text : texts(s))
        if (text->contains(c))
            return true;
    return false;
}

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkControlInput(const QString &input, bool lineBreaksInTexts)
{
    if (input.isEmpty())
        return;
    check(input.endsWith(QLatin1String("$end\n")));
    if (lineBreaksInTexts)
        return;
    // Blocks follow each other without anything in between: the first line and
    // every line after a "$end" line open a block.
    const QStringList lines = input.split(QLatin1Char('\n'));
    check(lines.last().isEmpty());
    bool blockOpens = true;
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (blockOpens)
            check(line.startsWith(QLatin1Char('$')) && line != QLatin1String("$end"));
        blockOpens = line == QLatin1String("$end");
        // Inside a block only the keyword lines begin with "$".
        if (!line.startsWith(QLatin1Char('$')))
            check(line.startsWith(QLatin1String("    ")));
    }
    check(lines.at(lines.size() - 2) == QLatin1String("$end"));
}

void checkCommand(const SettingsSnapshot &s, const QString &command, bool withControlInput,
                  bool lineBreaksInTexts)
{
    check(command.startsWith(QLatin1String(" --g")));
    if (!s.selectedStructure.isEmpty())
        check(command.contains(QLatin1Char(' ') + shellWord(s.selectedStructure) +
                               QLatin1Char(' ')));
    check(command.contains(QLatin1String("> ") +
                           shellWord(s.jobName + QStringLiteral(".out"))));
    if (s.cpus.isEmpty())
        check(command.endsWith(QLatin1String("> ") +
                               shellWord(s.jobName + QStringLiteral(".out"))));
    else
        check(command.endsWith(QStringLiteral(" --parallel ") + s.cpus));
    if (withControlInput)
        check(command.contains(QLatin1String(" --input input.inp ")));
    if (!lineBreaksInTexts)
        check(!command.contains(QLatin1Char('\n')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const SettingsSnapshot s = decode(fdp);

    const QString control = composeControlInput(s);
    const bool withControlInput = !control.isEmpty();
    const QString command = buildFinalCommand(s, withControlInput);

    const bool lineBreaksInTexts = anyTextContains(s, QLatin1Char('\n'));
    checkControlInput(control, lineBreaksInTexts);
    checkCommand(s, command, withControlInput, lineBreaksInTexts);
    // The builders add no carriage return of their own.
    if (!anyTextContains(s, QLatin1Char('\r'))) {
        check(!control.contains(QLatin1Char('\r')));
        check(!command.contains(QLatin1Char('\r')));
    }
    // Both are pure functions of the settings.
    check(composeControlInput(s) == control);
    check(buildFinalCommand(s, withControlInput) == command);
    return 0;
}

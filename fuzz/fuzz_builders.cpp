// Fuzz target for the two builders, composeControlInput() and buildFinalCommand(),
// over settings decoded from the fuzz bytes. Selectors take the value of one of their
// items; fields take any text. Every property the window relies on is checked; a
// violation traps.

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

// Turns one fuzz input into a SettingsSnapshot, builds the control input and then the final
// command from it, and traps when a result breaks a rule. The order matters: whether the control
// input came out empty decides the flag passed to buildFinalCommand(). The texts of the same
// snapshot are also searched for line breaks and carriage returns, since a builder may carry these
// over into its result; the checks they would upset are then skipped.
QString anyText(FuzzedDataProvider &fdp)
{
    // Takes at most 64 bytes, possibly none. Passing the size keeps what follows a zero byte, and
    // fromUtf8() replaces malformed sequences instead of failing.
    const std::string bytes = fdp.ConsumeRandomLengthString(64);
    return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
}

// The value of one of the items.
template <typename Value, size_t count>
Value selectorValue(FuzzedDataProvider &fdp, const Choices<Value, count> &choices)
{
    // Both ends of the range are included, hence the - 1: three items give index 0, 1 or 2. The
    // list must not be empty, as the range 0 to -1 makes the provider abort.
    return choices.valueAt(fdp.ConsumeIntegralInRange<int>(0, choices.size() - 1));
}

template <size_t count>
QString selectorName(FuzzedDataProvider &fdp, const Choices<std::string_view, count> &choices)
{
    return fromView(selectorValue(fdp, choices));
}

// A field that mostly shows its default, so that the "left to xtb" branches are hit.
QString fieldText(FuzzedDataProvider &fdp, const QString &defaultText)
{
    return fdp.ConsumeBool() ? defaultText : anyText(fdp);
}

// The order of the draws decides which bytes reach which setting, so adding or moving one changes
// what saved inputs decode to. When the bytes run out, the draws still succeed: selectors give
// their first item, flags false and drawn texts are empty.
SettingsSnapshot decode(FuzzedDataProvider &fdp)
{
    // Holds the defaults at first. Each fieldText() call below reads its default from the very
    // member it then overwrites.
    SettingsSnapshot s;
    s.task = selectorValue(fdp, choices::tasks);
    s.method = selectorValue(fdp, choices::methods);
    s.spinPolarization = fdp.ConsumeBool();
    s.charge = selectorValue(fdp, choices::charges);
    s.unpairedElectrons = fdp.ConsumeIntegralInRange<int>(0, 8);
    s.useSolvent = fdp.ConsumeBool();
    s.solventModel = selectorValue(fdp, choices::solventModels);
    s.solvent = selectorName(fdp, choices::solvents);
    // Empty is offered outright because checkCommand() expects a different command ending for it.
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

    s.optimizer = selectorValue(fdp, choices::optimizers);
    s.optimizationLevel = selectorName(fdp, choices::optimizationLevels);
    s.cycles = fieldText(fdp, s.cycles);
    s.fix = fdp.ConsumeBool();
    s.fixKind = selectorValue(fdp, choices::fixKinds);
    s.constrain = fdp.ConsumeBool();
    s.constraintKind = selectorValue(fdp, choices::constraintKinds);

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

    s.mdPreOptimization = selectorValue(fdp, choices::mdPreOptimization);
    s.temperature = fieldText(fdp, s.temperature);
    s.restart = selectorValue(fdp, choices::restart);
    s.time = fieldText(fdp, s.time);
    s.hydrogenMass = fieldText(fdp, s.hydrogenMass);
    s.dump = fieldText(fdp, s.dump);
    s.mdAccuracy = fieldText(fdp, s.mdAccuracy);
    s.step = fieldText(fdp, s.step);
    s.shake = selectorValue(fdp, choices::shakeModes);
    s.nvt = selectorValue(fdp, choices::nvt);
    s.writeVelocities = selectorValue(fdp, choices::writeVelocities);
    s.mdConstrain = fdp.ConsumeBool();
    s.mdConstraintKind = selectorValue(fdp, choices::mdConstraintKinds);
    s.confine = fdp.ConsumeBool();
    s.confinementShape = selectorValue(fdp, choices::confinementShapes);

    s.selectedStructure = fdp.ConsumeBool() ? QString() : anyText(fdp);
    s.jobName = fieldText(fdp, s.jobName);
    return s;
}

// Points into the snapshot, which must outlive the result. A text setting left out here would hide
// its line breaks from anyTextContains(), and a correct result could then trap.
QVector<const QString *> texts(const SettingsSnapshot &s)
{
    return {&s.solvent,
            &s.cpus,
            &s.accuracy,
            &s.iterations,
            &s.electronicTemperature,
            &s.cubeStep,
            &s.optimizationLevel,
            &s.cycles,
            &s.temperature,
            &s.time,
            &s.hydrogenMass,
            &s.dump,
            &s.mdAccuracy,
            &s.step,
            &s.selectedStructure,
            &s.jobName};
}

// Looks at texts of switched-off settings too, so a line break relaxes the checks even where no
// builder uses that text.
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
    // Empty is a valid result: the command is then built without the control input flag.
    if (input.isEmpty())
        return;
    check(input.endsWith(QLatin1String("$end\n")));
    if (lineBreaksInTexts)
        return;
    // Blocks follow each other without anything in between: the first line and
    // every line after a "$end" line open a block.
    const QStringList lines = input.split(QLatin1Char('\n'));
    // The closing line break leaves an empty last piece: "$a\n    b\n$end\n" splits into four
    // pieces, the fourth empty. The loop below stops before it.
    check(lines.last().isEmpty());
    bool blockOpens = true;
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (blockOpens)
            check(line.startsWith(QLatin1Char('$')) && line != QLatin1String("$end"));
        // Set after the test above, so it applies to the next line. A second "$end" directly after
        // the first therefore traps, as a block had to open there.
        blockOpens = line == QLatin1String("$end");
        // Inside a block only the keyword lines begin with "$".
        if (!line.startsWith(QLatin1Char('$')))
            check(line.startsWith(QLatin1String("    ")));
    }
    // Stricter than the endsWith() test at the top, which a last line such as "    b$end" would
    // also pass. That test also guarantees at least two pieces here.
    check(lines.at(lines.size() - 2) == QLatin1String("$end"));
}

// The expected words are made with shellWord() itself, so this tests where they stand in the
// command, not how they are quoted.
void checkCommand(const SettingsSnapshot &s, const QString &command, bool withControlInput,
                  bool lineBreaksInTexts)
{
    check(command.startsWith(QLatin1String(" --g")));
    if (!s.selectedStructure.isEmpty())
        check(
            command.contains(QLatin1Char(' ') + shellWord(s.selectedStructure) + QLatin1Char(' ')));
    // The suffix is added before quoting, so name and suffix form one shell word.
    check(command.contains(QLatin1String("> ") + shellWord(s.jobName + QStringLiteral(".out"))));
    // Without a cpus text the redirection closes the command. Otherwise the option follows it, so
    // "4" must give the ending " --parallel 4".
    if (s.cpus.isEmpty())
        check(
            command.endsWith(QLatin1String("> ") + shellWord(s.jobName + QStringLiteral(".out"))));
    else
        check(command.endsWith(QStringLiteral(" --parallel ") + s.cpus));
    if (withControlInput)
        check(command.contains(QLatin1String(" --input input.inp ")));
    // An unquoted line break would end the command early in a shell.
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
    // The flag must be the same as in the first call, or the two commands could rightly differ.
    check(buildFinalCommand(s, withControlInput) == command);
    return 0;
}

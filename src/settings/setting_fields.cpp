/*
 * Describes each setting once, as a row that ties a stored key and a control's object name to a
 * member of the snapshot. Small builders, one for each kind of setting, make the rows: they wrap
 * the member in functions that read it as text and set it from text, in the form the control shows
 * and in the form that is stored. A setter answers false for text it does not know and then leaves
 * the snapshot as it was. settingFields() holds the table, settingField() searches it by key, and
 * loadBackProblem() judges the content of text fields, whose setters take anything.
 */
#include "setting_fields.h"

namespace {

using Snapshot = SettingsSnapshot;

// Sets the member to what the lookup finds for a name; false where it finds nothing.
template <typename Member, typename Lookup, typename Convert>
std::function<bool(Snapshot &, const QString &)> setterBy(Member Snapshot::*member, Lookup lookup,
                                                          Convert convert)
{
    // The captures are copies, because the returned function lives on in the table long after the
    // builder's arguments are gone.
    return [=](Snapshot &s, const QString &name) {
        const auto value = lookup(name);
        if (value)
            s.*member = convert(*value);
        return value.has_value();
    };
}

// The first pair of functions works with the item's text as shown, the second with its key. Text
// can thus be reworded without making stored settings unreadable, while a changed key would.
template <typename Value, size_t count>
SettingField selector(const char *key, const char *objectName, Value Snapshot::*member,
                      const Choices<Value, count> &choices)
{
    // The lookup already yields the member's own type, so there is nothing to convert.
    const auto same = [](const Value &value) { return value; };
    return {key,
            objectName,
            SettingField::Selector,
            [=](const Snapshot &s) { return choices.text(choices.indexOf(s.*member)); },
            setterBy(
                member, [=](const QString &text) { return choices.valueOf(text); }, same),
            [=](const Snapshot &s) { return choices.key(choices.indexOf(s.*member)); },
            setterBy(
                member, [=](const QString &name) { return choices.valueOfKey(name); }, same)};
}

// A selector whose value is a name xtb knows, kept in the snapshot as text.
template <size_t count>
SettingField namedSelector(const char *key, const char *objectName, QString Snapshot::*member,
                           const Choices<std::string_view, count> &choices)
{
    // The snapshot holds the name as a string, so the item is found by comparing strings. A name
    // that is not in the list gives -1, and both readers then return an empty string instead of
    // using it as an index.
    const auto index = [=](const Snapshot &s) {
        for (int i = 0; i < choices.size(); ++i)
            if (fromView(choices.valueAt(i)) == s.*member)
                return i;
        return -1;
    };
    return {key,
            objectName,
            SettingField::Selector,
            [=](const Snapshot &s) {
                const int i = index(s);
                return i < 0 ? QString() : choices.text(i);
            },
            setterBy(
                member, [=](const QString &text) { return choices.valueOf(text); }, fromView),
            [=](const Snapshot &s) {
                const int i = index(s);
                return i < 0 ? QString() : choices.key(i);
            },
            setterBy(
                member, [=](const QString &name) { return choices.valueOfKey(name); }, fromView)};
}

// A setting whose stored name is the text its control shows.
SettingField shownAsStored(const char *key, const char *objectName, SettingField::Control control,
                           const std::function<QString(const Snapshot &)> &shown,
                           const std::function<bool(Snapshot &, const QString &)> &setFromShown)
{
    // The same pair of functions serves twice, for the shown form and for the stored one.
    return {key, objectName, control, shown, setFromShown, shown, setFromShown};
}

// The unpaired electrons: a structure click refills the selector with other counts.
SettingField countSelector(const char *key, const char *objectName, int Snapshot::*member)
{
    // The count is kept as a number and not looked up in a list, so one that the selector does not
    // offer at the moment can still be stored and set. "2" is taken; "-1", "two" and an empty text
    // are refused.
    return shownAsStored(
        key, objectName, SettingField::Selector,
        [=](const Snapshot &s) { return QString::number(s.*member); },
        [=](Snapshot &s, const QString &text) {
            bool isNumber = false;
            const int count = text.toInt(&isNumber);
            if (isNumber && count >= 0)
                s.*member = count;
            return isNumber && count >= 0;
        });
}

// Any text is accepted, even an empty one; whether it suits its field is for loadBackProblem() to
// say.
SettingField text(const char *key, const char *objectName, QString Snapshot::*member)
{
    return shownAsStored(
        key, objectName, SettingField::TextField, [=](const Snapshot &s) { return s.*member; },
        [=](Snapshot &s, const QString &value) {
            s.*member = value;
            return true;
        });
}

SettingField check(const char *key, const char *objectName, bool Snapshot::*member)
{
    return shownAsStored(
        key, objectName, SettingField::CheckBox,
        [=](const Snapshot &s) {
            return s.*member ? QStringLiteral("true") : QStringLiteral("false");
        },
        [=](Snapshot &s, const QString &value) {
            // Only these two exact words are known: "True" or "1" leaves the member alone and
            // returns false.
            const bool known = value == QLatin1String("true") || value == QLatin1String("false");
            if (known)
                s.*member = value == QLatin1String("true");
            return known;
        });
}

// Compares two C strings at compile time. Neither may be null. For "fix" and "fixed" the loop
// stops at the end of the first, where a zero meets an "e", so they differ.
constexpr bool sameKey(const char *a, const char *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Each item of a selector over an enum has a key, and no two of them the same: a
// stored setting reads back as the value it was.
template <typename Value, size_t count> constexpr bool keyedApart(const Choices<Value, count> &c)
{
    for (size_t i = 0; i < count; ++i) {
        // The test for null has to come before the look at the first character.
        if (!c.items[i].key || !*c.items[i].key)
            return false;
        // Comparing with the earlier items alone is enough to meet each pair once: item 2 is held
        // against 0 and 1.
        for (size_t j = 0; j < i; ++j)
            if (sameKey(c.items[i].key, c.items[j].key))
                return false;
    }
    return true;
}

// A missing or doubled key in these lists stops the build. A new list is covered only once it is
// added here.
static_assert(keyedApart(choices::tasks) && keyedApart(choices::methods) &&
              keyedApart(choices::solventModels) && keyedApart(choices::optimizers) &&
              keyedApart(choices::fixKinds) && keyedApart(choices::constraintKinds) &&
              keyedApart(choices::mdConstraintKinds) && keyedApart(choices::confinementShapes));

} // namespace

const std::vector<SettingField> &settingFields()
{
    using namespace choices;
    // Built on the first call and kept, unchanged, until the program ends, so pointers and
    // references into it stay valid. The first string of a row is the key that settingField()
    // looks for; the second must match the control's object name.
    static const std::vector<SettingField> fields{
        selector("task", "comboBox", &Snapshot::task, tasks),
        selector("method", "comboBox_2", &Snapshot::method, methods),
        check("spinpol", "checkBox_10", &Snapshot::spinPolarization),
        selector("charge", "comboBox_5", &Snapshot::charge, charges),
        countSelector("uhf", "comboBox_6", &Snapshot::unpairedElectrons),
        check("solvent?", "checkBox", &Snapshot::useSolvent),
        selector("model", "comboBox_12", &Snapshot::solventModel, solventModels),
        namedSelector("solvent", "comboBox_11", &Snapshot::solvent, solvents),
        text("cpus", "lineEdit_6", &Snapshot::cpus),
        check("grad", "checkBox_8", &Snapshot::gradients),
        text("acc", "lineEdit_7", &Snapshot::accuracy),
        text("iterations", "lineEdit_11", &Snapshot::iterations),
        text("etemp", "lineEdit_12", &Snapshot::electronicTemperature),
        check("cube", "checkBox_20", &Snapshot::densityCube),
        text("cubestep", "lineEdit_14", &Snapshot::cubeStep),
        check("molden", "checkBox_18", &Snapshot::molden),
        check("espcosmo", "checkBox_19", &Snapshot::espAndCosmo),
        check("spindensity", "checkBox_28", &Snapshot::spinDensityCube),
        selector("engine", "comboBox_10", &Snapshot::optimizer, optimizers),
        namedSelector("level", "comboBox_9", &Snapshot::optimizationLevel, optimizationLevels),
        text("cycles", "lineEdit_4", &Snapshot::cycles),
        check("fix", "checkBox_7", &Snapshot::fix),
        selector("fixkind", "comboBox_15", &Snapshot::fixKind, fixKinds),
        check("constrain", "checkBox_9", &Snapshot::constrain),
        selector("constrainkind", "comboBox_18", &Snapshot::constraintKind, constraintKinds),
        check("vip", "checkBox_15", &Snapshot::ionizationPotential),
        check("vea", "checkBox_16", &Snapshot::electronAffinity),
        check("vomega", "checkBox_13", &Snapshot::electrophilicity),
        check("vfukui", "checkBox_17", &Snapshot::fukuiIndexes),
        check("esp", "checkBox_14", &Snapshot::espCharges),
        check("dipole", "checkBox_21", &Snapshot::dipoleMoments),
        check("pop", "checkBox_22", &Snapshot::mullikenPopulation),
        check("cma", "checkBox_23", &Snapshot::shiftToCenterOfMass),
        check("wbo", "checkBox_24", &Snapshot::wibergBondOrder),
        check("lmo", "checkBox_25", &Snapshot::localizedOrbitals),
        check("fod", "checkBox_26", &Snapshot::fodCalculation),
        check("spinpop", "checkBox_27", &Snapshot::spinPopulation),
        selector("preopt", "comboBox_8", &Snapshot::mdPreOptimization, mdPreOptimization),
        text("temp", "lineEdit_8", &Snapshot::temperature),
        selector("restart", "comboBox_4", &Snapshot::restart, restart),
        text("time", "lineEdit_9", &Snapshot::time),
        text("hmass", "lineEdit_5", &Snapshot::hydrogenMass),
        text("dump", "lineEdit_3", &Snapshot::dump),
        text("sccacc", "lineEdit_10", &Snapshot::mdAccuracy),
        text("step", "lineEdit_13", &Snapshot::step),
        selector("shake", "comboBox_16", &Snapshot::shake, shakeModes),
        selector("nvt", "comboBox_3", &Snapshot::nvt, nvt),
        selector("velo", "comboBox_7", &Snapshot::writeVelocities, writeVelocities),
        check("mdconstrain", "checkBox_5", &Snapshot::mdConstrain),
        selector("mdconstrainkind", "comboBox_13", &Snapshot::mdConstraintKind, mdConstraintKinds),
        check("confine", "checkBox_6", &Snapshot::confine),
        selector("shape", "comboBox_14", &Snapshot::confinementShape, confinementShapes),
        text("structure", "lineEdit_15", &Snapshot::selectedStructure),
        text("job", "lineEdit", &Snapshot::jobName),
    };
    return fields;
}

// The comparison is exact and case-sensitive; an unknown key gives null, which the caller has to
// check.
const SettingField *settingField(const QString &key)
{
    for (const SettingField &field : settingFields())
        if (key == QLatin1String(field.key))
            return &field;
    return nullptr;
}

// Returns the reason why a text cannot be loaded back, or nothing when it can. The checks go from
// general to particular: control characters are refused for every text field, then the structure
// and the job's name leave with their own rules, and what remains is treated as a number.
std::optional<QString> loadBackProblem(const SettingField &field, const QString &text)
{
    // Selectors and check boxes need no check here, since their setters refuse names they do not
    // know.
    if (field.control != SettingField::TextField)
        return std::nullopt;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return QStringLiteral("it holds a line break or a control character");
    const QLatin1String key(field.key);
    if (key == QLatin1String("structure"))
        return std::nullopt;
    if (key == QLatin1String("job")) {
        // "a/b", "." and ".." are refused, while a dot inside a name, as in "run.1", is fine.
        if (text.contains(QLatin1Char('/')) || text == QLatin1String(".") ||
            text == QLatin1String(".."))
            return QStringLiteral("a job's name may not name another folder");
        return std::nullopt;
    }
    // Numbers as xtb reads them: "4", "298.15", "1.0e-3", "2,3".
    for (const QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && !QStringLiteral(".,+-eE").contains(c))
            return QStringLiteral("it is not a plain number");
    // Only a leading "-" is refused; the one inside "1.0e-3" is part of the number.
    if (text.startsWith(QLatin1Char('-')))
        return QStringLiteral("it begins with \"-\", which a command reads as an option");
    return std::nullopt;
}

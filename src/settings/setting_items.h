// The settings in one table: every selector's items, as the window shows them, as the
// value each stands for and by the key that value is stored under, and every default.
// The window fills its selectors and fields from here and selects the defaults, the
// snapshot maps the current item to its value here, the builders leave a flag out
// where a value is its default, and the job history stores each value by its key.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

enum class Task { SinglePoint, Optimization, Frequencies, OptimizationAndFrequencies, Dynamics };
enum class Method { Gfn1, Gfn2, Gfn0, GfnFf };
enum class SolventModel { Alpb, Gbsa };
enum class Optimizer { Ancopt, LAncopt, Fire };
enum class FixKind { Atoms, Elements, AtomsAndElements };
enum class ConstraintKind { AtomsAndElements, InternalCoordinates };
enum class MdConstraintKind { Atoms, Elements, AtomsAndElements, InternalCoordinates };
enum class ConfinementShape { Sphere, Ellipsoid };

inline QString fromView(std::string_view text)
{
    return QString::fromLatin1(text.data(), int(text.size()));
}

// One item of a selector: its text (UTF-8), the value it stands for, and the key that
// names the value in stored settings. Only values of the enums need a key: a number,
// a flag or a name xtb knows is stored as itself.
template <typename Value> struct Item
{
    const char *text;
    Value value;
    const char *key = nullptr;
};

// A selector's items in their order, and which of them the window starts on.
template <typename Value, size_t count> struct Choices
{
    std::array<Item<Value>, count> items;
    int defaultIndex = 0;

    int size() const { return int(count); }
    QString text(int index) const { return QString::fromUtf8(items[size_t(index)].text); }
    QStringList texts() const
    {
        QStringList all;
        for (int i = 0; i < size(); ++i)
            all << text(i);
        return all;
    }
    Value defaultValue() const { return items[size_t(defaultIndex)].value; }
    // The value of the item at the index; the default where the index names none (a
    // selector without a current item).
    Value valueAt(int index) const
    {
        return index >= 0 && index < size() ? items[size_t(index)].value : defaultValue();
    }
    // The value of the item with exactly this text.
    std::optional<Value> valueOf(const QString &itemText) const
    {
        for (int i = 0; i < size(); ++i)
            if (text(i) == itemText)
                return items[size_t(i)].value;
        return std::nullopt;
    }
    // The name of the item's value in stored settings: its key, the number, "true" or
    // "false", or xtb's name.
    QString key(int index) const
    {
        const Value &value = items[size_t(index)].value;
        if constexpr (std::is_enum_v<Value>)
            return QString::fromLatin1(items[size_t(index)].key);
        else if constexpr (std::is_same_v<Value, bool>)
            return value ? QStringLiteral("true") : QStringLiteral("false");
        else if constexpr (std::is_same_v<Value, int>)
            return QString::number(value);
        else
            return fromView(value);
    }
    // The value named by exactly this key.
    std::optional<Value> valueOfKey(const QString &valueKey) const
    {
        for (int i = 0; i < size(); ++i)
            if (key(i) == valueKey)
                return items[size_t(i)].value;
        return std::nullopt;
    }
    // The index of the first item standing for the value; -1 where none does.
    int indexOf(Value value) const
    {
        for (int i = 0; i < size(); ++i)
            if (items[size_t(i)].value == value)
                return i;
        return -1;
    }
};

namespace choices {

inline constexpr Choices<Task, 5> tasks{{{
    {"Single Point Energy calculations", Task::SinglePoint, "sp"},
    {"Geometrical optimization", Task::Optimization, "opt"},
    {"Frequency calculations", Task::Frequencies, "hess"},
    {"Optimization + Frequencies", Task::OptimizationAndFrequencies, "ohess"},
    {"MD simulation", Task::Dynamics, "md"},
}}};

inline constexpr Choices<Method, 4> methods{{{
                                                {"GFN1-xTB", Method::Gfn1, "gfn1"},
                                                {"GFN2-xTB", Method::Gfn2, "gfn2"},
                                                {"GFN0-xTB", Method::Gfn0, "gfn0"},
                                                {"GFN-FF", Method::GfnFf, "gfnff"},
                                            }},
                                            1};

// The counts the unpaired-electron selector starts with; a structure click refills it.
inline constexpr Choices<int, 6> initialUnpairedElectrons{
    {{{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}}}};

inline constexpr Choices<int, 9> charges{{{{"4", 4},
                                           {"3", 3},
                                           {"2", 2},
                                           {"1", 1},
                                           {"0", 0},
                                           {"-1", -1},
                                           {"-2", -2},
                                           {"-3", -3},
                                           {"-4", -4}}},
                                         4};

inline constexpr Choices<SolventModel, 2> solventModels{{{
    {"Analytical Linearized Poisson-Boltzmann (ALPB)", SolventModel::Alpb, "alpb"},
    {"Generalized Born with SASA model (GBSA)", SolventModel::Gbsa, "gbsa"},
}}};

// The value is the name xtb knows: xtb lower-cases what it gets, but knows no
// subscript digits and calls wet octanol "woctanol".
inline constexpr Choices<std::string_view, 24> solvents{{{
    {"Water", "Water"},
    {"Acetone", "Acetone"},
    {"Acetonitrile", "Acetonitrile"},
    {"Aniline", "Aniline"},
    {"Benzaldehyde", "Benzaldehyde"},
    {"Benzene", "Benzene"},
    {"CH₂Cl₂", "CH2Cl2"},
    {"CHCl₃", "CHCl3"},
    {"CS₂", "CS2"},
    {"Dioxane", "Dioxane"},
    {"DMF", "DMF"},
    {"DMSO", "DMSO"},
    {"Ether", "Ether"},
    {"Ethylacetate", "Ethylacetate"},
    {"Furane", "Furane"},
    {"Hexadecane", "Hexadecane"},
    {"Hexane", "Hexane"},
    {"Methanol", "Methanol"},
    {"Nitromethane", "Nitromethane"},
    {"Octanol", "Octanol"},
    {"Octanol (wet)", "woctanol"},
    {"Phenol", "Phenol"},
    {"Toluene", "Toluene"},
    {"THF", "THF"},
}}};

inline constexpr Choices<Optimizer, 3> optimizers{{{
    {"ANCopt", Optimizer::Ancopt, "ancopt"},
    {"L-ANCopt", Optimizer::LAncopt, "lancopt"},
    {"FIRE", Optimizer::Fire, "fire"},
}}};

// The value is xtb's keyword: the item "extreeme" is xtb's "extreme" (xtb would
// otherwise run at the normal level without a word).
inline constexpr Choices<std::string_view, 8> optimizationLevels{{{
                                                                     {"crude", "crude"},
                                                                     {"sloppy", "sloppy"},
                                                                     {"loose", "loose"},
                                                                     {"lax", "lax"},
                                                                     {"normal", "normal"},
                                                                     {"tight", "tight"},
                                                                     {"vtight", "vtight"},
                                                                     {"extreeme", "extreme"},
                                                                 }},
                                                                 4};

inline constexpr Choices<FixKind, 3> fixKinds{{{
    {"atoms", FixKind::Atoms, "atoms"},
    {"elements", FixKind::Elements, "elements"},
    {"atoms & elements", FixKind::AtomsAndElements, "atoms_elements"},
}}};

inline constexpr Choices<ConstraintKind, 2> constraintKinds{{{
    {"atoms & elements", ConstraintKind::AtomsAndElements, "atoms_elements"},
    {"internal coordinates", ConstraintKind::InternalCoordinates, "internal"},
}}};

inline constexpr Choices<bool, 2> mdPreOptimization{{{{"Yes", true}, {"No", false}}}, 1};
inline constexpr Choices<bool, 2> restart{{{{"true", true}, {"false", false}}}, 1};
inline constexpr Choices<bool, 2> nvt{{{{"true", true}, {"false", false}}}, 0};
inline constexpr Choices<bool, 2> writeVelocities{{{{"true", true}, {"false", false}}}, 1};

// The value is xtb's shake mode.
inline constexpr Choices<int, 3> shakeModes{{{{"Off", 0}, {"Only X-H", 1}, {"All bonds", 2}}}, 2};

inline constexpr Choices<MdConstraintKind, 4> mdConstraintKinds{{{
    {"atoms", MdConstraintKind::Atoms, "atoms"},
    {"elements", MdConstraintKind::Elements, "elements"},
    {"atoms & elements", MdConstraintKind::AtomsAndElements, "atoms_elements"},
    {"internal coordinates", MdConstraintKind::InternalCoordinates, "internal"},
}}};

inline constexpr Choices<ConfinementShape, 2> confinementShapes{{{
    {"sphere", ConfinementShape::Sphere, "sphere"},
    {"ellipsoid", ConfinementShape::Ellipsoid, "ellipsoid"},
}}};

} // namespace choices

// The texts the free-text fields start with. A field showing its default leaves
// xtb's flag out of the command: the default is xtb's own.
namespace fieldDefaults {

inline constexpr char accuracy[] = "1";
inline constexpr char iterations[] = "250";
inline constexpr char electronicTemperature[] = "300";
inline constexpr char cubeStep[] = "0.2";
inline constexpr char cycles[] = "200";
inline constexpr char temperature[] = "298.15";
inline constexpr char time[] = "1000";
inline constexpr char hydrogenMass[] = "4";
inline constexpr char dump[] = "1000";
inline constexpr char mdAccuracy[] = "2.0";
inline constexpr char step[] = "2";
inline constexpr char jobName[] = "job_1";

} // namespace fieldDefaults

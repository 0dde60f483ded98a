/*
 * Translates between element symbols and atomic numbers and builds Hill formulas, all from one
 * constant array whose index is the atomic number. atomicNumber() searches the array,
 * elementSymbol() indexes it, and hillFormula() counts atoms under the text elementSymbol() gives.
 * No state is kept between calls.
 */
#include "element_table.h"

#include <QMap>

#include <iterator>

namespace {

// Entry 0 is the fallback for numbers outside 1 to heaviestElement. The order is the data: a
// symbol moved or left out shifts the numbers after it, and the assertion below checks only the
// length.
constexpr const char *symbols[] = {
    "X",  "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf",
    "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};
static_assert(std::size(symbols) == heaviestElement + 1);

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

int atomicNumber(std::string_view symbol)
{
    if (symbol.empty() || symbol.size() > 2)
        return 0;
    for (int number = 1; number <= heaviestElement; ++number) {
        const std::string_view known(symbols[number]);
        // Comparing lengths first keeps "C" from matching "Cl" and makes reading the second
        // character safe.
        if (known.size() == symbol.size() && lower(known[0]) == lower(symbol[0]) &&
            (known.size() == 1 || lower(known[1]) == lower(symbol[1])))
            return number;
    }
    return 0;
}

QString elementSymbol(int atomicNumber)
{
    const bool known = atomicNumber >= 1 && atomicNumber <= heaviestElement;
    return QLatin1String(symbols[known ? atomicNumber : 0]);
}

QString hillFormula(const QVector<int> &atomicNumbers)
{
    // Numbers outside the table share the one key "X", so two different unknown numbers give "X2".
    QMap<QString, int> counts; // ordered by symbol
    for (const int number : atomicNumbers)
        ++counts[elementSymbol(number)];
    QString formula;
    const auto write = [&formula](const QString &symbol, int count) {
        formula += symbol;
        if (count > 1)
            formula += QString::number(count);
    };
    const QString carbon = QStringLiteral("C"), hydrogen = QStringLiteral("H");
    const bool withCarbon = counts.contains(carbon);
    if (withCarbon) {
        // take() also removes the entry, so the loop below cannot write carbon or hydrogen again.
        // Without carbon, hydrogen stays in the map and is sorted with the rest: numbers 1 and 35
        // give "BrH".
        write(carbon, counts.take(carbon));
        if (counts.contains(hydrogen))
            write(hydrogen, counts.take(hydrogen));
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        write(it.key(), it.value());
    return formula;
}

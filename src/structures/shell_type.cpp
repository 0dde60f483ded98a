/*
 * Maps a multiplicity or a charge to the unpaired-electron counts to offer, and a count to its
 * multiplicity name, without keeping any state.
 */
#include "shell_type.h"

#include <iterator>

QStringList evenUnpairedCounts()
{
    return {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"),
            QStringLiteral("8")};
}

QStringList oddUnpairedCounts()
{
    return {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7")};
}

ShellType shellType(int multiplicity)
{
    if (multiplicity == 1)
        return {closedShellLabel, evenUnpairedCounts()};
    return {openShellLabel, oddUnpairedCounts()};
}

ChargeRefill chargeRefill(const QString &shellLabel, const QString &chargeText)
{
    // Compared with 0 because the remainder keeps the sign in C++: -3 % 2 is -1, not 1.
    const bool evenCharge = chargeText.toInt() % 2 == 0;
    if (shellLabel == closedShellLabel)
        return {evenCharge ? evenUnpairedCounts() : oddUnpairedCounts(), evenCharge};
    return {evenCharge ? oddUnpairedCounts() : evenUnpairedCounts(), false};
}

std::optional<QString> multiplicityName(const QString &countText)
{
    static const char *const names[] = {"Singlet", "Doublet", "Triplet", "Quartet", "Quintet",
                                        "Sextet",  "Heptet",  "Octet",   "Nonet"};
    if (countText.size() != 1)
        return std::nullopt;
    // "5" gives 5, so Sextet. "/" gives -1 and "9" gives 9, both turned away by the range check
    // before the table is read.
    const int count = countText.at(0).unicode() - u'0';
    if (count < 0 || count >= static_cast<int>(std::size(names)))
        return std::nullopt;
    return QString::fromLatin1(names[count]);
}

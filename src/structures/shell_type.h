// Shell type of a structure and the unpaired-electron counts offered for it, from
// the spin multiplicity Open Babel reports (see structure_reader.h): plain text
// logic for the "General settings" handlers.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Texts of the "Detected shell type:" label.
inline const QString closedShellLabel = QStringLiteral("Closed Shell");
inline const QString openShellLabel = QStringLiteral("Open Shell");

// The counts offered in "Define no. of unpaired electrons", always in this order:
// "0" "2" "4" "6" "8" and "1" "3" "5" "7".
QStringList evenUnpairedCounts();
QStringList oddUnpairedCounts();

struct ShellType
{
    QString label;      // closedShellLabel or openShellLabel
    QStringList counts; // unpaired-electron counts to offer
};

// Multiplicity 1 is a closed shell with the even counts; any other number (2 and 3
// alike, and numbers Open Babel should never give) is an open shell with the odd ones.
ShellType shellType(int multiplicity);

struct ChargeRefill
{
    QStringList counts; // list to refill the unpaired-electron selector with
    bool printCharge;   // print the charge text as one line before the refill
};

// What a change of the charge offers, by the text of the shell-type label and the
// charge item's text (a signed whole number, "4" to "-4"). With "Closed Shell" an
// even charge gives the even counts and prints the charge, an odd one the odd counts;
// any other label text (the open shell, and the empty label before the first
// structure is selected) swaps them and prints nothing. The parity is the number's
// own, so "-2" is even and "-3" odd; a text that is no whole number counts as 0.
ChargeRefill chargeRefill(const QString &shellLabel, const QString &chargeText);

// Name of the multiplicity that belongs to an unpaired-electron count text, "0"
// Singlet up to "8" Nonet. No value for any other text, the empty one included: the
// "Multiplicity:" label then keeps what it shows.
std::optional<QString> multiplicityName(const QString &countText);

// The constraints a job's control input (input.inp) asks for, read back into values:
// whoever wrote the file (the constraints panel, the chemist by hand, another
// computer), so that what xtb made of them can be checked afterwards.
//
// The text is someone else's: it is only read, in bounded amounts, and nothing in it
// is acted on. It is read as the chemist meant it, the way xtb 6.5.1 lays its groups
// out: a group starts at a line whose first character that is not a blank is "$" and
// ends at the next line holding a "$"; "#" starts a comment; groups of the same name
// add up; constraints are numbered across all $constrain groups, in the order of the
// file, and a $scan line "k: from,to,steps" scans constraint k. Where xtb would pass
// a line over for a blank or a letter case it does not expect (a tab before
// "distance:" makes xtb 6.5.1 drop the constraint without a word), the line still
// counts: the check then tells the chemist that the constraint was not kept.
#pragma once

#include "common/result.h"
#include "constraint_set.h"

#include <QByteArray>
#include <QVector>

struct ControlConstraints
{
    // Fixed atoms of "atoms:" lists, constrained coordinates in xtb's numbering, the
    // force constant, the scans and their mode; a scan defined in $scan itself
    // ("distance: 1,2,auto; 1.0,2.0,5") adds its constraint at that place.
    ConstraintSet set;
    // Elements of $fix "elements:" lines, as atomic numbers: every atom of one is fixed.
    QVector<int> fixedElements;

    bool asksForNothing() const { return set.isEmpty() && fixedElements.isEmpty(); }
};

// A control input larger than this is not read: xtb's are a few hundred bytes.
inline constexpr qint64 largestControlInput = qint64(1) << 20;
// Nor more fixed atoms than this, however the lists are written ("1-999999999").
inline constexpr int largestAtomCount = 1000000;

// The atoms of a list as a $fix "atoms:" line gives them ("1-4,7", "1 2 3"), each run
// in full and in the order written; the line that says why not for a part that is no
// atom or run of atoms, or for more atoms, or an atom numbered higher, than
// largestAtomCount.
Result<QVector<int>> atomListOf(const QString &list);

// The constraints of the text; the one line that says why they cannot be told (a line
// of a $fix, $constrain or $scan group that does not read, such as "distance: 1,x",
// or a kind of constraint that is not checked, such as "center:").
Result<ControlConstraints> readControlConstraints(const QByteArray &text);

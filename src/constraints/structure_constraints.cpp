/*
 * Compares the constraints kept per structure path with the section last read from the editor's
 * text, and words the difference for the panel. Every change stored here ends in inputChanged(),
 * after which inputNotice() works its line out anew from the stored state.
 */
#include "structure_constraints.h"

#include "control_input_merge.h"

void StructureConstraints::keep(const QString &path, const ConstraintSet &set)
{
    // An unknown path reads as an empty set, so keeping an empty set for it stores and signals
    // nothing.
    if (sets.value(path) == set)
        return;
    sets.insert(path, set);
    // The refusal was about the entries as they were before this change.
    refusals.remove(path);
    emit inputChanged();
}

void StructureConstraints::written(const QString &path, const std::optional<QString> &refusal)
{
    if (refusal) {
        refusals.insert(path, *refusal);
    } else {
        refusals.remove(path);
        writtenPath = path;
    }
    emit inputChanged();
}

void StructureConstraints::takeInputText(const QString &text)
{
    const std::optional<QString> blocks = panelBlocksIn(text);
    // Edits elsewhere in the text leave the section equal and stay silent.
    if (blocks == blocksInInput)
        return;
    blocksInInput = blocks;
    emit inputChanged();
}

QString StructureConstraints::inputNotice(const QString &path) const
{
    if (refusals.contains(path))
        return QStringLiteral("Not written into the Input file: ") + refusals.value(path) +
               QLatin1Char('.');
    const ConstraintSet set = sets.value(path);
    const QString blocks = controlBlocks(set);
    // A structure emptied after its entries were written still needs a notice while the editor has
    // a section, since that section would go on into the run.
    const bool writtenLast = path == writtenPath;
    // A structure without entries has nothing in the editor to miss.
    if (set.isEmpty() && (!writtenLast || !blocksInInput))
        return {};
    if (blocksInInput == blocks)
        return QStringLiteral("In the Input file: RUN JOB runs with these constraints.");
    if (!blocksInInput)
        return writtenLast ? QStringLiteral("The Input file no longer holds these constraints "
                                            "(Load settings writes it anew without them): "
                                            "press Write into control input again.")
                           : QStringLiteral("Not in the Input file yet: Write into control "
                                            "input puts them there.");
    return writtenLast ? QStringLiteral("Changed since they were written into the Input file: "
                                        "press Write into control input again.")
                       : QStringLiteral("The Input file holds other constraints than these: "
                                        "Write into control input puts these in their place.");
}

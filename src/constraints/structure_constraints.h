// The constraints panel's entries of each structure of the main window's list, by the
// structure's path, for the whole run: a structure window closed and opened again finds
// its panel as it was. And what the "Input file" editor holds of them: the panel writes
// its blocks in on the chemist's word, "Load settings" composes the text anew without
// them, and the panel of each structure says which of the two the editor holds now.
//
// The panels ask here for their entries to be written; the main window, which owns the
// editor and the final command, does the writing and says here how it went.
#pragma once

#include "constraint_set.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class StructureConstraints : public QObject
{
    Q_OBJECT

  public:
    using QObject::QObject;

    // Empty for a structure that has none yet.
    ConstraintSet of(const QString &path) const { return sets.value(path); }
    void keep(const QString &path, const ConstraintSet &set);

    // The panel of the structure asks for its entries to go into the Input file.
    void askToWrite(const QString &path, int atomCount) { emit writeAsked(path, atomCount); }
    // The main window wrote them (no line), or the one line of why it did not.
    void written(const QString &path, const std::optional<QString> &refusal);
    // The editor's text, after every change of it.
    void takeInputText(const QString &text);

    // The panel's line on the Input file, for a structure whose entries xtb can be
    // given: whether the editor's section holds them as they are (whoever put them
    // there), or what to do; empty when there is nothing to say.
    QString inputNotice(const QString &path) const;

  signals:
    void writeAsked(const QString &path, int atomCount);
    // What inputNotice() says may have changed, for any structure.
    void inputChanged();

  private:
    QHash<QString, ConstraintSet> sets;
    // The panel's section in the editor now, as panelBlocksIn() reads it.
    std::optional<QString> blocksInInput;
    QString writtenPath;              // whose entries were written last
    QHash<QString, QString> refusals; // why the last asking was refused, until a change
};

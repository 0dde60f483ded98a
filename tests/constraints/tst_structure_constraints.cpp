// The constraints of each structure kept for the run, and what each panel says of the
// "Input file": not written yet, held as they are, composed anew without them by Load
// settings, changed since written, other constraints held, and why a write was refused,
// until the next change.

#include "constraints/control_input_merge.h"
#include "constraints/structure_constraints.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const QString butane = QStringLiteral("/data/butane.xyz");
const QString water = QStringLiteral("/data/water.xyz");

ConstraintSet distanceHeld(double target)
{
    ConstraintSet set;
    set.constraints << ConstrainedCoordinate{InternalCoordinate{{1, 2}}, target};
    return set;
}

// The editor's text once the panel has written the set into what Load settings composed.
QString inputWith(const ConstraintSet &set)
{
    return writePanelBlocks(QStringLiteral("$opt\n    engine=rf\n$end"), controlBlocks(set));
}

// The set kept for the structure and written into the editor, as the window writes it.
void writeIn(StructureConstraints &constraints, const QString &path, const ConstraintSet &set)
{
    constraints.keep(path, set);
    constraints.takeInputText(inputWith(set));
    constraints.written(path, std::nullopt);
}

const QString notYet =
    QStringLiteral("Not in the Input file yet: Write into control input puts them there.");
const QString held = QStringLiteral("In the Input file: RUN JOB runs with these constraints.");

} // namespace

class TestStructureConstraints : public QObject
{
    Q_OBJECT
  private slots:
    void keptPerStructure();
    void writtenThenComposedAnew();
    void changedSinceWritten();
    void anotherStructuresHeld();
    void refusedUntilTheNextChange();
    void typingElsewhereSaysNothingNew();
};

void TestStructureConstraints::keptPerStructure()
{
    StructureConstraints constraints;
    QCOMPARE(constraints.of(butane), ConstraintSet());
    QCOMPARE(constraints.inputNotice(butane), QString());
    constraints.keep(butane, distanceHeld(1.6));
    QCOMPARE(constraints.of(butane), distanceHeld(1.6));
    QCOMPARE(constraints.of(water), ConstraintSet());
    QCOMPARE(constraints.inputNotice(butane), notYet);
    QCOMPARE(constraints.inputNotice(water), QString());
    QSignalSpy asked(&constraints, &StructureConstraints::writeAsked);
    constraints.askToWrite(butane, 14);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first(), (QVariantList{butane, 14}));
}

void TestStructureConstraints::writtenThenComposedAnew()
{
    StructureConstraints constraints;
    constraints.keep(butane, distanceHeld(1.6));
    QSignalSpy changes(&constraints, &StructureConstraints::inputChanged);
    constraints.takeInputText(inputWith(distanceHeld(1.6)));
    constraints.written(butane, std::nullopt);
    QCOMPARE(constraints.inputNotice(butane), held);
    QCOMPARE(changes.size(), 2);
    // Load settings: the text composed anew, without the panel's section.
    constraints.takeInputText(QStringLiteral("$opt\n    engine=rf\n$end"));
    QCOMPARE(constraints.inputNotice(butane),
             QStringLiteral("The Input file no longer holds these constraints (Load settings "
                            "writes it anew without them): press Write into control input "
                            "again."));
    // Written again, with no entries left: the section goes, and there is nothing to say.
    constraints.keep(butane, ConstraintSet());
    constraints.written(butane, std::nullopt);
    QCOMPARE(constraints.inputNotice(butane), QString());
}

void TestStructureConstraints::changedSinceWritten()
{
    StructureConstraints constraints;
    writeIn(constraints, butane, distanceHeld(1.6));
    QSignalSpy changes(&constraints, &StructureConstraints::inputChanged);
    constraints.keep(butane, distanceHeld(1.7));
    QCOMPARE(changes.size(), 1);
    const QString changed = QStringLiteral("Changed since they were written into the Input file: "
                                           "press Write into control input again.");
    QCOMPARE(constraints.inputNotice(butane), changed);
    // Back as they were written: held again.
    constraints.keep(butane, distanceHeld(1.6));
    QCOMPARE(constraints.inputNotice(butane), held);
    // The section edited by hand in the editor.
    QString edited = inputWith(distanceHeld(1.6));
    edited.replace(QStringLiteral("1,2,1.6"), QStringLiteral("1,2,1.9"));
    constraints.takeInputText(edited);
    QCOMPARE(constraints.inputNotice(butane), changed);
}

void TestStructureConstraints::anotherStructuresHeld()
{
    StructureConstraints constraints;
    writeIn(constraints, butane, distanceHeld(1.6));
    writeIn(constraints, water, distanceHeld(1.0));
    QCOMPARE(constraints.inputNotice(water), held);
    // A structure without entries has nothing to say of them.
    QCOMPARE(constraints.inputNotice(QStringLiteral("/data/other.xyz")), QString());
    QCOMPARE(constraints.inputNotice(butane),
             QStringLiteral("The Input file holds other constraints than these: Write into "
                            "control input puts these in their place."));
    // The editor's section holds butane's again, whoever put them there.
    constraints.takeInputText(inputWith(distanceHeld(1.6)));
    QCOMPARE(constraints.inputNotice(butane), held);
    QCOMPARE(constraints.inputNotice(water),
             QStringLiteral("Changed since they were written into the Input file: press Write "
                            "into control input again."));
}

void TestStructureConstraints::refusedUntilTheNextChange()
{
    StructureConstraints constraints;
    constraints.keep(butane, distanceHeld(1.6));
    QSignalSpy changes(&constraints, &StructureConstraints::inputChanged);
    constraints.written(butane, QStringLiteral("the final command runs no optimization"));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(constraints.inputNotice(butane),
             QStringLiteral("Not written into the Input file: the final command runs no "
                            "optimization."));
    QCOMPARE(constraints.inputNotice(water), QString());
    constraints.keep(butane, distanceHeld(1.5));
    QCOMPARE(constraints.inputNotice(butane), notYet);
}

// Keys typed into the editor outside the panel's section leave its blocks as they are:
// no notice changes.
void TestStructureConstraints::typingElsewhereSaysNothingNew()
{
    StructureConstraints constraints;
    writeIn(constraints, butane, distanceHeld(1.6));
    QSignalSpy changes(&constraints, &StructureConstraints::inputChanged);
    constraints.takeInputText(inputWith(distanceHeld(1.6)) + QStringLiteral("\n$gbsa"));
    QCOMPARE(changes.size(), 0);
    QCOMPARE(constraints.inputNotice(butane), held);
}

QTEST_GUILESS_MAIN(TestStructureConstraints)
#include "tst_structure_constraints.moc"

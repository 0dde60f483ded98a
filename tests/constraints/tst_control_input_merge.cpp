// The constraints panel's blocks written into the "Input file" text: first, between
// their two comment lines; written again, they replace what the panel wrote before;
// every line of the chemist's own stays as it is; the unfilled templates of the "Fix"
// and "Constrain" boxes give way to them; and the panel tells whether the text still
// holds its blocks, as it does not after "Load settings" composed the text anew.

#include "command/control_input.h"
#include "constraints/control_input_merge.h"
#include "support/setting_keys.h"

#include <QtTest>

namespace {

// Both marker lines carry their own line feed, so start + blocks + end joins up into exactly the
// text expected from writePanelBlocks, with nothing to add between the parts.
const QString start = QLatin1String(panelSectionStart) + QLatin1Char('\n');
const QString end = QLatin1String(panelSectionEnd) + QLatin1Char('\n');

const QString dihedralScan = QStringLiteral("$constrain\n   force constant=1.0\n"
                                            "   dihedral: 1,2,3,4,60.0\n$scan\n"
                                            "   1: 0.0,360.0,13\n$end\n");
const QString fixedAtoms = QStringLiteral("$fix\n   atoms: 1-4,7\n$end\n");

QString composed(const QStringList &settings)
{
    return composeControlInput(snapshotWith(settings));
}

} // namespace

// Two table tests compare whole texts from writePanelBlocks, so that even a lost blank or line
// feed shows, and heldBlocks then reads sections back with panelBlocksIn. Both functions work on
// plain strings, so no application object is needed.
class TestControlInputMerge : public QObject
{
    Q_OBJECT
  private slots:
    void writes_data();
    void writes();
    void writingAgainReplacesTheSection_data();
    void writingAgainReplacesTheSection();
    void heldBlocks();
};

void TestControlInputMerge::writes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("blocks");
    QTest::addColumn<QString>("written");

    QTest::newRow("an empty editor") << "" << dihedralScan << start + dihedralScan + end;

    const QString fire = composed({"task=Geometrical optimization", "engine=FIRE"});
    QTest::newRow("first, before the window's own blocks")
        << fire << dihedralScan << start + dihedralScan + end + fire;

    // Gathers what a rewrite could easily alter: trailing blanks, a note, a filled $constrain
    // group and a last line without a line feed. The expected text is plain concatenation, so
    // nothing may be added at its end.
    const QString own = QStringLiteral("$opt\n    engine=lbfgs\n$end\n\n# my note\n"
                                       "$constrain\n   distance: 5,6,auto\n$end\n"
                                       "  trailing blanks  \n$write\n   wiberg=true");
    QTest::newRow("the chemist's own lines as they stand, a last one without its line feed")
        << own << fixedAtoms << start + fixedAtoms + end + own;

    QTest::newRow("no blocks: the section is taken out, the rest as it was")
        << start + fixedAtoms + end + own << "" << own;

    // The section stands between two of the chemist's groups here. Taking it out must join "$end"
    // and "$write" directly, with no blank line where it stood.
    const QString moved = QStringLiteral("$opt\n    engine=lbfgs\n$end\n") + start + fixedAtoms +
                          end + QStringLiteral("$write\n   wiberg=true\n");
    QTest::newRow("a section moved down is taken out there and written first")
        << moved << dihedralScan
        << start + dihedralScan + end +
               QStringLiteral("$opt\n    engine=lbfgs\n$end\n$write\n   wiberg=true\n");

    QTest::newRow("the unfilled Fix template on atoms gives way")
        << composed({"task=Geometrical optimization", "engine=FIRE", "fix", "fixkind=atoms"})
        << fixedAtoms << start + fixedAtoms + end + fire;
    // These settings compose nothing besides the template, so once it gives way the section is the
    // whole text.
    QTest::newRow("the unfilled Fix template on atoms and elements gives way")
        << composed({"task=Geometrical optimization", "fix", "fixkind=atoms & elements"})
        << fixedAtoms << start + fixedAtoms + end;
    QTest::newRow("the unfilled Constrain template on internal coordinates gives way")
        << composed({"task=Optimization + Frequencies", "engine=FIRE", "constrain",
                     "constrainkind=internal coordinates"})
        << dihedralScan << start + dihedralScan + end + fire;
    QTest::newRow("the unfilled Constrain template on atoms and elements gives way")
        << composed(
               {"task=Geometrical optimization", "constrain", "constrainkind=atoms & elements"})
        << dihedralScan << start + dihedralScan + end;

    // One filled entry is enough to keep the group: atoms has 9 while elements is still empty, and
    // the group stays even though the panel writes a $fix of its own above it.
    const QString filled = QStringLiteral("$fix\n    atoms: 9\n    elements: \n$end\n");
    QTest::newRow("a template the chemist filled in stays")
        << filled << fixedAtoms << start + fixedAtoms + end + filled;

    const QString unfilled = composed(
        {"task=Geometrical optimization", "constrain", "constrainkind=internal coordinates"});
    QTest::newRow("no blocks: a template stays for the chemist to fill in")
        << unfilled << "" << unfilled;
}

void TestControlInputMerge::writes()
{
    QFETCH(QString, text);
    QFETCH(QString, blocks);
    QFETCH(QString, written);
    QCOMPARE(writePanelBlocks(text, blocks), written);
}

void TestControlInputMerge::writingAgainReplacesTheSection_data()
{
    // A row added here must not hold an unfilled Fix or Constrain template: a write takes it out,
    // and the test's last check, which undoes the write with empty blocks, could not get the text
    // back.
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("the window's blocks") << composed({"task=MD simulation"});
    QTest::newRow("text without a last line feed") << "$opt\n   engine=lbfgs\n$end";
    QTest::newRow("blank lines") << "\n\n$write\n   esp=true\n$end\n\n";
}

// Whatever was written before, writing again gives what one write gives.
void TestControlInputMerge::writingAgainReplacesTheSection()
{
    QFETCH(QString, text);
    const QString once = writePanelBlocks(text, dihedralScan);
    // Goes from $fix to $constrain, so anything left of the first write would show beside the
    // second.
    QCOMPARE(writePanelBlocks(writePanelBlocks(text, fixedAtoms), dihedralScan), once);
    QCOMPARE(writePanelBlocks(once, dihedralScan), once);
    QCOMPARE(writePanelBlocks(once, QString()), text);
}

void TestControlInputMerge::heldBlocks()
{
    const QString fire = composed({"task=Geometrical optimization", "engine=FIRE"});
    const QString written = writePanelBlocks(fire, dihedralScan);
    // The blocks come back without the two marker lines, so they compare directly with what was
    // handed to writePanelBlocks.
    QCOMPARE(panelBlocksIn(written), std::optional<QString>(dihedralScan));
    // "Load settings" composes the editor's text anew.
    QCOMPARE(panelBlocksIn(fire), std::nullopt);
    QCOMPARE(panelBlocksIn(QString()), std::nullopt);

    QString edited = written;
    // This also turns the scan's 360.0 into 365.0, as replace changes every match. The check asks
    // only that the result is no longer what was written.
    edited.replace(QStringLiteral("60.0"), QStringLiteral("65.0"));
    QVERIFY(panelBlocksIn(edited) != std::optional<QString>(dihedralScan));

    QString endGone = written;
    // Without its closing line nothing tells where the section stops, so none is reported.
    endGone.remove(end);
    QCOMPARE(panelBlocksIn(endGone), std::nullopt);
    // Writing empty blocks leaves no marker lines behind, hence nullopt and not an empty text.
    QCOMPARE(panelBlocksIn(writePanelBlocks(fire, QString())), std::nullopt);
}

QTEST_APPLESS_MAIN(TestControlInputMerge)
#include "tst_control_input_merge.moc"

/*
 * Checks the exact text composeControlInput produces for chosen settings. Each table row pairs a
 * short list of settings with the lines expected from them; snapshotWith turns the list into a
 * snapshot, and the composed text is compared as one string. Block order, indentation and trailing
 * blanks therefore all count. Settings a row leaves out keep their defaults, so a changed default
 * can break rows that never mention it.
 */
#include "command/control_input.h"
#include "support/setting_keys.h"

#include <QtTest>

// Q_OBJECT in a .cpp file is why the .moc file has to be included at the end.
class TestControlInput : public QObject
{
    Q_OBJECT
  private slots:
    // Qt Test pairs this with composes() by the _data suffix and runs composes() once for each
    // row, so the two must be renamed together.
    void composes_data();
    void composes();
};

void TestControlInput::composes_data()
{
    // The names and types here must match the QFETCH calls in composes(). Each row then streams
    // its values in column order: settings first, expected lines second.
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("lines");

    // The whole MD block when only the task is set. Many rows below build on it, so a new or
    // reordered MD line is changed here and also in "MD values as typed", which spells the block
    // out.
    const QStringList mdDefaults{
        "$md",         "    temp=298.15", "    time=1000",     "    dump=1000",
        "    step=2",  "    velo=false",  "    nvt=true",      "    hmass=4",
        "    shake=2", "    sccacc=2.0",  "    restart=false", "$end"};
    // Appends blocks after the closing $end of the MD block. The sum is a new list, so mdDefaults
    // stays the same for later rows.
    auto md = [&](std::initializer_list<QString> more) { return mdDefaults + QStringList(more); };

    QTest::newRow("defaults give nothing") << QStringList{} << QStringList{};
    QTest::newRow("optimization with ANCopt gives nothing")
        << QStringList{"task=Geometrical optimization"} << QStringList{};
    QTest::newRow("L-ANCopt is lbfgs")
        << QStringList{"task=Geometrical optimization", "engine=L-ANCopt"}
        << QStringList{"$opt", "    engine=lbfgs", "$end"};
    QTest::newRow("FIRE is inertial")
        << QStringList{"task=Optimization + Frequencies", "engine=FIRE"}
        << QStringList{"$opt", "    engine=inertial", "$end"};
    QTest::newRow("engine is not read for frequencies")
        << QStringList{"task=Frequency calculations", "engine=FIRE"} << QStringList{};
    QTest::newRow("engine is not read for MD")
        << QStringList{"task=MD simulation", "engine=FIRE"} << mdDefaults;
    // fixkind picks the lines inside $fix, and the order is fixed too: $opt is closed before $fix
    // opens.
    QTest::newRow("FIRE with fixed elements")
        << QStringList{"task=Optimization + Frequencies", "engine=FIRE", "fix", "fixkind=elements"}
        << QStringList{"$opt", "    engine=inertial", "$end", "$fix", "    elements: ", "$end"};
    QTest::newRow("fix atoms") << QStringList{"task=Geometrical optimization", "fix"}
                               << QStringList{"$fix", "    atoms: ", "$end"};
    QTest::newRow("fix atoms and elements")
        << QStringList{"task=Geometrical optimization", "fix", "fixkind=atoms & elements"}
        << QStringList{"$fix", "    atoms: ", "    elements: ", "$end"};
    QTest::newRow("constrain atoms and elements")
        << QStringList{"task=Geometrical optimization", "constrain"}
        << QStringList{"$constrain", "    atoms: ", "    elements: ", "$end"};
    QTest::newRow("constrain internal coordinates")
        << QStringList{"task=Geometrical optimization", "constrain",
                       "constrainkind=internal coordinates"}
        << QStringList{"$constrain", "    distance: ", "    angle: ", "    dihedral: ", "$end"};
    // With both boxes set only $fix is written. It holds just the atoms line because that is the
    // default fixkind.
    QTest::newRow("fix wins over constrain")
        << QStringList{"task=Geometrical optimization", "fix", "constrain"}
        << QStringList{"$fix", "    atoms: ", "$end"};
    // No task is named here, and $fix still appears: the block follows its checkbox, not the task.
    // The MD boxes behave differently, as a later row shows.
    QTest::newRow("fix left checked under single point still gives its block")
        << QStringList{"fix", "fixkind=elements"} << QStringList{"$fix", "    elements: ", "$end"};
    QTest::newRow("constrain left checked under frequencies still gives its block")
        << QStringList{"task=Frequency calculations", "constrain"}
        << QStringList{"$constrain", "    atoms: ", "    elements: ", "$end"};
    // $cube opens inside the density $write block without an $end of its own, so one $end closes
    // both. The ESP settings get a separate $write, which repeats density=true.
    QTest::newRow("density cube then ESP and COSMO, two write blocks")
        << QStringList{"cube", "espcosmo"}
        << QStringList{"$write", "    density=true", "$cube",        "    step=0.2",
                       "$end",   "$write",           "    esp=true", "    density=true",
                       "$end"};
    // An empty value is not replaced by the default 0.2: the key is still written, with nothing
    // after the equals sign.
    QTest::newRow("empty cube step")
        << QStringList{"cube", "cubestep="}
        << QStringList{"$write", "    density=true", "$cube", "    step=", "$end"};
    // Blanks around the value and the decimal comma come through untouched, so neither trimming
    // nor number parsing may happen on the way.
    QTest::newRow("cube step as typed")
        << QStringList{"cube", "cubestep= 0,5 "}
        << QStringList{"$write", "    density=true", "$cube", "    step= 0,5 ", "$end"};
    // The settings are listed in the opposite order on purpose: the output order comes from the
    // composer, not from the order of the list.
    QTest::newRow("spin population before spin density")
        << QStringList{"spindensity", "spinpop"}
        << QStringList{"$write", "    spin population=true", "$end",
                       "$write", "    spin density=true",    "$end"};
    QTest::newRow("MD defaults") << QStringList{"task=MD simulation"} << mdDefaults;
    // preopt=Yes adds no line to the block, and shake stays at 2 because the row does not set it.
    QTest::newRow("MD values as typed")
        << QStringList{"task=MD simulation", "temp=",     "time=10", "dump=50",    "step=4",
                       "velo=true",          "nvt=false", "hmass=1", "sccacc=0.1", "restart=true",
                       "preopt=Yes"}
        << QStringList{"$md",         "    temp=",      "    time=10",      "    dump=50",
                       "    step=4",  "    velo=true",  "    nvt=false",    "    hmass=1",
                       "    shake=2", "    sccacc=0.1", "    restart=true", "$end"};
    // replaceInStrings edits the list in place, hence the copy of the const mdDefaults. Only the
    // shake line contains "shake=2", so the other lines stay as they are.
    QTest::newRow("SHAKE off") << QStringList{"task=MD simulation", "shake=Off"}
                               << (QStringList(mdDefaults).replaceInStrings("shake=2", "shake=0"));
    QTest::newRow("SHAKE only X-H")
        << QStringList{"task=MD simulation", "shake=Only X-H"}
        << (QStringList(mdDefaults).replaceInStrings("shake=2", "shake=1"));
    QTest::newRow("MD constrain atoms") << QStringList{"task=MD simulation", "mdconstrain"}
                                        << md({"$constrain", "    atoms: ", "$end"});
    QTest::newRow("MD constrain elements")
        << QStringList{"task=MD simulation", "mdconstrain", "mdconstrainkind=elements"}
        << md({"$constrain", "    elements: ", "$end"});
    // Trailing blanks differ between blocks: here "elements:" ends at the colon, while $constrain
    // for the other tasks writes "elements: ". An editor that strips or evens out blanks inside
    // these strings would break the rows.
    QTest::newRow("MD constrain atoms and elements, no blank after elements")
        << QStringList{"task=MD simulation", "mdconstrain", "mdconstrainkind=atoms & elements"}
        << md({"$constrain", "    atoms: ", "    elements:", "$end"});
    // The missing blank after "angle:" and the one after "logfermi" are part of the expected text.
    // The sphere comes from the default shape.
    QTest::newRow("MD constrain internal coordinates and sphere")
        << QStringList{"task=MD simulation", "mdconstrain", "mdconstrainkind=internal coordinates",
                       "confine"}
        << md({"$constrain", "    distance: ", "    angle:", "    dihedral: ", "$end", "$wall",
               "    potential=logfermi ", "    sphere: auto, all", "$end"});
    QTest::newRow("MD confine ellipsoid")
        << QStringList{"task=MD simulation", "confine", "shape=ellipsoid"}
        << md({"$wall", "    potential=logfermi ", "    ellipsoid: x1,x2,x3, all", "$end"});
    QTest::newRow("MD boxes are not read for other tasks")
        << QStringList{"task=Frequency calculations", "mdconstrain", "confine"} << QStringList{};
    // The + binds tighter than <<, so both lists are joined before the result goes into the lines
    // column.
    QTest::newRow("spin population comes before the MD block")
        << QStringList{"task=MD simulation", "spinpop"}
        << QStringList{"$write", "    spin population=true", "$end"} + mdDefaults;
    // Guards the order across block kinds: engine, density cube, ESP, fix, spin population, spin
    // density.
    QTest::newRow("all ten pieces in order") << QStringList{"task=Geometrical optimization",
                                                            "engine=L-ANCopt",
                                                            "cube",
                                                            "espcosmo",
                                                            "fix",
                                                            "spinpop",
                                                            "spindensity"}
                                             << QStringList{"$opt",
                                                            "    engine=lbfgs",
                                                            "$end",
                                                            "$write",
                                                            "    density=true",
                                                            "$cube",
                                                            "    step=0.2",
                                                            "$end",
                                                            "$write",
                                                            "    esp=true",
                                                            "    density=true",
                                                            "$end",
                                                            "$fix",
                                                            "    atoms: ",
                                                            "$end",
                                                            "$write",
                                                            "    spin population=true",
                                                            "$end",
                                                            "$write",
                                                            "    spin density=true",
                                                            "$end"};
}

void TestControlInput::composes()
{
    QFETCH(QStringList, settings);
    QFETCH(QStringList, lines);
    // join puts line feeds only between lines, so the last one is added by hand: "$fix", "
    // atoms: ", "$end" becomes "$fix\n    atoms: \n$end\n". An empty list needs its own case, or
    // it would expect a lone line feed instead of an empty text.
    const QString expected = lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + '\n';
    QCOMPARE(composeControlInput(snapshotWith(settings)), expected);
}

// No application object is created; the test only builds and compares strings.
QTEST_APPLESS_MAIN(TestControlInput)
#include "tst_control_input.moc"

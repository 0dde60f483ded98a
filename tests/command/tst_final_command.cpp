/*
 * Checks, with Qt Test, the text of the xtb command line built from the window's settings,
 * character for character, blanks included. The data rows list settings as short strings,
 * snapshotWith turns them into a snapshot, and buildFinalCommand turns the snapshot into the
 * command that is compared. Other tests take a finished command, built or edited by hand, and
 * check how withControlInput adds the control input flag or refuses to. The name tables behind the
 * selectors are checked as well, since their values end up as words of the command.
 */
#include "command/control_input.h"
#include "command/final_command.h"
#include "common/shell_word.h"
#include "support/setting_keys.h"

#include <QtTest>

namespace {

// Shared by two tests, so a change here also changes the expected command in builds_data. It
// combines settings that land in separate places of the command: before the structure, after it,
// around the task flag and behind the redirection.
const QStringList everyOptimizationOption{"task=Geometrical optimization",
                                          "level=tight",
                                          "cycles=500",
                                          "engine=FIRE",
                                          "fix",
                                          "spinpol",
                                          "charge=-1",
                                          "uhf=1",
                                          "solvent?",
                                          "grad",
                                          "dipole",
                                          "cpus=4",
                                          "structure=anion.xyz",
                                          "job=opt_anion"};

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first, once, to fill the table; the test then runs once per row. A renamed test therefore needs
// its _data slot renamed with it. The test without such a slot runs a single time.
class TestFinalCommand : public QObject
{
    Q_OBJECT
  private slots:
    void builds_data();
    void builds();
    void xtbNames_data();
    void xtbNames();
    void everySolventNameIsOneBareWord();
    void inputFlagWhereTheBuilderPutsIt_data();
    void inputFlagWhereTheBuilderPutsIt();
    void inputFlagInHandEdits_data();
    void inputFlagInHandEdits();
};

void TestFinalCommand::builds_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("command");

    // An empty list leaves the snapshot at its defaults, which the later rows rely on: what a row
    // doesn't set comes out as GFN2, water.xyz and job_1, with no flag for the rest. The command
    // begins with a blank because the program itself is not part of it.
    QTest::newRow("defaults") << QStringList{} << " --gfn 2 water.xyz > job_1.out";
    // The order is fixed: method, structure, charge and spin, solvent, properties, control input,
    // task, redirection, CPU count. A shell accepts a redirection anywhere among the words, so
    // --parallel behind it still reaches xtb as an argument.
    QTest::newRow("optimization with every option")
        << everyOptimizationOption
        << " --gfn 2 --spinpol --tblite anion.xyz --chrg -1 --uhf 1 --alpb Water --grad --dipole "
           "--input input.inp --opt tight --cycles 500 > opt_anion.out --parallel 4";
    QTest::newRow("MD with pre-optimization")
        << QStringList{"task=MD simulation",    "preopt=Yes", "method=GFN-FF", "acc=0.5", "cpus=8",
                       "structure=peptide.xyz", "job=md_run"}
        << " --gfnff peptide.xyz --acc 0.5 --input input.inp --omd > md_run.out --parallel 8";
    // The task is the one setting changed from the defaults, yet --input appears, so an MD run has
    // a non-empty control input of its own. Pre-optimization merely switches --md to --omd.
    QTest::newRow("MD without pre-optimization")
        << QStringList{"task=MD simulation"}
        << " --gfn 2 water.xyz --input input.inp --md > job_1.out";
    QTest::newRow("frequencies ignore level and cycles")
        << QStringList{"task=Frequency calculations", "level=tight", "cycles=5"}
        << " --gfn 2 water.xyz --hess > job_1.out";
    QTest::newRow("opt + freq at the defaults") << QStringList{"task=Optimization + Frequencies"}
                                                << " --gfn 2 water.xyz --ohess > job_1.out";
    // The selector's item text and xtb's word differ in spelling. The setting holds the item text,
    // and the lookup in the level table supplies the word xtb understands.
    QTest::newRow("extreeme is written as xtb's extreme")
        << QStringList{"task=Geometrical optimization", "level=extreeme"}
        << " --gfn 2 water.xyz --opt extreme > job_1.out";
    QTest::newRow("crude level") << QStringList{"task=Optimization + Frequencies", "level=crude"}
                                 << " --gfn 2 water.xyz --ohess crude > job_1.out";
    // An empty value differs from the default, so the flag is still written: "--cycles", a blank,
    // the empty value, then the blank before ">". That gives the two blanks.
    QTest::newRow("empty cycles, flag and two blanks")
        << QStringList{"task=Geometrical optimization", "cycles="}
        << " --gfn 2 water.xyz --opt --cycles  > job_1.out";
    QTest::newRow("empty cycles with opt + freq")
        << QStringList{"task=Optimization + Frequencies", "cycles="}
        << " --gfn 2 water.xyz --ohess --cycles  > job_1.out";
    // Values are compared and written as text, not as numbers. "200 " differs from the default by
    // its blank, so it is written with that blank kept, followed by the separating one. For the
    // same reason 0200 and an accuracy of 1.0 count as changed.
    QTest::newRow("200 with a blank is not the default")
        << QStringList{"task=Geometrical optimization", "cycles=200 "}
        << " --gfn 2 water.xyz --opt --cycles 200  > job_1.out";
    QTest::newRow("0200 is not the default")
        << QStringList{"task=Geometrical optimization", "cycles=0200"}
        << " --gfn 2 water.xyz --opt --cycles 0200 > job_1.out";
    QTest::newRow("1.0 is not the default accuracy")
        << QStringList{"acc=1.0"} << " --gfn 2 water.xyz --acc 1.0 > job_1.out";
    QTest::newRow("empty accuracy, iterations and temperature")
        << QStringList{"acc=", "iterations=", "etemp="}
        << " --gfn 2 water.xyz --acc  --iterations  --etemp  > job_1.out";
    // The value is one blank and is not trimmed, so the command ends in two: the separator after
    // --parallel and the value itself.
    QTest::newRow("a blank CPU count")
        << QStringList{"cpus= "} << " --gfn 2 water.xyz > job_1.out --parallel  ";
    QTest::newRow("CPU count without control input")
        << QStringList{"cpus=4"} << " --gfn 2 water.xyz > job_1.out --parallel 4";
    QTest::newRow("empty job name") << QStringList{"job="} << " --gfn 2 water.xyz > .out";
    // The extension is added before quoting, so the quotes enclose the whole file name: my job
    // becomes 'my job.out'.
    QTest::newRow("job name with a blank is one word")
        << QStringList{"job=my job"} << " --gfn 2 water.xyz > 'my job.out'";
    // A single quote can't stand inside single quotes. The quoted text is closed, an escaped quote
    // added and the quoting reopened, giving 'it'\''s $(id).out' once the C++ escapes are read.
    // Inside the quotes the shell leaves $(id) as plain text.
    QTest::newRow("job name with a quote and a substitution")
        << QStringList{"job=it's $(id)"} << " --gfn 2 water.xyz > 'it'\\''s $(id).out'";
    // An empty structure is left out together with its separating blank, rather than written as an
    // empty quoted word.
    QTest::newRow("no structure") << QStringList{"structure="} << " --gfn 2 > job_1.out";
    QTest::newRow("structure with a blank")
        << QStringList{"structure=my molecule.xyz"} << " --gfn 2 'my molecule.xyz' > job_1.out";
    QTest::newRow("structure named like a command") << QStringList{"structure=$(touch pwned).xyz"}
                                                    << " --gfn 2 '$(touch pwned).xyz' > job_1.out";
    QTest::newRow("GFN1") << QStringList{"method=GFN1-xTB"} << " --gfn 1 water.xyz > job_1.out";
    QTest::newRow("GFN1 spin polarized") << QStringList{"method=GFN1-xTB", "spinpol"}
                                         << " --gfn 1 --spinpol --tblite water.xyz > job_1.out";
    // The setting can still be on when the method has changed. The flag pair --spinpol --tblite is
    // written for GFN1 and GFN2, and dropped for GFN0 and GFN-FF.
    QTest::newRow("GFN0 ignores a left-over spin polarization")
        << QStringList{"method=GFN0-xTB", "spinpol"} << " --gfn 0 water.xyz > job_1.out";
    QTest::newRow("GFN-FF ignores spin polarization")
        << QStringList{"method=GFN-FF", "spinpol"} << " --gfnff water.xyz > job_1.out";
    QTest::newRow("charge without unpaired electrons")
        << QStringList{"charge=2"} << " --gfn 2 water.xyz --chrg 2 > job_1.out";
    QTest::newRow("unpaired electrons without charge")
        << QStringList{"uhf=3"} << " --gfn 2 water.xyz --uhf 3 > job_1.out";
    // The "solvent?" entry is what switches solvation on. Without it, a chosen model and solvent
    // leave no trace in the command.
    QTest::newRow("solvent model and solvent are not read unless used")
        << QStringList{"model=Generalized Born with SASA model (GBSA)", "solvent=THF"}
        << " --gfn 2 water.xyz > job_1.out";
    QTest::newRow("GBSA water") << QStringList{"solvent?",
                                               "model=Generalized Born with SASA model (GBSA)"}
                                << " --gfn 2 water.xyz --gbsa Water > job_1.out";
    QTest::newRow("wet octanol is xtb's woctanol")
        << QStringList{"solvent?", "model=Generalized Born with SASA model (GBSA)",
                       "solvent=Octanol (wet)"}
        << " --gfn 2 water.xyz --gbsa woctanol > job_1.out";
    QTest::newRow("dichloromethane without subscripts")
        << QStringList{"solvent?", "solvent=CH₂Cl₂"}
        << " --gfn 2 water.xyz --alpb CH2Cl2 > job_1.out";
    QTest::newRow("chloroform") << QStringList{"solvent?", "solvent=CHCl₃"}
                                << " --gfn 2 water.xyz --alpb CHCl3 > job_1.out";
    QTest::newRow("carbon disulfide")
        << QStringList{"solvent?", "solvent=CS₂"} << " --gfn 2 water.xyz --alpb CS2 > job_1.out";
    // The settings are listed in another order than the flags come out, so the row shows that the
    // builder sets the order: grad is given last but written third, after the accuracy and
    // iterations.
    QTest::newRow("all sixteen properties in their order")
        << QStringList{"acc=2",     "iterations=300",
                       "etemp=500", "fod",
                       "lmo",       "wbo",
                       "cma",       "pop",
                       "molden",    "dipole",
                       "esp",       "vfukui",
                       "vomega",    "vea",
                       "vip",       "grad"}
        << " --gfn 2 water.xyz --acc 2 --iterations 300 --grad --etemp 500 --vip --vea --vomega "
           "--vfukui --esp --dipole --molden --pop --cma --wbo --lmo --fod > job_1.out";
    // Apart from spinpop, these settings occur in rows above without bringing in --input, so
    // spinpop is what makes the control input non-empty here. It adds no flag of its own to the
    // command.
    QTest::newRow("items in their order")
        << QStringList{"task=Frequency calculations",
                       "cpus=2",
                       "solvent?",
                       "uhf=2",
                       "charge=-2",
                       "vip",
                       "spinpop",
                       "method=GFN1-xTB"}
        << " --gfn 1 water.xyz --chrg -2 --uhf 2 --alpb Water --vip --input input.inp --hess "
           "> job_1.out --parallel 2";
}

// The command is built as the window builds it: with the input flag whenever the
// control input is not empty.
void TestFinalCommand::builds()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, command);
    const SettingsSnapshot snapshot = snapshotWith(settings);
    // Trimming makes a control input of nothing but whitespace count as empty, so no --input is
    // written for it.
    QCOMPARE(buildFinalCommand(snapshot, !composeControlInput(snapshot).trimmed().isEmpty()),
             command);
}

void TestFinalCommand::xtbNames_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("solvent"); // empty: no item has that text
    QTest::newRow("plain solvent and level") << "Water"
                                             << "Water";
    QTest::newRow("subscripts") << "CH₂Cl₂"
                                << "CH2Cl2";
    QTest::newRow("subscript three") << "CHCl₃"
                                     << "CHCl3";
    QTest::newRow("wet octanol") << "Octanol (wet)"
                                 << "woctanol";
    QTest::newRow("dry octanol stays") << "Octanol"
                                       << "Octanol";
    QTest::newRow("similar text is no item") << "octanol (wet)"
                                             << "";
}

void TestFinalCommand::xtbNames()
{
    QFETCH(QString, item);
    QFETCH(QString, solvent);
    const auto name = choices::solvents.valueOf(item);
    // A text without an item gives an empty optional and so a null QString. QString treats null
    // and empty as equal, which lets the row's "" stand for "not found".
    QCOMPARE(name ? fromView(*name) : QString(), solvent);
    // These level checks don't depend on the row and repeat with each one. They cover the renamed
    // item, an item passed through unchanged, and the lookup being case sensitive.
    QCOMPARE(choices::optimizationLevels.valueOf(QStringLiteral("extreeme")),
             std::optional<std::string_view>("extreme"));
    QCOMPARE(choices::optimizationLevels.valueOf(QStringLiteral("vtight")),
             std::optional<std::string_view>("vtight"));
    QVERIFY(!choices::optimizationLevels.valueOf(QStringLiteral("Extreeme")));
}

// Every solvent xtb gets is one bare shell word, so nothing about it needs quoting;
// a selector without a current item reads as its default.
void TestFinalCommand::everySolventNameIsOneBareWord()
{
    // Going by index through the table itself means a solvent added later is checked without
    // touching this test. shellWord returns a word unchanged when it needs no quotes, so equality
    // is the proof.
    for (int i = 0; i < choices::solvents.size(); ++i) {
        const QString name = fromView(choices::solvents.valueAt(i));
        QCOMPARE(shellWord(name), name);
    }
    // Qt selectors report index -1 when nothing is selected, a value the loop above doesn't reach.
    QCOMPARE(choices::tasks.valueAt(-1), Task::SinglePoint);
    QCOMPARE(choices::solvents.valueAt(-1), std::string_view("Water"));
}

void TestFinalCommand::inputFlagWhereTheBuilderPutsIt_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::newRow("optimization") << QStringList{"task=Geometrical optimization"};
    QTest::newRow("optimization with every option") << everyOptimizationOption;
    QTest::newRow("names with blanks")
        << QStringList{"task=Geometrical optimization", "structure=my anion.xyz", "job=opt anion"};
    QTest::newRow("optimization + frequencies at a level")
        << QStringList{"task=Optimization + Frequencies", "level=crude", "method=GFN-FF"};
}

// A command built without a control input, given the flag afterwards, is the command
// built with one.
void TestFinalCommand::inputFlagWhereTheBuilderPutsIt()
{
    QFETCH(QStringList, settings);
    const SettingsSnapshot snapshot = snapshotWith(settings);
    // The flag is passed as false whatever the snapshot's control input holds, so withControlInput
    // has to find the place itself. For example, " --gfn 2 water.xyz --opt > job_1.out" must gain
    // "--input input.inp" right before --opt.
    const Result<CommandWithInput> given = withControlInput(buildFinalCommand(snapshot, false));
    // Must come before std::get, which throws when the result holds an error. QVERIFY leaves the
    // test on failure, so the next line isn't reached then.
    QVERIFY(!errorOf(given));
    QCOMPARE(std::get<CommandWithInput>(given).text, buildFinalCommand(snapshot, true));
}

void TestFinalCommand::inputFlagInHandEdits_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("given"); // the line when it cannot be given
    // The doubled and tripled blanks must survive: the flag is inserted before --opt in the text
    // as it stands, and the line is not split and joined again.
    QTest::newRow("hand edits stay as they are")
        << " --gfn 2 water.xyz  --acc 0.5 --opt   > job_1.out --parallel 2"
        << " --gfn 2 water.xyz  --acc 0.5 --input input.inp --opt   > job_1.out --parallel 2";
    QTest::newRow("already reading input.inp")
        << " --gfn 2 water.xyz --input input.inp --opt > j.out"
        << " --gfn 2 water.xyz --input input.inp --opt > j.out";
    // The short form counts as the same flag, so the command comes back unchanged instead of
    // getting a second one.
    QTest::newRow("xtb's short flag for it") << " --gfn 2 water.xyz -I input.inp --ohess > j.out"
                                             << " --gfn 2 water.xyz -I input.inp --ohess > j.out";
    // A different file is neither replaced nor joined by a second flag; the call gives an error
    // that names the file found.
    QTest::newRow("another control input")
        << " --gfn 2 water.xyz --input mine.inp --opt > j.out"
        << "the final command reads another control input (mine.inp), not the \"Input file\" "
           "written as input.inp";
    QTest::newRow("no optimization") << " --gfn 2 water.xyz --hess > j.out"
                                     << "the final command runs no optimization (--opt or "
                                        "--ohess) for the constraints to act in";
    // The task flag is matched as a whole word, so --optts doesn't pass for --opt and the result
    // is the same error as with no optimization at all.
    QTest::newRow("a flag that only begins like one")
        << " --gfn 2 water.xyz --optts > j.out"
        << "the final command runs no optimization (--opt or --ohess) for the constraints to act "
           "in";
}

void TestFinalCommand::inputFlagInHandEdits()
{
    QFETCH(QString, command);
    QFETCH(QString, given);
    const Result<CommandWithInput> result = withControlInput(command);
    // One column serves both outcomes: the error message if there is one, otherwise the finished
    // command.
    QCOMPARE(errorOf(result) ? *errorOf(result) : std::get<CommandWithInput>(result).text, given);
}

// Runs the tests without creating an application object, so they can't use widgets or an event
// loop. The moc include below is needed because the Q_OBJECT class is defined in a source file
// rather than a header.
QTEST_APPLESS_MAIN(TestFinalCommand)
#include "tst_final_command.moc"

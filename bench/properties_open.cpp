// The Properties tab of a job of 1,000 atoms, from the moment its progress window is
// made until the tab's tables of what the job computed (orbitals and dipole, the atoms
// with their charges, the bonds with their orders) are painted; against the same
// window on the job's report alone, until its results table is painted. Also the
// longest time the window's event loop went without turning meanwhile.
//
//   properties_open make <job folder>    writes a job folder in the shapes xtb 6.5.1
//                                         writes: job.out (from a real report, with a
//                                         property printout and Wiberg table of 1,000
//                                         atoms), charges, wbo, xtbopt.xyz
//   properties_open window <job folder> <report-only folder>
//                                         prints the rows (see bench/run)

#include "app/dialogs.h"
#include "bench_rows.h"
#include "progress/progress_window.h"
#include "stall_meter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <random>
#include <vector>

using namespace bench;

namespace {

// Both modes depend on this number: make writes this many atoms into the files, and measure takes
// the atoms table as filled at exactly this many rows. After changing it, make the job folder
// again, or the window mode waits for a row count that never comes.
constexpr int atomCount = 1000;
constexpr double targetMs = 100;
constexpr double stallTargetMs = 16;
constexpr int runs = 7;

// A chain of CH2 groups ending in O and H atoms, 1.5 Å apart along a zigzag.
struct Chain
{
    QVector<char> elements;
    QVector<double> charges;
    struct Bond
    {
        // Bond ends are zero-based indices into elements, with first below second. The xtb files
        // count atoms from 1, so makeJob adds 1 to both when it writes wbo.
        int first;
        int second;
        double order;
    };
    QVector<Bond> bonds;

    Chain()
    {
        // The fixed seed repeats the same sequence on each make. Charges draw from it first and
        // bond orders after them, so an extra draw in the first loop also changes the orders.
        std::mt19937 random(11);
        std::uniform_real_distribution<double> spread(-0.05, 0.05);
        for (int atom = 0; atom < atomCount; ++atom) {
            // The carbon test comes first and wins where both hold: atom 18 leaves remainder 1 on
            // division by 17 but is a multiple of 3, so it is C. Atoms 1 and 35 become O, atom 2
            // becomes H.
            const char element = atom % 3 == 0 ? 'C' : atom % 17 == 1 ? 'O' : 'H';
            elements << element;
            charges << (element == 'C' ? -0.1 : element == 'O' ? -0.44 : 0.05) + spread(random);
        }
        for (int atom = 0; atom < atomCount; ++atom) {
            // An atom that is no carbon binds to the carbon that opens its group: atom 5 gives the
            // bond 3-5. A carbon binds to the next one, 3 to 6, until no next one exists: 996
            // binds to 999, but 1002 is past the end. That makes 666 + 333 = 999 bonds, which join
            // all the atoms into one piece.
            if (atom % 3 != 0)
                bonds.append({atom - atom % 3, atom, 0.97 + spread(random)});
            else if (atom + 3 < atomCount)
                bonds.append({atom, atom + 3, 1.01 + spread(random)});
        }
    }
};

void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A short write counts as a failure too, since write returns the number of bytes it took, or
    // -1.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        fail("properties_open", QStringLiteral("cannot write ") + path);
}

// The property printout and final box of a 1,000-atom report in xtb 6.5.1's layout,
// after the set-up of a real report.
QByteArray report(const Chain &chain, const QByteArray &realHead)
{
    QByteArray text = realHead;
    text += "           -------------------------------------------------\n"
            "          |                Property Printout                |\n"
            "           -------------------------------------------------\n\n"
            "    * Orbital Energies and Occupations\n\n"
            "         #    Occupation            Energy/Eh            Energy/eV\n"
            "      -------------------------------------------------------------\n";
    // The highest occupied orbital has the number 1000, so the rows below run from 988 to 1012: 13
    // occupied and 12 empty.
    const int homo = atomCount;
    char line[200];
    for (int orbital = homo - 12; orbital <= homo + 12; ++orbital) {
        // Levels lie 0.01 Eh apart, and the empty ones are lifted by a further 0.45: orbital 988
        // gets -0.52, 1000 gets -0.40 and 1001 gets 0.06.
        const double eh = -0.4 + 0.01 * (orbital - homo) + (orbital > homo ? 0.45 : 0);
        // An empty orbital has a blank occupation column. Its energy field is 34 wide to take up
        // that space, so that in both kinds of row the energy ends at column 45 (10 + 8 + 6 + 1 +
        // 20 and 10 + 1 + 34).
        if (orbital <= homo)
            std::snprintf(line, sizeof line, "%10d        2.0000 %20.7f %20.4f%s\n", orbital, eh,
                          eh * 27.211386, orbital == homo ? " (HOMO)" : "");
        else
            std::snprintf(line, sizeof line, "%10d %34.7f %20.4f%s\n", orbital, eh, eh * 27.211386,
                          orbital == homo + 1 ? " (LUMO)" : "");
        text += line;
        // A row of dots follows the first orbital, so a parser of this table has to get past a
        // line without numbers between two orbitals.
        if (orbital == homo - 12)
            text += "       ...           ...                  ...                  ...\n";
    }
    text += "      -------------------------------------------------------------\n"
            "                  HL-Gap            0.4500000 Eh           12.2451 eV\n"
            "             Fermi-level           -0.1750000 Eh           -4.7620 eV\n\n"
            "     #   Z          covCN         q      C6AA      α(0)\n";
    for (int atom = 0; atom < atomCount; ++atom) {
        const char element = chain.elements[atom];
        std::snprintf(line, sizeof line, "%6d %3d %c %14.3f %9.3f %9.3f %9.3f\n", atom + 1,
                      element == 'C'   ? 6
                      : element == 'O' ? 8
                                       : 1,
                      element, 3.7, chain.charges[atom], 20.0, 6.5);
        text += line;
    }
    // The varied orders of chain.bonds do not appear in this table; makeJob writes those to the
    // wbo file.
    text += "\nWiberg/Mayer (AO) data.\nlargest (>0.10) Wiberg bond orders for each atom\n\n";
    for (int atom = 0; atom < atomCount; ++atom) {
        std::snprintf(line, sizeof line, "%6d %3d %c    %5.3f --     2 H    0.986\n", atom + 1, 6,
                      chain.elements[atom], 3.99);
        text += line;
    }
    text += "\nmolecular dipole:\n"
            "                 x           y           z       tot (Debye)\n"
            " q only:       -0.423      -0.338      -0.162\n"
            "   full:       -0.555      -0.472      -0.290       1.994\n\n"
            "           -------------------------------------------------\n"
            "          | TOTAL ENERGY            -1391.867159881 Eh   |\n"
            "          | GRADIENT NORM               0.000470184954 Eh/α |\n"
            "          | HOMO-LUMO GAP              12.245100000000 eV   |\n"
            "           -------------------------------------------------\n\n"
            "------------------------------------------------------------------------\n"
            " * finished run on 2026/12/14 at 12:00:00.000\n"
            "------------------------------------------------------------------------\n";
    return text;
}

void makeJob(const QString &folder, const QString &realReport)
{
    QFile real(realReport);
    if (!real.open(QIODevice::ReadOnly))
        fail("properties_open", QStringLiteral("cannot read ") + realReport);
    QByteArray head = real.readAll();
    // The real report must contain this heading: everything from it on is dropped and replaced by
    // the text that report() makes.
    head.truncate(head.indexOf("Property Printout"));
    // The first cut leaves the start of the heading's own line and the box's top rule above it.
    // Searching back from just before the last newline finds the end of the line above that rule,
    // and the cut goes after it. In "abc\n---\n|  " the last newline is at 7 and the one before at
    // 3, so 4 bytes, "abc\n", remain. Without this the box's top would appear twice, as report()
    // prints its own.
    head.truncate(head.lastIndexOf('\n', head.lastIndexOf('\n') - 1) + 1);
    const Chain chain;
    // The folder must exist already, because opening a QFile for writing does not create
    // directories.
    writeText(folder + QStringLiteral("/job.out"), report(chain, head));
    QByteArray charges, wbo,
        xyz = QByteArray::number(atomCount) + "\n energy: -1391.867 gnorm: "
                                              "0.0004 xtb: 6.5.1 (unknown)\n";
    char line[120];
    for (int atom = 0; atom < atomCount; ++atom) {
        std::snprintf(line, sizeof line, "%14.8f\n", chain.charges[atom]);
        charges += line;
        // The integer division gives the three atoms of a group the same x. Atoms 3, 4 and 5 land
        // at (1.5, 0, -0.9), (1.5, 1.09, -0.9) and (1.5, 1.09, 0.9).
        std::snprintf(line, sizeof line, "%c %22.14f %22.14f %22.14f\n", chain.elements[atom],
                      1.5 * (atom / 3), atom % 3 == 0 ? 0.0 : 1.09, atom % 3 == 2 ? 0.9 : -0.9);
        xyz += line;
    }
    for (const Chain::Bond &bond : chain.bonds) {
        std::snprintf(line, sizeof line, "%12d%12d%21.16f     \n", bond.first + 1, bond.second + 1,
                      bond.order);
        wbo += line;
    }
    writeText(folder + QStringLiteral("/charges"), charges);
    writeText(folder + QStringLiteral("/wbo"), wbo);
    writeText(folder + QStringLiteral("/xtbopt.xyz"), xyz);
}

JobRecord endedJob(const QString &folder)
{
    JobRecord job;
    job.request.id = JobId::create();
    job.request.jobName = QStringLiteral("job");
    job.request.jobFolder = folder;
    job.request.structurePath = folder + QStringLiteral("/xtbopt.xyz");
    job.state = JobState::Ended;
    return job;
}

// Notes when a widget is first painted while `ready` holds: the moment the event
// loop turns after that paint.
class PaintWatch : public QObject
{
  public:
    explicit PaintWatch(std::function<bool()> ready) : ready(std::move(ready)) {}
    bool seen() const { return done; }

  protected:
    // An event filter runs before the widget handles the event, so at this point nothing is
    // painted yet. Setting done here would stop the clock too early; the zero timer sets it once
    // control is back in the event loop. The painted flag keeps later paints from starting another
    // timer, and returning false lets the paint go on to the widget.
    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted && ready()) {
            painted = true;
            QTimer::singleShot(0, this, [this] { done = true; });
        }
        return false;
    }

  private:
    std::function<bool()> ready;
    bool painted = false;
    bool done = false;
};

struct Opening
{
    double ms = 0;
    double stallMs = 0;
};

// From the window's construction until the view is painted with `ready` holding.
Opening open(const QString &folder, bool properties,
             const std::function<QAbstractItemView *(QWidget &)> &viewOf,
             const std::function<bool(QAbstractItemView &)> &ready)
{
    StallMeter stall;
    QElapsedTimer clock;
    // The clock starts before the window exists, so constructing it, switching tabs and showing it
    // all count towards ms.
    clock.start();
    JobProgressWindow progress(endedJob(folder), nullptr, qtDialogs());
    progress.resize(1200, 600);
    if (properties) {
        auto *tabs = progress.findChild<QTabWidget *>(QStringLiteral("jobTabs"));
        // The tab is chosen before show(), so the window's first paint already has it in front.
        // Both object names must exist in the window, as neither lookup is checked for null.
        tabs->setCurrentWidget(progress.findChild<QWidget *>(QStringLiteral("propertiesTab")));
    }
    QAbstractItemView *view = viewOf(progress);
    PaintWatch watch([&] { return ready(*view); });
    // An item view draws its rows on its viewport, so the paint events to watch arrive there and
    // not at the view itself.
    view->viewport()->installEventFilter(&watch);
    progress.show();
    // The meter starts after show(), so the stall leaves out the construction and the show() call,
    // which ms includes.
    stall.start();
    if (!runUntil([&] { return watch.seen(); }, 30000))
        fail("properties_open", QStringLiteral("the table was not filled and painted: %1 rows")
                                    .arg(view->model()->rowCount()));
    Opening opening;
    opening.ms = clock.nsecsElapsed() / 1e6;
    opening.stallMs = stall.stop().wall;
    return opening;
}

void measure(const QString &folder, const QString &reportOnly)
{
    const auto atoms = [](QWidget &window) {
        return static_cast<QAbstractItemView *>(
            window.findChild<QTableView *>(QStringLiteral("jobAtomsTable")));
    };
    const auto results = [](QWidget &window) {
        return static_cast<QAbstractItemView *>(
            window.findChild<QTableWidget *>(QStringLiteral("jobResultsTable")));
    };
    // The row count alone is not enough, since a model can be full while its tab is hidden. A
    // paint that comes before the rows are in is ignored, and the watch waits for a later one.
    const auto filled = [](QAbstractItemView &view) {
        return view.model()->rowCount() == atomCount && view.isVisible();
    };
    const auto hasRows = [](QAbstractItemView &view) { return view.model()->rowCount() > 0; };
    std::vector<double> times, baselines, stalls;
    // Each round opens both windows in turn, so a slow spell of the machine tends to fall on both
    // series and not on one side of the ratio. The baseline's stall is not kept.
    for (int run = 0; run < runs; ++run) {
        const Opening opening = open(folder, true, atoms, filled);
        times.push_back(opening.ms);
        stalls.push_back(opening.stallMs);
        baselines.push_back(open(reportOnly, false, results, hasRows).ms);
    }
    const double ms = medianOf(times);
    const double baseline = medianOf(baselines);
    // The stall is judged by its worst run, not its median, so a single long block in one of the 7
    // openings fails the row.
    const double stall = *std::max_element(stalls.begin(), stalls.end());
    // The verdict compares the unrounded value, while the text shows one decimal: 99.96 is printed
    // as 100.0 ms and still passes.
    row(QStringLiteral("progress window: Properties tab of a %1-atom job, window made until its "
                       "tables are painted, median of %2 (baseline: the report alone, until "
                       "the results table is painted)")
            .arg(QLocale(QLocale::English).toString(atomCount))
            .arg(runs),
        QStringLiteral("%1 ms").arg(ms, 0, 'f', 1),
        QStringLiteral("%1 ms").arg(baseline, 0, 'f', 1), ratioText(ms, baseline),
        QStringLiteral("< %1 ms").arg(targetMs), ms < targetMs);
    row(QStringLiteral("progress window: longest GUI-thread stall meanwhile, slowest of %1")
            .arg(runs),
        QStringLiteral("%1 ms").arg(stall, 0, 'f', 1), QStringLiteral("n/a"), QStringLiteral("n/a"),
        QStringLiteral("<= %1 ms").arg(stallTargetMs), stall <= stallTargetMs);
}

} // namespace

int main(int argc, char *argv[])
{
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    // This mode writes files without any window, so it returns before a QApplication is made.
    if (mode == QLatin1String("make") && argc == 4) {
        makeJob(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    if (mode != QLatin1String("window") || argc != 4)
        fail("properties_open", QStringLiteral("usage: properties_open make <job folder> <real "
                                               "report>, or window <job folder> <report-only "
                                               "folder>"));
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that; the windows then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    measure(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    return 0;
}

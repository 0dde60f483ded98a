// The IR spectrum of a frequency job of 1,000 atoms (2,994 modes) in its progress
// window, on the offscreen platform: the time from the window's opening until its
// spectrum is painted, with the "IR spectrum" tab brought to the front as soon as it
// is there (as a chemist who opened the window for it does), wall clock; the same
// with the job's g98.out of those modes beside it; and the GUI thread's CPU time from
// a changed FWHM or scale factor until the curve is painted again.
//
//   ir_spectrum <report of a real frequency job> <folder>
//
// Makes two job folders under <folder>, the report with a vibspectrum of 2,994 modes,
// and the same with their g98.out (some 70 MB); prints the rows (see bench/run).

#include "app/dialogs.h"
#include "bench_rows.h"
#include "ended_job.h"
#include "progress/ir_spectrum_chart.h"
#include "progress/ir_spectrum_tab.h"
#include "progress/progress_window.h"
#include "tab_timing.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QTabWidget>
#include <QtCharts/QLineSeries>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace bench;

namespace {

constexpr int atomCount = 1000;
// Three per atom, so 3,000 in all. Taking off the six translations and rotations leaves the 2,994
// vibrations that the files and the stick count below rely on.
constexpr int modeCount = 3 * atomCount;
constexpr int translationsAndRotations = 6;
constexpr int openings = 7;
constexpr int changes = 20;
constexpr double openTargetMs = 100;
constexpr double redrawTargetMs = 16;

// Points to the application object in main, which sets it before slowestRedraws uses it.
TimedApplication *app;

struct Mode
{
    double wavenumber;
    double intensity;
};

// 2,994 vibrations between 20 and 3600 cm⁻¹, denser where a large molecule has them.
std::vector<Mode> makeModes()
{
    // The fixed seed makes repeated runs with the same standard library measure the same spectrum.
    std::mt19937 random(22);
    std::uniform_real_distribution<double> fraction(0, 1);
    std::vector<Mode> modes;
    for (int i = 0; i < modeCount - translationsAndRotations; ++i) {
        // Four fifths of the modes fall between 20 and 1720, the rest between 2800 and 3600, with
        // none in the gap. A place of 0.4 gives 20 + 0.5 * 1700 = 870; from 0.8 on, a second
        // random number picks the position.
        const double place = fraction(random);
        const double wavenumber =
            place < 0.8 ? 20 + place / 0.8 * 1700 : 2800 + fraction(random) * 800;
        // The fourth power makes most bands weak and a few strong: a fraction of 0.5 gives 18.75
        // of the possible 300.
        modes.push_back({wavenumber, 300 * std::pow(fraction(random), 4)});
    }
    // Both file writers go through the modes in this order, so the vibrations come in the same
    // ascending sequence in vibspectrum and in g98.out.
    std::sort(modes.begin(), modes.end(),
              [](const Mode &a, const Mode &b) { return a.wavenumber < b.wavenumber; });
    return modes;
}

// Replaces a file left by an earlier run; a file that cannot be opened or a short write ends the
// benchmark.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail("ir_spectrum", QStringLiteral("cannot write ") + path);
}

QByteArray vibspectrum(const std::vector<Mode> &modes)
{
    QByteArray text = "$vibrational spectrum\n"
                      "#  mode     symmetry     wave number   IR intensity    selection rules\n"
                      "#                         cm**(-1)      (km*mol⁻¹)       IR     RAMAN\n";
    char line[120];
    // The six translations and rotations come first, with zero wavenumber and intensity, no
    // symmetry label and dashes instead of YES.
    for (int i = 0; i < translationsAndRotations; ++i) {
        std::snprintf(line, sizeof line, "%6d %26.2f %15.5f        -       - \n", i + 1, 0.0, 0.0);
        text += line;
    }
    for (size_t i = 0; i < modes.size(); ++i) {
        // Numbering goes on after those six: the first vibration is mode 7 and the last, at i =
        // 2993, is mode 3000.
        std::snprintf(line, sizeof line, "%6d        a   %15.2f %15.5f       YES     YES\n",
                      int(i) + translationsAndRotations + 1, modes[i].wavenumber,
                      modes[i].intensity);
        text += line;
    }
    return text + "$end\n";
}

// The layout of xtb's g98.out: the geometry, then the modes in groups of three, each
// with one row of displacements per atom.
QByteArray g98(const std::vector<Mode> &modes)
{
    std::mt19937 random(98);
    std::uniform_real_distribution<double> shift(-0.5, 0.5);
    QByteArray text = " Entering Gaussian System\n"
                      "                         Standard orientation:\n"
                      " ---------------------------------------------------------------\n"
                      "  Center     Atomic     Atomic              Coordinates (Angstroms)\n"
                      "  Number     Number      Type              X           Y           Z\n"
                      " ---------------------------------------------------------------\n";
    char line[200];
    for (int atom = 0; atom < atomCount; ++atom) {
        // Places carbon atoms on a 10 by 10 by 10 grid with 1.5 Å spacing. Atom index 234 lands at
        // x = 6.0, y = 4.5, z = 3.0.
        std::snprintf(line, sizeof line, " %5d %10d %13d %15.6f %11.6f %11.6f\n", atom + 1, 6, 0,
                      (atom % 10) * 1.5, (atom / 10 % 10) * 1.5, (atom / 100) * 1.5);
        text += line;
    }
    text += " ---------------------------------------------------------------\n";
    // The 2,994 vibrations make 998 full groups; the six zero modes are not written here. The
    // smaller count matters only if the number of modes stops being a multiple of three.
    for (size_t first = 0; first < modes.size(); first += 3) {
        const size_t count = std::min<size_t>(3, modes.size() - first);
        // Frequencies and intensities stand on separate lines of the file, so one loop collects
        // both and they are joined afterwards.
        QByteArray frequencies = " Frequencies --", intensities = " IR Inten    --";
        for (size_t i = first; i < first + count; ++i) {
            std::snprintf(line, sizeof line, " %10.4f             ", modes[i].wavenumber);
            frequencies += line;
            std::snprintf(line, sizeof line, " %10.4f             ", modes[i].intensity);
            intensities += line;
        }
        text += frequencies + '\n' + intensities + "\n Atom AN      X      Y      Z\n";
        // This loop makes nearly all of the file's size: 998 groups of 1,000 rows, each 78 bytes
        // long with its newline.
        for (int atom = 0; atom < atomCount; ++atom) {
            std::snprintf(line, sizeof line, "%4d %3d", atom + 1, 6);
            text += line;
            for (size_t i = 0; i < count; ++i) {
                std::snprintf(line, sizeof line, "   %6.2f %6.2f %6.2f", shift(random),
                              shift(random), shift(random));
                text += line;
            }
            text += '\n';
        }
    }
    return text;
}

// The spectrum tab, drawn once its chart holds every real vibration's stick.
const TimedTab spectrumTab{"ir_spectrum", QStringLiteral("irSpectrumTab"),
                           [](QWidget *tab) -> QtCharts::QChartView * {
                               // The cast is unchecked. It holds as long as the widget with the
                               // object name irSpectrumTab really is an IrSpectrumTab.
                               return static_cast<IrSpectrumTab *>(tab)->chart();
                           },
                           [](QWidget *tab) {
                               // Demands the exact number, 2,994, so a chart that is still empty
                               // or only partly filled does not count as drawn. The six zero modes
                               // must not have sticks, or this would never hold.
                               return static_cast<IrSpectrumTab *>(tab)->chart()->sticks().size() ==
                                      modeCount - translationsAndRotations;
                           }};

// The slowest redraw of each kind in milliseconds. Starting at zero lets the first measurement
// replace it through std::max.
struct Redraws
{
    double lorentzian = 0;
    double gaussian = 0;
    double scale = 0;
};

// Opens one window on the job folder and changes its controls in turn, keeping the worst time for
// each. The window stays open throughout, so every series starts from the settings the one before
// it left.
Redraws slowestRedraws(const QString &folder)
{
    JobProgressWindow window(endedJob(folder), nullptr, qtDialogs());
    window.resize(1200, 600);
    window.show();
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("jobTabs"));
    auto *tab = window.findChild<IrSpectrumTab *>(QStringLiteral("irSpectrumTab"));
    // The tab is looked up once and then waited for until the tab bar shows it, which needs the
    // event loop to run. After 60 seconds without it the benchmark gives up.
    if (!runUntil([&] { return tabs->isTabVisible(tabs->indexOf(tab)); }, 60000))
        fail("ir_spectrum", QStringLiteral("no spectrum tab"));
    tabs->setCurrentWidget(tab);
    // Lets the work that opening the tab sets off run its course, so that it is not charged to the
    // first change.
    runFor(500);
    IrSpectrumChart *chart = tab->chart();
    auto *fwhm = tab->findChild<QDoubleSpinBox *>(QStringLiteral("irFwhmBox"));
    auto *scale = tab->findChild<QDoubleSpinBox *>(QStringLiteral("irScaleBox"));
    auto *shape = tab->findChild<QComboBox *>(QStringLiteral("irLineShapeBox"));
    Redraws slowest;
    // Steps the box through twenty values, from + step to from + 20 * step; for the FWHM that is
    // 21 to 40. Successive values have to differ, because a spin box sends no change signal when
    // it is set to the value it already has, and then no repaint would follow.
    const auto slowestOf = [&](double &figure, QDoubleSpinBox *box, double from, double step) {
        for (int i = 0; i < changes; ++i)
            figure =
                std::max(figure, changeToPainted(
                                     *app, chart, [&] { box->setValue(from + (i + 1) * step); },
                                     spectrumTab.benchmark));
    };
    // Nothing has touched the line shape yet, so this series measures the shape the tab starts
    // with, reported as Lorentzian.
    slowestOf(slowest.lorentzian, fwhm, 20, 1);
    // Runs from 0.952 to 0.99 while the FWHM stays at 40, where the series before ended.
    slowestOf(slowest.scale, scale, 0.95, 0.002);
    // The switch of shape redraws the curve too. The wait after it keeps that redraw out of the
    // Gaussian figures, whose first value, 21, again differs from the 40 still in the box.
    shape->setCurrentIndex(1);
    runFor(200);
    slowestOf(slowest.gaussian, fwhm, 20, 1);
    return slowest;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ir_spectrum <report of a frequency job> <folder>\n");
        return 2;
    }
    // Qt reads this when the application object is constructed, so it has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication application(argc, argv);
    app = &application;
    QFile reportFile(QString::fromLocal8Bit(argv[1]));
    if (!reportFile.open(QIODevice::ReadOnly))
        fail("ir_spectrum", QStringLiteral("cannot read ") + reportFile.fileName());
    const QByteArray report = reportFile.readAll();
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    const QString sticksAlone = folder.filePath(QStringLiteral("sticks"));
    const QString withModes = folder.filePath(QStringLiteral("modes"));
    const std::vector<Mode> modes = makeModes();
    // Both folders get the same report and the same vibspectrum, so the g98.out added to the
    // second one is the only difference between the two opening times.
    for (const QString &job : {sticksAlone, withModes}) {
        QDir().mkpath(job);
        write(job + QStringLiteral("/job.out"), report);
        write(job + QStringLiteral("/vibspectrum"), vibspectrum(modes));
    }
    write(withModes + QStringLiteral("/g98.out"), g98(modes));
    // Shifting by 20 bits divides by 1,048,576 and drops the remainder, so the size is in whole
    // binary megabytes.
    std::fprintf(stderr, "ir_spectrum: g98.out of %d atoms, %lld MB\n", atomCount,
                 QFile(withModes + QStringLiteral("/g98.out")).size() >> 20);

    const double opening = medianOpening(application, endedJob(sticksAlone), spectrumTab, openings);
    const double openingWithModes =
        medianOpening(application, endedJob(withModes), spectrumTab, openings);
    // Uses the folder without g98.out, so reading that large file cannot mix with the redraws.
    const Redraws redraws = slowestRedraws(sticksAlone);

    // Rounds for display only; the targets are checked against the full value, so 15.96 prints as
    // 16.0 ms and still passes.
    const auto ms = [](double value) {
        return QString::number(value, 'f', 1) + QStringLiteral(" ms");
    };
    // The target's text and the mode and atom counts in the label are written out by hand, so they
    // have to be changed together with the constants at the top. The baseline and ratio columns
    // stay empty, as there is nothing to compare with.
    row(QStringLiteral("IR spectrum: 2,994 modes of 1,000 atoms, window open until the spectrum "
                       "is painted, median of %1")
            .arg(openings),
        ms(opening), QString(), QString(), QStringLiteral("< 100 ms"), opening < openTargetMs);
    row(QStringLiteral("IR spectrum: the same with the g98.out of those modes beside it (%1 MB), "
                       "which is read after the spectrum")
            .arg(QFile(withModes + QStringLiteral("/g98.out")).size() >> 20),
        ms(openingWithModes), QString(), QString(), QStringLiteral("< 100 ms"),
        openingWithModes < openTargetMs);
    // Shares the label and the target among the three redraw rows. The slowest of the twenty
    // changes decides, so a single slow repaint is enough to miss the target.
    const auto redrawRow = [&](const QString &what, double value) {
        row(QStringLiteral("IR spectrum: %1 changed until the curve of 2,994 modes is painted "
                           "again, GUI-thread CPU, slowest of %2")
                .arg(what)
                .arg(changes),
            ms(value), QString(), QString(), QStringLiteral("< 16 ms"), value < redrawTargetMs);
    };
    redrawRow(QStringLiteral("FWHM (Lorentzian)"), redraws.lorentzian);
    redrawRow(QStringLiteral("FWHM (Gaussian)"), redraws.gaussian);
    redrawRow(QStringLiteral("scale factor"), redraws.scale);
    // Reached even when a target was missed; other exit codes mean that the arguments were wrong
    // or that the measurement could not be made.
    return 0;
}

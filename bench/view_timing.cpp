// Times of the structure view on a display with OpenGL, for bench/view_drawing:
//   view_timing first-open FILE   ms from a double click's handler to the first frame
//                                 on screen: module load, window, file read, drawing,
//                                 with a main window shown before, as in the program.
//                                 Once per process, as the module loads once; what the
//                                 driver's shader cache holds is the caller's to set.
//   view_timing frame-update      ms of one frame update of 1,000 atoms, from
//                                 showFrame() to the frame on screen, each on a line;
//                                 their mean CPU time on standard error.
//   view_timing frame-update charges
//                                 the same with the atoms coloured by charge and the
//                                 bond orders written.
//   view_timing atom-pick         atoms of 1,000 picked by clicks, up to four and let go
//                                 by a click beside them, over and over: for each click
//                                 "handled-ms shown-ms" on a line, from the press to the
//                                 click handled (the pick, its line, the drawing's scene
//                                 given the halos) and to the frame on screen.
// The module is found beside this program, as the program finds it beside itself.

#include "app/dialogs.h"
#include "view/atom_pick.h"
#include "view/structure_view.h"
#include "view/structure_view_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Runs the event loop until the drawing has put a frame on screen; false after 10 s.
bool waitForFrame(QOpenGLWidget *drawing)
{
    QEventLoop loop;
    QObject::connect(drawing, &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

QOpenGLWidget *drawingOf(QWidget *view)
{
    auto *drawing = view->findChild<QOpenGLWidget *>(QStringLiteral("moleculeView"));
    if (!drawing)
        std::fprintf(stderr, "view_timing: no 3D view: %s\n",
                     qPrintable(view->findChild<QWidget *>(QStringLiteral("viewStatusLabel"))
                                    ->property("text")
                                    .toString()));
    return drawing;
}

// CPU time of the process so far, all threads, in ms: what a first opening costs
// however busy the machine is.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

int firstOpen(const QString &path)
{
    // The program's main window is on screen when a structure is double-clicked, and
    // with it the OpenGL driver, through which Qt chooses the windows' visuals on X.
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    mainWindow.show();
    while (!mainWindow.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double cpuBefore = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    StructureViewWindows windows;
    StructureViewWindow *window = windows.open(path, qtDialogs());
    const double openedMs = timer.nsecsElapsed() / 1e6;
    QEventLoop reading;
    QObject::connect(window, &StructureViewWindow::fileShown, &reading, &QEventLoop::quit);
    reading.exec();
    const double shownMs = timer.nsecsElapsed() / 1e6;
    QOpenGLWidget *drawing = drawingOf(window->view());
    if (!drawing || !waitForFrame(drawing))
        return 1;
    std::fprintf(stderr,
                 "view_timing: window object made after %.1f ms, file shown after %.1f ms, "
                 "first frame after %.1f ms; CPU time %.1f ms\n",
                 openedMs, shownMs, timer.nsecsElapsed() / 1e6, processCpuMs() - cpuBefore);
    std::printf("%.1f\n", timer.nsecsElapsed() / 1e6);
    return 0;
}

// 1,000 atoms of water molecules on a grid, 3 Å apart, in two frames that differ by
// a small turn of every molecule.
Trajectory waterGrid()
{
    const double offsets[][3] = {{0, 0, 0.1173}, {0, 0.7572, -0.4692}, {0, -0.7572, -0.4692}};
    Trajectory grid;
    grid.frames.resize(2);
    for (int atom = 0; atom < 1000; ++atom) {
        const int molecule = atom / 3, place = atom % 3;
        grid.atomicNumbers << (place == 0 ? 8 : 1);
        const double x = 3.0 * (molecule % 7), y = 3.0 * (molecule / 7 % 7),
                     z = 3.0 * (molecule / 49);
        for (int frame = 0; frame < 2; ++frame) {
            const double turn = frame * 0.3;
            grid.frames[frame].positions
                << Position{x + offsets[place][0] + turn * offsets[place][1], y + offsets[place][1],
                            z + offsets[place][2]};
        }
    }
    return grid;
}

int frameUpdates(bool charges)
{
    StructureView view;
    view.resize(900, 700);
    view.show();
    const Trajectory grid = waterGrid();
    if (charges) {
        QVector<double> perAtom;
        QVector<BondOrder> bonds;
        for (int atom = 0; atom < grid.atomicNumbers.size(); ++atom) {
            perAtom << (atom % 3 == 0 ? -0.56 : 0.28);
            if (atom % 3 != 0)
                bonds << BondOrder{atom - atom % 3, atom, 0.92};
        }
        view.setAtomProperties(perAtom, bonds);
    }
    view.showTrajectory(grid);
    QOpenGLWidget *drawing = drawingOf(&view);
    if (!drawing || !waitForFrame(drawing))
        return 1;
    if (charges) {
        view.findChild<QCheckBox *>(QStringLiteral("colourByChargeBox"))->setChecked(true);
        view.findChild<QCheckBox *>(QStringLiteral("showBondOrdersBox"))->setChecked(true);
        if (!waitForFrame(drawing))
            return 1;
    }
    // The first few frames still fill caches of the OpenGL driver; they are not timed.
    constexpr int warmUps = 5, timed = 40;
    double cpuStart = 0;
    for (int update = 1; update <= warmUps + timed; ++update) {
        if (update == warmUps + 1)
            cpuStart = processCpuMs();
        QElapsedTimer timer;
        timer.start();
        view.showFrame(update % 2);
        if (!waitForFrame(drawing))
            return 1;
        if (update > warmUps)
            std::printf("%.2f\n", timer.nsecsElapsed() / 1e6);
    }
    std::fprintf(stderr, "view_timing: frame update CPU time %.2f ms\n",
                 (processCpuMs() - cpuStart) / timed);
    return 0;
}

// Points of the drawing where `count` atoms are drawn, each another atom; fewer when
// fewer are in sight.
QVector<QPoint> pointsOfAtoms(const StructureView &view, QWidget *drawing, int count)
{
    QVector<int> atoms;
    QVector<QPoint> points;
    for (int y = 0; y < drawing->height() && points.size() < count; y += 3)
        for (int x = 0; x < drawing->width() && points.size() < count; x += 3) {
            const int atom = view.atomAt(QPoint(x, y));
            if (atom >= 0 && !atoms.contains(atom)) {
                atoms << atom;
                points << QPoint(x, y);
            }
        }
    return points;
}

int atomPicks()
{
    StructureView view;
    view.resize(900, 700);
    view.show();
    const Trajectory grid = waterGrid();
    view.showMolecule(Molecule{grid.atomicNumbers, grid.frames[0].positions, {}});
    QOpenGLWidget *drawing = drawingOf(&view);
    if (!drawing || !waitForFrame(drawing))
        return 1;
    // Four atoms in sight, and a point beside all atoms.
    QVector<QPoint> clicks = pointsOfAtoms(view, drawing, AtomPick::largestPick);
    if (clicks.size() < AtomPick::largestPick || view.atomAt(QPoint(1, 1)) >= 0) {
        std::fprintf(stderr, "view_timing: no four atoms and empty space in sight\n");
        return 1;
    }
    clicks << QPoint(1, 1);
    const auto click = [&](const QPoint &at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(drawing, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(drawing, &release);
    };
    constexpr int warmUps = 5, timed = 40;
    for (int i = 0; i < warmUps + timed; ++i) {
        const AtomPick before = view.atomPick();
        QElapsedTimer timer;
        timer.start();
        click(clicks[i % clicks.size()]);
        const double handledMs = timer.nsecsElapsed() / 1e6;
        if (view.atomPick() == before) {
            std::fprintf(stderr, "view_timing: click %d picked nothing\n", i + 1);
            return 1;
        }
        if (!waitForFrame(drawing))
            return 1;
        if (i >= warmUps)
            std::printf("%.2f %.2f\n", handledMs, timer.nsecsElapsed() / 1e6);
    }
    std::fprintf(stderr, "view_timing: last pick line: %s\n",
                 qPrintable(view.findChild<QLabel *>(QStringLiteral("pickLine"))->text()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("first-open"))
        return firstOpen(arguments[2]);
    if (arguments.size() >= 2 && arguments.size() <= 3 &&
        arguments[1] == QLatin1String("frame-update") &&
        (arguments.size() == 2 || arguments[2] == QLatin1String("charges")))
        return frameUpdates(arguments.size() == 3);
    if (arguments.size() == 2 && arguments[1] == QLatin1String("atom-pick"))
        return atomPicks();
    std::fprintf(stderr,
                 "usage: view_timing first-open FILE | frame-update [charges] | atom-pick\n");
    return 2;
}

// A dynamics of 10,000 frames of 1,000 atoms (xtb.trj of some 700 MB) opened in its
// job's geometry window, through the real progress window: the peak memory it takes
// and the time until the first frame shows, against reading the file whole and
// parsing it as the windows did before; the time from a frame chosen with the slider
// to its atoms on screen, against frames held in memory; and the longest time the
// window's event loop went without turning while the file was read through.
//
//   trajectory_open make <xtb.trj>             writes the trajectory
//   trajectory_open whole <xtb.trj>            the baseline: "<peak MB> <ms>" on stdout
//   trajectory_open window <job folder> <peak MB> <ms>
//                                              the job folder holds job.out and xtb.trj;
//                                              prints the rows (see bench/run)
//
// Peak memory is the growth of VmHWM from the moment it is reset (/proc/self/clear_refs).

#include "app/dialogs.h"
#include "bench_rows.h"
#include "ended_job.h"
#include "progress/geometry_window.h"
#include "progress/progress_window.h"
#include "results/trajectory_reader.h"
#include "stall_meter.h"
#include "view/structure_view.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace bench;

namespace {

constexpr int frameCount = 10000;
constexpr int atomCount = 1000;
constexpr double peakTargetMb = 100;
constexpr double frameTargetMs = 16;
constexpr double stallTargetMs = 16;
constexpr int framesChosen = 40;

// A figure of /proc/self/status, in MB.
double statusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        fail("trajectory_open", QStringLiteral("cannot read /proc/self/status"));
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024;
    fail("trajectory_open", QStringLiteral("no %1 in /proc/self/status").arg(key));
}

// Resets the peak to what is resident now; the resident size then.
double resetPeakMb()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        fail("trajectory_open", QStringLiteral("cannot reset the peak memory"));
    clear.close();
    return statusMb("VmRSS:");
}

// Frames as xtb writes them to xtb.trj: a chain of C, H and O atoms that moves a
// little from frame to frame.
void makeTrajectory(const QString &path)
{
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!out)
        fail("trajectory_open", QStringLiteral("cannot write ") + path);
    const char elements[] = {'C', 'H', 'H', 'O'};
    std::mt19937 random(5);
    std::uniform_real_distribution<double> jitter(-0.01, 0.01);
    for (int frame = 0; frame < frameCount; ++frame) {
        std::fprintf(out, "%d\n energy: %.12f gnorm: %.12f xtb: 6.5.1 (unknown)\n", atomCount,
                     -1520.0 - frame * 1e-5, 0.001 + (frame % 7) * 1e-4);
        for (int atom = 0; atom < atomCount; ++atom)
            std::fprintf(out, "%c %24.14f %24.14f %24.14f\n", elements[atom % 4],
                         1.3 * (atom % 10) + jitter(random),
                         1.3 * ((atom / 10) % 10) + jitter(random),
                         1.3 * (atom / 100) + 0.001 * frame + jitter(random));
    }
    if (std::fclose(out) != 0)
        fail("trajectory_open", QStringLiteral("cannot write ") + path);
}

// As the windows read a trajectory before: the whole file, then every frame parsed.
void readWhole(const QString &path)
{
    const double before = resetPeakMb();
    QElapsedTimer clock;
    clock.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("trajectory_open", QStringLiteral("cannot read ") + path);
    const QByteArray bytes = file.readAll();
    TrajectoryReader reader;
    reader.readWhole(bytes);
    if (reader.trajectory().frames.size() != frameCount)
        fail("trajectory_open", QStringLiteral("the whole read gave %1 frames: %2")
                                    .arg(reader.trajectory().frames.size())
                                    .arg(reader.error()));
    const double ms = clock.nsecsElapsed() / 1e6;
    std::printf("%.1f %.1f\n", statusMb("VmHWM:") - before, ms);
}

// From showFrame() to the frame's atoms on screen, painted, for frames chosen at
// random.
double frameMs(StructureView &view)
{
    std::mt19937 random(3);
    std::vector<double> times;
    for (int round = 0; round < framesChosen; ++round) {
        const int frame = 1 + int(random() % unsigned(view.frameCount() - 1));
        QElapsedTimer clock;
        clock.start();
        view.showFrame(frame);
        if (!runUntil([&] { return view.drawnFrame() == frame; }, 10000))
            fail("trajectory_open", QStringLiteral("frame %1 did not show").arg(frame));
        QApplication::processEvents();
        times.push_back(clock.nsecsElapsed() / 1e6);
        runFor(20);
    }
    return medianOf(times);
}

// The same frames held in memory, shown in a view of the same size.
double framesInMemoryMs(const Trajectory &frames, const QSize &size)
{
    StructureView view;
    view.resize(size);
    view.show();
    view.showTrajectory(frames);
    runFor(200);
    return frameMs(view);
}

void measureWindow(const QString &folder, double wholePeakMb, double wholeMs)
{
    StallMeter stall;
    const double before = resetPeakMb();
    QElapsedTimer clock;
    clock.start();
    JobProgressWindow progress(endedJob(folder), nullptr, qtDialogs());
    progress.show();
    stall.start();
    auto *button = progress.findChild<QPushButton *>(QStringLiteral("showGeometryButton"));
    if (!runUntil([&] { return button->isEnabled(); }, 120000))
        fail("trajectory_open", QStringLiteral("the geometry was not read: ") + button->toolTip());
    const double openMs = clock.nsecsElapsed() / 1e6;
    const StallMeter::Longest longest = stall.stop();
    button->click();
    JobGeometryWindow *window = progress.geometryWindow();
    if (!window || !runUntil([&] { return window->geometryIsShown(); }, 60000))
        fail("trajectory_open", QStringLiteral("the geometry window did not show"));
    const double peakMb = statusMb("VmHWM:") - before;
    stall.start();
    runFor(int(openMs));
    const StallMeter::Longest idle = stall.stop();
    StructureView &view = *window->view();
    if (view.frameCount() != frameCount)
        fail("trajectory_open",
             QStringLiteral("the window shows %1 frames").arg(view.frameCount()));
    std::fprintf(stderr,
                 "trajectory_open: peak growth %.1f MB, read through in %.0f ms, longest stall "
                 "%.1f ms (CPU %.1f ms), idle %.1f ms\n",
                 peakMb, openMs, longest.wall, longest.cpu, idle.wall);

    const double chosenMs = frameMs(view);
    // The first frames again, held in memory as the window held them all before.
    Trajectory inMemory;
    {
        QFile file(folder + QStringLiteral("/xtb.trj"));
        if (!file.open(QIODevice::ReadOnly))
            fail("trajectory_open", QStringLiteral("cannot read xtb.trj"));
        TrajectoryReader reader;
        reader.feed(file.read(qint64(60) << 20));
        inMemory = reader.trajectory();
    }
    const double inMemoryMs = framesInMemoryMs(inMemory, view.size());

    const QString file = QStringLiteral("%1 frames of %2 atoms").arg(frameCount).arg(atomCount);
    row(QStringLiteral("geometry window: %1, peak memory growth to the first frame (baseline: "
                       "the file read whole)")
            .arg(file),
        QStringLiteral("%1 MB").arg(peakMb, 0, 'f', 1),
        QStringLiteral("%1 MB").arg(wholePeakMb, 0, 'f', 1), ratioText(peakMb, wholePeakMb),
        QStringLiteral("< %1 MB").arg(peakTargetMb), peakMb < peakTargetMb);
    row(QStringLiteral("geometry window: %1, read through until it can open (baseline: the "
                       "file read whole)")
            .arg(file),
        QStringLiteral("%1 ms").arg(openMs, 0, 'f', 0),
        QStringLiteral("%1 ms").arg(wholeMs, 0, 'f', 0), ratioText(openMs, wholeMs),
        QStringLiteral("<= 1.2"), openMs <= 1.2 * wholeMs);
    row(QStringLiteral("geometry window: a frame chosen until its %1 atoms show, median of %2 "
                       "(baseline: frames in memory)")
            .arg(atomCount)
            .arg(framesChosen),
        QStringLiteral("%1 ms").arg(chosenMs, 0, 'f', 2),
        QStringLiteral("%1 ms").arg(inMemoryMs, 0, 'f', 2), ratioText(chosenMs, inMemoryMs),
        QStringLiteral("< %1 ms").arg(frameTargetMs), chosenMs < frameTargetMs);
    row(QStringLiteral("geometry window: longest GUI-thread stall while the file is read "
                       "through (baseline: the window idle as long)"),
        QStringLiteral("%1 ms").arg(longest.wall, 0, 'f', 1),
        QStringLiteral("%1 ms").arg(idle.wall, 0, 'f', 1), ratioText(longest.wall, idle.wall),
        QStringLiteral("<= %1 ms").arg(stallTargetMs), longest.wall <= stallTargetMs);
}

} // namespace

int main(int argc, char *argv[])
{
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("make")) {
        makeTrajectory(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    if (mode == QLatin1String("whole")) {
        readWhole(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    if (mode != QLatin1String("window") || argc != 5)
        fail("trajectory_open", QStringLiteral("usage: trajectory_open make|whole <xtb.trj>, or "
                                               "window <job folder> <peak MB> <ms>"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    measureWindow(QString::fromLocal8Bit(argv[2]), std::atof(argv[3]), std::atof(argv[4]));
    return 0;
}

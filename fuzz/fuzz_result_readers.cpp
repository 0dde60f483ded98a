// Fuzz target for the readers of job results over any bytes: the report reader, the
// XYZ frames reader, the structure, vibspectrum and g98.out readers, and the outcome
// and end summary drawn from what the report reader gives. The first byte seeds the
// sizes of the pieces the incremental readers are fed in (1 to 64 bytes). Checks: a
// report fed in pieces gives the values of one feed; XYZ frames fed in pieces give
// the frames and the error of one read; every error and the end summary are one
// line. A violation traps.

#include "jobs/outcome_rules.h"
#include "results/report_reader.h"
#include "results/structure_files.h"
#include "results/trajectory_reader.h"
#include "results/vibration_files.h"

#include <QByteArray>

#include <cstdint>
#include <random>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

template <typename T> void checkOneLine(const Result<T> &result)
{
    if (const QString *error = std::get_if<QString>(&result))
        check(!error->isEmpty() && !error->contains(QLatin1Char('\n')));
}

template <typename Feed> void feedInPieces(const QByteArray &bytes, unsigned seed, Feed &&feed)
{
    std::minstd_rand random(seed + 1);
    for (int at = 0; at < bytes.size();) {
        const int size = std::min(int(random() % 64) + 1, bytes.size() - at);
        feed(bytes.constData() + at, size);
        at += size;
    }
}

bool sameFrames(const Trajectory &a, const Trajectory &b)
{
    if (a.atomicNumbers != b.atomicNumbers || a.frames.size() != b.frames.size())
        return false;
    for (int i = 0; i < a.frames.size(); ++i)
        if (a.frames[i].positions != b.frames[i].positions ||
            a.frames[i].energy != b.frames[i].energy ||
            a.frames[i].gradientNorm != b.frames[i].gradientNorm)
            return false;
    return true;
}

// Where the frames are; the energies are the frames' own, compared above.
bool sameIndex(const TrajectoryIndex &a, const TrajectoryIndex &b)
{
    if (a.frameCount() != b.frameCount() || a.end != b.end)
        return false;
    for (int i = 0; i < a.frameCount(); ++i)
        if (a.frames[i].offset != b.frames[i].offset)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const unsigned seed = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));

    ReportReader whole;
    whole.feed(bytes);
    ReportReader pieces;
    feedInPieces(bytes, seed, [&](const char *piece, int n) { pieces.feed(piece, n); });
    check(pieces.values() == whole.values());
    for (const int status : {0, 1, 134}) {
        const JobOutcome outcome =
            refineOutcome(JobOutcome::fromWaitStatus(status << 8), whole.values());
        check(!jobEndSummary(QStringLiteral("job"), outcome, whole.values())
                   .contains(QLatin1Char('\n')));
    }

    TrajectoryReader frames;
    frames.feed(bytes);
    frames.finish();
    TrajectoryReader growing;
    feedInPieces(bytes, seed, [&](const char *piece, int n) { growing.feed(piece, n); });
    growing.finish();
    check(growing.error() == frames.error() &&
          sameFrames(growing.trajectory(), frames.trajectory()) &&
          sameIndex(growing.index(), frames.index()));
    check(!frames.error().contains(QLatin1Char('\n')));

    checkOneLine(readStructure(bytes));
    checkOneLine(readTurbomoleCoord(bytes));
    checkOneLine(readVibSpectrum(bytes));
    checkOneLine(readG98Modes(bytes));
    return 0;
}

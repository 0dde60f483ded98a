// The energy profile of a relaxed scan: per frame of xtbscan.log the energy, in
// kcal/mol above the lowest frame, against the scanned coordinates as measured in that
// frame, with the values xtb was asked for beside them. The two differ: a constraint
// holds its coordinate with a spring, so a frame asked for 30° may measure 30.6°.
//
// A measured dihedral is given in the turn of the value asked for (nearestTurn()), so
// a scan from 0° to 360° measures 0°, 30°, …, 330°, 360° rather than jumping from 180°
// to -150° on the way.
#pragma once

#include "common/result.h"
#include "job_constraints.h"

#include <QByteArray>
#include <QVector>

#include <atomic>
#include <optional>

struct ScanPoint
{
    int frame = 0;                // in xtbscan.log, from 0
    QVector<double> requested;    // per scanned coordinate, Å or degrees
    QVector<double> measured;     // likewise, in the frame
    std::optional<double> energy; // Eh, from the frame's comment line
    std::optional<double> deltaE; // kcal/mol above the lowest frame with an energy
};

struct ScanProfile
{
    QVector<InternalCoordinate> scanned; // in the order of the scans
    QVector<CoordinateScan> scans;       // likewise: from, to and steps as asked
    // Likewise, where each coordinate is held until its own scan moves it: its target,
    // or for "auto" its value in the structure xtb started from.
    QVector<double> startTargets;
    ScanMode mode = ScanMode::Sequential;
    qint64 plannedFrames = 0;  // frames the scan writes when it is done
    QVector<ScanPoint> points; // the frames there are, in order
    std::optional<int> lowest; // the point of the lowest energy
};

// The profile of the first frames of a scan's log (all of them, up to the plan's);
// the line that says why not when the log has more frames than the scan, or other
// atoms than the structure, or a frame cannot be read.
Result<ScanProfile> scanProfile(const JobConstraints &job, const TrajectoryFile &log);

// All a window needs of a job folder's scan: the log (for a frame's geometry), its
// profile, and the problem that kept either from being read whole, such as a last
// frame xtb has not finished writing; the profile is of the frames that read, and
// without a log (xtb has not written its first frame) of none.
struct ScanResults
{
    std::optional<TrajectoryFile> log;
    ScanProfile profile;
    QString problem;
};

// The folder's scan read from input.inp, the structure and xtbscan.log; the line that
// says why not when they cannot be read, or when input.inp scans nothing. Reads files:
// off the GUI thread. Gives up once `stop` is set.
Result<ScanResults> readScanResults(const QString &folder, const QString &structureFile,
                                    const std::atomic<bool> &stop);
// The same with the folder's xtbscan.log as readScanLog() gave it, for a reader that
// keeps the log for more than the profile.
Result<ScanResults> scanResultsOf(const QString &folder, const QString &structureFile,
                                  const TrajectoryScan &log);

// The profile as CSV, a header row and a row per point:
//   frame,"distance 1,2 asked (Angstrom)","distance 1,2 measured (Angstrom)",E (Eh),dE (kcal/mol)
// with a pair of columns per scanned coordinate (angles in deg), frames from 1, numbers
// with every digit (results_csv.h) and an empty field for an energy a frame lacks.
QByteArray scanProfileCsv(const ScanProfile &profile);

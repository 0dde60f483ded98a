// Thermochemistry at the temperatures a chemist asks for, from a frequency job's
// stored Hessian: `xtb thermo` run on copies of the job's geometry and `hessian` in a
// temporary folder of its own, which goes when the run is over, so the job folder is
// only read. It takes a tenth of a second for a small molecule and blocks while it
// runs: run it off the GUI thread, and stop it from any thread with ThermoStop.
#pragma once

#include "common/process_handle.h"
#include "common/result.h"
#include "results/thermo_output.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <chrono>
#include <mutex>

struct ThermoSettings
{
    QVector<double> temperatures; // K
    double rotorCutoff = 50;      // cm⁻¹: below it a vibration counts as a free rotor
    double scaleFactor = 1.0;     // the frequencies are scaled by it

    friend bool operator==(const ThermoSettings &a, const ThermoSettings &b)
    {
        return a.temperatures == b.temperatures && a.rotorCutoff == b.rotorCutoff &&
               a.scaleFactor == b.scaleFactor;
    }
};

// The three fields as typed: temperatures in K separated by commas or blanks
// ("200, 298.15, 400"), the rotor cutoff in cm⁻¹ and the frequency scale factor. The
// line that names the field at fault otherwise.
Result<ThermoSettings> thermoSettings(const QString &temperatures, const QString &rotorCutoff,
                                      const QString &scaleFactor);

// What follows the program's name: "thermo --temp 200,298.15,400 --sthr 50 --scale 1
// <geometry> hessian".
QStringList thermoArguments(const ThermoSettings &settings, const QString &geometryFile);

struct ThermoRequest
{
    QString settingsFile; // settings.ini, whose xtb_path names the folder of xtb
    QString jobFolder;
    // The geometry the Hessian was computed at, a file of the job folder: xtbopt.xyz
    // after an optimization, else the job's input structure.
    QString geometryFile;
    ThermoSettings settings;
};

// Ends a run from another thread: the xtb it runs is killed through its handle, and
// a copy under way stops between two pieces.
class ThermoStop
{
  public:
    void stop();
    bool isStopped() const;

  private:
    friend Result<ThermoOutput> runThermo(const ThermoRequest &, ThermoStop &,
                                          std::chrono::milliseconds);
    // False when the run was stopped already; the process is then killed.
    bool hold(const ProcessHandle &started);

    mutable std::mutex mutex;
    bool stopped = false;
    ProcessHandle process;
};

// The table of every temperature, or the one line that says why there is none: no
// xtb, no Hessian or geometry in the job folder, xtb's own error, no answer within
// `limit` (the run is then killed), or a stop.
Result<ThermoOutput> runThermo(const ThermoRequest &request, ThermoStop &stop,
                               std::chrono::milliseconds limit);

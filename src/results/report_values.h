// What an xtb report says, as plain values: the set-up, every optimization cycle and
// MD step, the summary, frequencies and thermochemistry, xtb's errors and warnings,
// and whether the report reached its end. ReportReader fills it line by line; a
// value the report has not (yet) given is empty. Units are xtb's: Eh, Eh/bohr, eV,
// Debye, K, ps, fs, cm⁻¹.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <optional>

// One cycle of a geometry optimization ("..... CYCLE n .....").
struct OptimizationCycle
{
    int cycle = 0;
    double energy = 0;       // Eh, at this cycle's geometry
    double change = 0;       // Eh, against the previous cycle
    double gradientNorm = 0; // Eh/bohr

    friend bool operator==(const OptimizationCycle &a, const OptimizationCycle &b)
    {
        return a.cycle == b.cycle && a.energy == b.energy && a.change == b.change &&
               a.gradientNorm == b.gradientNorm;
    }
};

// Plain numbers: a growing list of them is moved with realloc, not copied one by one.
Q_DECLARE_TYPEINFO(OptimizationCycle, Q_PRIMITIVE_TYPE);

// One progress line of a molecular dynamics. xtb prints one at step 0 and then every
// 200 steps; the last step itself is not printed.
struct MdStep
{
    int step = 0;
    double time = 0;            // ps
    double meanEpot = 0;        // Eh, running mean of the potential energy
    double ekin = 0;            // Eh
    double meanTemperature = 0; // K, running mean
    double temperature = 0;     // K, at this step
    double etot = 0;            // Eh

    friend bool operator==(const MdStep &a, const MdStep &b)
    {
        return a.step == b.step && a.time == b.time && a.meanEpot == b.meanEpot &&
               a.ekin == b.ekin && a.meanTemperature == b.meanTemperature &&
               a.temperature == b.temperature && a.etot == b.etot;
    }
};

Q_DECLARE_TYPEINFO(MdStep, Q_PRIMITIVE_TYPE);

// The set-up printed before a dynamics starts.
struct MdSetup
{
    std::optional<double> time;        // ps ("MD time /ps")
    std::optional<double> timeStep;    // fs ("dt /fs")
    std::optional<double> temperature; // K
    std::optional<int> maxSteps;
    std::optional<double> dumpStep; // fs between frames of xtb.trj ("dumpstep(trj) /fs")

    friend bool operator==(const MdSetup &a, const MdSetup &b)
    {
        return a.time == b.time && a.timeStep == b.timeStep && a.temperature == b.temperature &&
               a.maxSteps == b.maxSteps && a.dumpStep == b.dumpStep;
    }
};

// The averages over a whole dynamics, printed when it ends normally.
struct MdAverages
{
    std::optional<double> epot;            // Eh
    std::optional<double> epotAccurateScc; // Eh
    std::optional<double> ekin;            // Eh
    std::optional<double> etot;            // Eh
    std::optional<double> temperature;     // K

    friend bool operator==(const MdAverages &a, const MdAverages &b)
    {
        return a.epot == b.epot && a.epotAccurateScc == b.epotAccurateScc && a.ekin == b.ekin &&
               a.etot == b.etot && a.temperature == b.temperature;
    }
};

// A block xtb frames with lines of "#":
//   [ERROR] Program stopped due to fatal error
//   -2- Could not setup defaults
//   -1- solv_model_loadInternalParam: solvent: 'notasolvent' is not parametrized
struct ReportMessage
{
    enum Kind { Error, Warning };

    Kind kind = Error;
    QString headline;      // the text after "[ERROR] " or "[WARNING] "
    QStringList causes;    // the "-n-" lines' texts as printed, outermost first
    QString rootCause;     // the "-1-" line's text, routine prefix included
    QStringList details;   // other lines of the block, e.g. the diagnostic under a bad input
    bool complete = false; // the closing line has been read

    friend bool operator==(const ReportMessage &a, const ReportMessage &b)
    {
        return a.kind == b.kind && a.headline == b.headline && a.causes == b.causes &&
               a.rootCause == b.rootCause && a.details == b.details && a.complete == b.complete;
    }
};

// One row of the orbital table of the property printout ("* Orbital Energies and
// Occupations"): xtb lists the orbitals near the gap only.
struct OrbitalEnergy
{
    int number = 0;                   // xtb's, from 1
    std::optional<double> occupation; // printed for occupied orbitals only
    double energy = 0;                // eV

    friend bool operator==(const OrbitalEnergy &a, const OrbitalEnergy &b)
    {
        return a.number == b.number && a.occupation == b.occupation && a.energy == b.energy;
    }
};

// The molecular dipole as x, y and z in e·bohr, as xtb prints them.
struct DipoleVector
{
    double x = 0;
    double y = 0;
    double z = 0;

    friend bool operator==(const DipoleVector &a, const DipoleVector &b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};

// Debye per e·bohr, the factor xtb converts its dipole's "tot (Debye)" with.
inline constexpr double debyePerAtomicUnit = 2.5417464520854143;

// One row of the thermochemistry table xtb prints after the frequencies, one per
// temperature ("T/K  H(0)-H(T)+PV  H(T)/Eh  T*S/Eh  G(T)/Eh"). Apart from the
// temperature these are thermal corrections in Eh: the enthalpy at T is the total
// energy plus `enthalpy`, the free energy the total energy plus `freeEnergy`.
struct ThermoRow
{
    double temperature = 0;     // K
    double thermalEnthalpy = 0; // "H(0)-H(T)+PV": the enthalpy less the zero-point energy
    double enthalpy = 0;        // "H(T)", the zero-point energy included
    double entropyTerm = 0;     // "T*S"
    double freeEnergy = 0;      // "G(T)" = H(T) - T*S
    bool used = false;          // marked "(used)": the temperature of the summary's free energy

    friend bool operator==(const ThermoRow &a, const ThermoRow &b)
    {
        return a.temperature == b.temperature && a.thermalEnthalpy == b.thermalEnthalpy &&
               a.enthalpy == b.enthalpy && a.entropyTerm == b.entropyTerm &&
               a.freeEnergy == b.freeEnergy && a.used == b.used;
    }
};

Q_DECLARE_TYPEINFO(ThermoRow, Q_PRIMITIVE_TYPE);

struct ReportValues
{
    // Header and set-up.
    QString version;     // "6.5.1"
    QString startedAt;   // "2026/12/14 11:59:15.678", as xtb prints it
    QString programCall; // "xtb ethanol.xyz --gfn 2 --opt normal"
    QString method;      // "GFN2-xTB", "GFN1-xTB", "GFN0-xTB" or "GFN-FF"
    std::optional<int> electrons;
    std::optional<bool> restarted; // xtb picked up an xtbrestart file in the folder
    QString solvationModel;        // "ALPB" or "GBSA"; empty without implicit solvation
    QString solvent;
    QString optimizationLevel; // "crude" … "extreme"; empty without an optimization
    std::optional<int> maxOptimizationCycles;
    MdSetup md;

    // Progress. Both lists only grow while a report is read; see ReportReader.
    QVector<OptimizationCycle> cycles;
    QVector<MdStep> mdSteps;
    std::optional<int> convergedAfter;     // "GEOMETRY OPTIMIZATION CONVERGED AFTER n"
    std::optional<int> failedToConvergeIn; // "FAILED TO CONVERGE ... IN n ITERATIONS"
    std::optional<int> sccFailedWithin;    // "convergence criteria cannot be satisfied within n"
    MdAverages mdAverages;
    bool mdFinished = false; // "normal exit of md()"
    // "MD is unstable, emergency exit": xtb broke the dynamics off (a temperature above
    // 10000 K, an energy out of bounds), and still ends it with "normal exit of md()"
    // and exit status 0.
    bool mdUnstable = false;
    // The step a relaxed scan has reached ("... step 3 ...", counted over all its scans):
    // xtb prints the line as the step's optimization starts, and nothing of the
    // optimization itself. The report does not say how many steps there are.
    std::optional<int> scanStep;

    // Summary: the last value printed, in a SUMMARY block or the final box. After a
    // dynamics these belong to the starting geometry, as xtb prints none later.
    std::optional<double> totalEnergy;  // Eh
    std::optional<double> gradientNorm; // Eh/bohr
    std::optional<double> homoLumoGap;  // eV; GFN-FF has none
    std::optional<double> dipole;       // Debye
    std::optional<double> gsolv;        // Eh; only with implicit solvation
    std::optional<double> totalCharge;  // e

    // Property printout: the rows of the last orbital table, without the "..." rows
    // that stand for orbitals it leaves out, and which rows are HOMO and LUMO; the
    // dipole vector of the "full:" row (GFN2) or of the dipole "from electron
    // density" (GFN1, GFN0), whose length in Debye is `dipole`.
    QVector<OrbitalEnergy> orbitals;
    std::optional<int> homo; // orbital number
    std::optional<int> lumo;
    std::optional<DipoleVector> dipoleVector;

    // Frequencies: the vibrations of the last list printed, without the translations
    // and rotations xtb lists first as 0.00. Imaginary ones are printed negative, and
    // imaginaryFrequencies counts every negative one, however small (the
    // thermochemistry applies its own "imag. cutoff" to them).
    QVector<double> frequencies;
    int imaginaryFrequencies = 0;
    // The Hessian was computed where the gradient is not small ("!! INCOMPLETELY
    // OPTIMIZED GEOMETRY !!"): the frequencies are not those of a stationary point.
    bool hessianAtNonStationaryGeometry = false;
    // "found n significant imaginary frequency": xtb then writes xtbhess.xyz, the
    // geometry pushed along that mode.
    int significantImaginaryFrequencies = 0;

    // Thermochemistry at thermoTemperature.
    std::optional<double> thermoTemperature; // K, of the table's last row
    QVector<ThermoRow> thermoRows;           // the last table printed
    std::optional<double> zeroPointEnergy;   // Eh
    std::optional<double> totalEnthalpy;     // Eh, E + H(T)
    std::optional<double> totalFreeEnergy;   // Eh, E + G(T)

    std::optional<double> wallTime; // s, of the whole run
    QVector<ReportMessage> messages;
    bool finished = false; // the report reached "* finished run on …"
    QString finishedAt;
    qint64 lines = 0; // complete lines read

    // What kind of run the report shows so far.
    bool hasOptimization() const { return !optimizationLevel.isEmpty() || !cycles.isEmpty(); }
    bool hasDynamics() const { return md.time.has_value() || !mdSteps.isEmpty(); }
    bool hasFrequencies() const { return !frequencies.isEmpty(); }
    // The first [ERROR] block; nullptr when there is none.
    const ReportMessage *error() const;
};

bool operator==(const ReportValues &a, const ReportValues &b);
inline bool operator!=(const ReportValues &a, const ReportValues &b)
{
    return !(a == b);
}

// Values cross threads in queued signals: a report watch may read off the GUI thread.
Q_DECLARE_METATYPE(ReportValues)

// Reads an xtb report while it grows: the caller feeds the bytes appended since the
// last feed, and the values (report_values.h) follow. Bytes in, values out: no file,
// no timer, no thread of its own (use it from one thread).
//
// Each feed costs what it brings: earlier text is never looked at again. A line is
// read once its line feed has arrived, so a line split between feeds (inside a UTF-8
// sequence or between CR and LF included) reads as if fed whole; feeding a report in
// any pieces gives the values of feeding it at once. CR LF line ends and bytes that
// are not UTF-8 are fine. Fed from a ReportWatch: appended(bytes) is feed(bytes);
// rewritten(bytes) is reset(), then feed(bytes).
//
// A live view keeps what it has taken and asks for the rest:
//
//   if (reader.generation() != seenGeneration) {   // rewritten: start over
//       clearPlot(); seenGeneration = reader.generation(); seenCycles = 0;
//   }
//   const ReportValues &values = reader.values();
//   for (int i = seenCycles; i < values.cycles.size(); ++i) plot(values.cycles[i]);
//   seenCycles = values.cycles.size();
//
// cycles and mdSteps only grow between resets, and an entry once there never changes.
#pragma once

#include "report_values.h"
#include "text_scan.h"

#include <QByteArray>

class ReportReader
{
  public:
    void feed(const char *data, qsizetype size);
    void feed(const QByteArray &bytes) { feed(bytes.constData(), bytes.size()); }

    // Forget everything read: for a report that was rewritten or truncated, whose
    // bytes are then fed again from the start.
    void reset();

    const ReportValues &values() const { return current; }
    // Changes with every reset: what a view took from earlier values is stale.
    quint64 generation() const { return resets; }

  private:
    void readLine(const char *begin, const char *end);
    bool readMessageLine(const char *begin, const char *end);
    void readStarLine(LineScanner &line);
    void readSummaryLine(LineScanner &line);
    void readSetupLine(LineScanner &line);
    void readBoxLine(LineScanner &line);
    bool readMdSetupLine(LineScanner &line);
    void readMdAverageLine(LineScanner &line);
    bool readMdStep(LineScanner line);
    bool readThermoRow(LineScanner line);
    bool readOrbitalRow(LineScanner line, char first);
    bool readElectronDensityDipole(LineScanner line);
    void readFrequencies(LineScanner &line);

    ReportValues current;
    LineSplitter splitter;
    quint64 resets = 0;
    qsizetype feedSize = 0; // of the feed being read

    // Where in the report the last lines were; some lines mean something only there.
    struct Place
    {
        // The cycle whose "total energy" line came; it is complete with its gradient.
        std::optional<int> cycle;
        std::optional<double> cycleEnergy;
        std::optional<double> cycleChange;
        bool inMdTable = false;
        bool inMdAverages = false;
        bool inThermoTable = false;
        bool inOrbitalTable = false;        // after "* Orbital Energies and Occupations"
        bool expectDipole = false;          // after "molecular dipole:"
        int electronDensityDipoleLines = 0; // lines left to find GFN1/GFN0's dipole
        bool inMessage = false;             // between [ERROR]/[WARNING] and "####"
        bool expectSolvent = false;         // right after the solvation model
        qint64 lastFrequencyLine = -1;      // line number of the last "eigval :"
        int zeroModesDropped = 0;           // of the current frequency list
        bool wallTimeSeen = false;
    } place;
};

// What a job's Properties tab and its geometry window show of the molecule xtb
// computed, from what the job folder gave (job_folder_results.h): from the report the
// orbital energies around the HOMO-LUMO gap and the dipole; per atom its element, its
// partial charge (charges) and the sum of its Wiberg bond orders (wbo); and the order
// of every bond in wbo. Each part is there when its source is, and a line says why
// one is not. xtb writes charges and wbo when a run ends, so they count only for a
// run of an xTB method whose report reached its end: a reused folder may still hold
// those of an earlier run. Made off the GUI thread, texts and all: a window only
// puts them in place.
#pragma once

#include "results/job_folder_results.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// A cell as the table shows it, rounded as xtb's own report rounds it, and with every
// digit of the value for export.
struct PropertyCell
{
    QString shown;
    QString exact;

    friend bool operator==(const PropertyCell &a, const PropertyCell &b)
    {
        return a.shown == b.shown && a.exact == b.exact;
    }
};

struct PropertyTable
{
    QStringList header;
    QVector<bool> rightAligned; // per column: numbers are
    QVector<QVector<PropertyCell>> rows;

    bool isEmpty() const { return rows.isEmpty(); }
};

struct JobProperties
{
    PropertyTable summary; // HOMO-2 … LUMO+2, the gap and the dipole: quantity, value, unit
    PropertyTable atoms;   // atom, element, charge, WBO sum
    PropertyTable bonds;   // atom and element of either end, Wiberg bond order

    // What the geometry window paints and writes: one charge per atom, and the bonds
    // between those atoms; empty where the job has none.
    QVector<double> charges;
    QVector<BondOrder> bondOrders;

    // While something shows: why a part of it is missing, one line each.
    QStringList missing;
    // When nothing shows: why, in one line.
    QString unavailable;
};

// `structureFile`: the name of the job's structure in its folder (the copy made when
// the job was set up), read for the elements when xtb wrote no geometry of the atoms.
JobProperties jobProperties(const QString &folder, const QString &structureFile,
                            const JobFolderResults &read);

// The table as CSV, with every digit: the header row, then a row per table row; LF
// line ends, UTF-8, a field quoted where it holds a comma or a quote.
QByteArray propertyCsv(const PropertyTable &table);

// The "Properties" tab of a job's progress window: what xtb computed of the molecule
// (job_properties.h) in three tables, the orbital energies around the gap with the
// dipole ("jobPropertiesTable"), the atoms with their partial charges and sums of
// Wiberg bond orders ("jobAtomsTable"), and the bonds with their orders
// ("jobBondsTable"). Each table has "Copy" (also Ctrl+C on the table: the selected
// cells, or the whole table with its header when none is selected, as shown) and
// "Export…" (CSV with every digit, written off the GUI thread), and shows only when
// it has rows. A line above them says why a part is missing.
#pragma once

#include "job_properties.h"

#include <QWidget>

#include <functional>

class Dialogs;
class QLabel;
class QTableView;

class PropertiesTab : public QWidget
{
  public:
    // Writes the bytes to the path the chemist chose and says doneLine, or why not.
    using Write = std::function<void(const QString &path, const std::function<QByteArray()> &bytes,
                                     const QString &doneLine)>;

    // Exports are suggested as <folder>/<job name>-orbitals.csv, -charges.csv and
    // -bonds.csv.
    PropertiesTab(Dialogs &dialogs, const QString &folder, const QString &jobName,
                  const Write &write, QWidget *parent = nullptr);

    void showProperties(const JobProperties &properties);

  private:
    class Section;

    QLabel *missingLabel;
    Section *summary;
    Section *atoms;
    Section *bonds;
};

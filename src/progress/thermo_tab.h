// The "Thermochemistry" tab of a frequency job's progress window: the zero-point
// energy, H, T·S and G at the report's temperature (298.15 K unless the job chose
// another), and at the temperatures the chemist types, with the rotor cutoff and
// frequency scale factor typed beside them. "Compute" runs xtb thermo on the job's
// stored Hessian (thermo_run.h) off the GUI thread; closing the window stops a run
// under way. The table exports as CSV.
#pragma once

#include "thermo_table.h"

#include <QThreadPool>
#include <QWidget>

#include <chrono>
#include <memory>

class Dialogs;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class ThermoTab : public QWidget
{
    Q_OBJECT
  public:
    // A run of xtb thermo that takes longer is stopped.
    static constexpr std::chrono::milliseconds runLimit{120 * 1000};

    explicit ThermoTab(Dialogs &dialogs, QWidget *parent = nullptr);
    // Stops a run under way and waits for it.
    ~ThermoTab() override;

    // The job as its folder's report gave it. `geometryFile`: the file of the job
    // folder whose geometry the Hessian belongs to.
    void setJob(const QString &jobFolder, const QString &jobName, const QString &geometryFile,
                const ReportValues &report);
    // The report holds a thermochemistry table: there is something to show.
    bool hasThermochemistry() const { return !reportLines.isEmpty(); }

  private:
    void compute();
    void takeComputed(const Result<ThermoOutput> &result, const ThermoSettings &settings);
    void exportTable();
    void showLines();
    void showMessage(const QString &line);

    Dialogs &dialogs;
    QString jobFolder;
    QString jobName;
    QString geometryFile;
    double totalEnergy = 0;
    QVector<ThermoLine> reportLines;
    QVector<ThermoLine> computedLines;
    std::shared_ptr<ThermoStop> running; // while xtb thermo runs

    QLineEdit *temperatures;
    QLineEdit *rotorCutoff;
    QLineEdit *scaleFactor;
    QPushButton *computeButton;
    QPushButton *exportButton;
    QLabel *messageLabel;
    QTableWidget *table;

    // A run and the writes of exports; declared last, so it is waited for before
    // anything its work touches goes.
    QThreadPool work;
};

// A study as a table: one row per job with its structure, state, outcome, energies,
// energies relative to the lowest, and Boltzmann weights at a temperature the chemist
// sets. Rows fill as jobs end; a failed job shows how it failed and is left out of the
// comparison. The records come from the history for jobs of earlier runs and follow
// the job model for the jobs of this run.
#pragma once

#include "jobs/job_model.h"
#include "relative_energies.h"
#include "study.h"

#include <QAbstractTableModel>
#include <QHash>

class StudyTableModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    enum Column { Structure, State, Outcome, Energy, DeltaE, FreeEnergy, DeltaG, Weight, Count };

    explicit StudyTableModel(const Study &study, QObject *parent = nullptr);

    const Study &study() const { return shown; }

    // Takes the records the model has for the study's jobs now, and each change after.
    void follow(const JobModel *model);
    // A row's job as recorded (from the history); ignored for a job that is not the study's.
    void setRecord(const JobRecord &record);
    const JobRecord &recordAt(int row) const { return records[row]; }
    int rowOf(const JobId &id) const { return rows.value(id, -1); }

    double temperature() const { return kelvin; }
    // Above 0 K; other values are ignored.
    void setTemperature(double temperature);
    const RelativeEnergies &relative() const { return compared; }

    // What the comparison leaves out and what its weights come from, in one line:
    // "2 failed jobs are left out of ΔE and the weights. Weights from G at 298.15 K."
    QString note() const;
    // Rows whose job has not ended, or whose report has not been read yet.
    int unfinishedCount() const;
    // Row numbers of jobs that ended without a usable result.
    QVector<int> failedRows() const;

    // The whole table as CSV text (header first), the numbers unrounded.
    QByteArray toCsv() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  signals:
    // ΔE, ΔG or the weights have changed.
    void comparisonChanged();

  private:
    void take(const JobRecord &record);
    void compare();
    // Ended, with its report read.
    bool hasEnded(int row) const;
    // Ended with a result the comparison takes.
    bool counts(int row) const;
    QString text(int row, int column) const;

    Study shown;
    QVector<JobRecord> records;
    // Rows whose job has ended and whose report is still being read.
    QVector<bool> reading;
    QHash<JobId, int> rows;
    double kelvin = 298.15;
    RelativeEnergies compared;
};

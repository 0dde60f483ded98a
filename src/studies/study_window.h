// A study in a window of its own ("studyWindow", titled "<study> — Tovalin"): one row
// per job with its state, outcome, energies, energies relative to the lowest and
// Boltzmann weights at a temperature the chemist sets, a note of what the comparison
// leaves out, and a chart of the relative energies ("studyChart"). A double click on a
// row asks for the job's progress window; "Stop study" and "Run failed jobs again" are
// asked of whoever runs the study; the table is exported as CSV and the chart saved as
// PNG off the GUI thread.
#pragma once

#include "study_table_model.h"

#include <QThreadPool>
#include <QWidget>

namespace QtCharts {
class QChartView;
class QScatterSeries;
class QValueAxis;
} // namespace QtCharts

class Dialogs;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableView;

class StudyWindow : public QWidget
{
    Q_OBJECT
  public:
    // Takes the model over. Closing the window deletes it.
    StudyWindow(StudyTableModel *model, Dialogs &dialogs, QWidget *parent = nullptr);
    ~StudyWindow() override;

    StudyTableModel *model() const { return rows; }
    QTableView *table() const { return view; }
    QtCharts::QChartView *chart() const { return chartView; }
    QDoubleSpinBox *temperatureBox() const { return temperature; }
    QString note() const;
    QString message() const;

  signals:
    void openJobRequested(const JobRecord &record);
    void stopStudyRequested(const Study &study);
    void runFailedRequested(const Study &study, const QVector<int> &rows);

  private:
    void redraw();
    void updateButtons();
    void exportTable();
    void savePlot();
    void showMessage(const QString &line);

    StudyTableModel *rows;
    Dialogs &dialogs;
    QTableView *view;
    QDoubleSpinBox *temperature;
    QLabel *noteLine;
    QLabel *messageLine;
    QtCharts::QChartView *chartView;
    QtCharts::QScatterSeries *energies;
    QtCharts::QScatterSeries *freeEnergies;
    QtCharts::QValueAxis *rowAxis;
    QtCharts::QValueAxis *energyAxis;
    QPushButton *stopButton;
    QPushButton *runFailedButton;
    QPushButton *exportButton;
    QPushButton *savePlotButton;
    QThreadPool fileWork;
};

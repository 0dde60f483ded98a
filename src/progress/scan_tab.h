// The "Scan" tab of a relaxed scan's progress window ("scanTab"): the chart of its
// profile (scan_profile_chart.h) beside its table (scan_table_model.h), a line that
// says what the frames are, and one on how far a running scan has come or what is
// missing from one that ended; or the one line on why there is no profile. While the
// scan runs the window gives it the frames so far, a last frame xtb is still writing
// left out. "Export data…" writes the profile as CSV (scan_profile.h) and "Save plot…"
// the chart as PNG, suggested in the job folder and written off the GUI thread. A
// click on a frame's dot, or on its row, asks for that frame to be shown; the window
// marks the frame its geometry window shows. A profile's point i is its frame i.
#pragma once

#include "constraints/scan_profile.h"

#include <QWidget>

#include <optional>

class Dialogs;
class QLabel;
class QPushButton;
class QTableView;
class QThreadPool;
class ScanProfileChart;
class ScanTableModel;

class ScanTab : public QWidget
{
    Q_OBJECT
  public:
    // `fileStem`: the job folder and the job's name, which the names it suggests start
    // with. Files are written on `work`, which belongs to the window; the window waits
    // for it before the tab goes.
    ScanTab(const QString &fileStem, Dialogs &dialogs, QThreadPool &work,
            QWidget *parent = nullptr);

    // The scan as the job folder gave it, or why it could not be read.
    void showScan(const Result<ScanResults> &read);
    // The step the report has reached, none before the first; and whether the job
    // still runs, which makes a cut-off last frame no problem.
    void showProgress(std::optional<int> reached, bool stillRunning);
    // Marks the frame (from 0) the geometry window shows; -1 for none.
    void markFrame(int frame);
    void showMessage(const QString &line);

    ScanProfileChart *chart() const { return profileChart; }
    const ScanProfile &profile() const { return shown; }

  signals:
    // The frame (from 0) whose dot or row was clicked.
    void frameClicked(int frame);

  private:
    void fitColumns();
    void showProgressLine();
    void onPointClicked(int point);
    void exportData();
    void savePlot();

    QString fileStem;
    Dialogs &dialogs;
    QThreadPool &work;
    ScanProfile shown;
    QString problem; // what kept the log from being read whole
    bool readable = false;
    std::optional<int> step;
    bool running = false;

    QLabel *framesLine;   // what the frames are, or why there is no profile
    QLabel *progressLine; // how far the scan has come, or what it lacks
    QLabel *messageLine;  // how the last export, save or click went
    ScanProfileChart *profileChart;
    ScanTableModel *tableModel;
    QTableView *table;
    QPushButton *exportButton;
    QPushButton *savePlotButton;
};

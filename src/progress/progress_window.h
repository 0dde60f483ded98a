// A job's progress in a window of its own ("jobProgressWindow", titled "<job name> —
// Tovalin"): how the job stands or how it ended, in one line; its energy chart; a
// table of its results; export of its data as CSV and of its chart as PNG. While the
// job runs, the window follows the job's report as it grows (live_report.h); once the
// job has ended, and for a job that ended long ago, it reads the job folder: the
// report first, which shows at once, then the side files, of which a trajectory is
// only read through for where its frames are. Files are read and written off the GUI
// thread; a failure is one line in the window.
// Once the job has ended, "Show geometry" opens the job's geometry window
// (geometry_window.h), whose shown frame the chart marks and whose frame a click on
// the chart chooses. A frequency job's IR spectrum has a tab of its own
// (ir_spectrum_tab.h), whose click on a band shows that mode moving in the geometry
// window, and which marks the band of the mode selected there. ProgressWindows opens
// them, one per job.
// A frequency job's thermochemistry has a tab of its own (thermo_tab.h). After a
// significant imaginary frequency, "Optimize from the distorted geometry" copies
// xtbhess.xyz beside the job and asks for the job that optimizes from it
// (distorted_restart.h). A relaxed scan's profile has a tab of its own (scan_tab.h),
// there once the report has reached the scan's first step: while the scan runs, its
// frames so far are read again at each step; once it has ended, the geometry window
// plays the scan's frames, a click on a frame's dot shows it there, and the frame shown
// there is marked.
#pragma once

#include "constraints/scan_profile.h"
#include "ir_spectrum.h"
#include "job_geometry.h"
#include "job_properties.h"
#include "jobs/job_model.h"
#include "live_report.h"
#include "result_rows.h"

#include <QPointer>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Dialogs;
class EnergyChart;
class IrSpectrumTab;
class JobGeometryWindow;
class PropertiesTab;
class ScanTab;
class StructureView;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class ThermoTab;

class JobProgressWindow : public QWidget
{
    Q_OBJECT
  public:
    // How often a running job's report is looked at.
    static constexpr std::chrono::milliseconds reportCheckInterval{500};

    // `known`: what is known of the job, the job model's record for a job of this run or
    // the job history's for any other. While `model` (null for none) knows the job, the
    // window follows its state, outcome and summary there; otherwise `known` stands as
    // given. A job that has not ended is followed from its report as it grows; any
    // other is read from its folder. Closing the window deletes it.
    JobProgressWindow(const JobRecord &known, JobModel *model, Dialogs &dialogs,
                      QWidget *parent = nullptr);
    // Waits for a file read or write under way.
    ~JobProgressWindow() override;

    JobId jobId() const { return job.request.id; }
    // The open geometry window; null when there is none.
    JobGeometryWindow *geometryWindow() const;

  signals:
    // The settings of a job to run next, for the main window to take as a user would.
    void loadSettingsBackRequested(const JobRequest &request);

  private:
    void followReport();
    void readFolder();
    void takeLiveProgress(const ReportProgress &progress);
    void takeReport(const JobOutcome &outcome, const JobFolderResults &read, bool folderExists);
    void takeGeometry(const JobGeometry &found);
    void takeSpectrum(const JobSpectrum &found);
    void takeProperties(const JobProperties &found);
    void followScan();
    void takeLiveScan(const Result<ScanResults> &read);
    void takeScan(const Result<ScanResults> &read);
    void showScanTab();
    void showScanFrame(int frame);
    void onJobChanged(const JobId &id);
    void showValues();
    void showOutcome();
    void showMessage(const QString &line, bool aboutReport = false);
    void exportData();
    void savePlot();
    void showGeometry();
    // Opens the geometry window when it is not open, and shows there what `show` puts on
    // its view once the geometry is on screen.
    void showInGeometry(const std::function<void(StructureView *)> &show);
    void updateGeometryButton();
    void onGeometryFrameChanged(int frame);
    void onChartClicked(double x);
    void showNormalMode(int mode);
    void showThermochemistry();
    void offerDistortedRestart(bool offered);
    void optimizeFromDistorted();
    void copyDistorted(const Result<QByteArray> &geometry, bool copyExists);
    void writeOffThread(const QString &path, const std::function<QByteArray()> &bytes,
                        const QString &doneLine);

    JobRecord job;
    QPointer<JobModel> model;
    Dialogs &dialogs;
    // What the window shows: the report as read so far, or as the job folder gave it.
    ReportValues shown;
    std::optional<JobOutcome> folderOutcome; // once the folder's report has been read
    JobGeometry geometry;                    // once its side files have been read
    JobProperties properties;                // so too
    bool geometryRead = false;
    QPointer<JobGeometryWindow> geometryShown;
    // Asked for before the geometry window showed.
    std::function<void(StructureView *)> toShowInGeometry;
    std::unique_ptr<LiveReport> live; // while the job runs
    // A running scan's frames are read once per step of the report.
    std::optional<int> scanStepRead;
    bool scanBeingRead = false;
    QVector<ResultRow> shownRows;
    bool messageAboutReport = false;

    QLabel *outcomeLabel;
    QLabel *messageLabel;
    QTabWidget *tabs;
    EnergyChart *chart;
    QTableWidget *resultsTable;
    IrSpectrumTab *irSpectrumTab;
    PropertiesTab *propertiesTab;
    ScanTab *scanTab;
    // The window's actions, left-aligned in one row.
    QPushButton *exportButton;
    QPushButton *savePlotButton;
    QPushButton *showGeometryButton;
    QPushButton *optimizeDistortedButton;
    ThermoTab *thermoTab;

    // Set as the window goes: a trajectory still being read through is left.
    std::atomic<bool> closing{false};
    // One file read or write at a time, in order; declared last, so it is waited for
    // before anything its work touches goes.
    QThreadPool fileWork;
};

/*
 * Shows one job's state, results and plots: it follows the report while the job runs and reads the
 * job folder once it has ended. Both routes fill `shown`, from which the chart, table, outcome
 * line and tabs are then refreshed. File work runs on a pool of one thread, and its findings come
 * back as queued calls to the take... methods, so the window's fields and widgets change on the
 * GUI thread. A set `live` means the report is still being followed; late live results check it
 * and are dropped once it is gone. Geometry arrives last, and until then the actions that need it
 * are disabled, do nothing or answer with a message.
 */
#include "progress_window.h"

#include "app/dialogs.h"
#include "app/file_writes.h"
#include "button_row.h"
#include "common/paths.h"
#include "common/pool_work.h"
#include "common/text_file.h"
#include "constraints/job_constraints.h"
#include "distorted_restart.h"
#include "energy_chart.h"
#include "geometry_window.h"
#include "ir_spectrum_tab.h"
#include "jobs/folder_outcome.h"
#include "jobs/outcome_rules.h"
#include "plot_points.h"
#include "progress_texts.h"
#include "properties_tab.h"
#include "results/results_csv.h"
#include "scan_tab.h"
#include "thermo_tab.h"
#include "view/normal_modes.h"
#include "view/structure_view.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Where the job folder holds the report: a folder moved since the job ran (the job
// history may know it only by its new place) is read where it is now.
QString reportIn(const JobRequest &request)
{
    // For job_1 in /data/mol/job_1 this gives /data/mol/job_1/job_1.out.
    return paths::join(request.jobFolder, request.jobName + QStringLiteral(".out"));
}

// The singular is for exactly 1: "1 cycle", but "0 cycles" and "7 cycles".
QString counted(int count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

// In the body `model` and `dialogs` mean the parameters, which hide the members of the same name.
// The member `model` is a QPointer, so the methods that run later find null there once the model
// has been deleted.
JobProgressWindow::JobProgressWindow(const JobRecord &known, JobModel *model, Dialogs &dialogs,
                                     QWidget *parent)
    : QWidget(parent, Qt::Window), job(known), model(model), dialogs(dialogs)
{
    setObjectName(QStringLiteral("jobProgressWindow"));
    // Closing runs the destructor, so the window has to be created with new and not kept on the
    // stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(job.request.jobName + QStringLiteral(" — Tovalin"));
    resize(1200, 600);
    // One thread makes the tasks run in the order they are queued: a folder read queued while a
    // live scan read is under way starts after it, and an export asked for during a folder read
    // waits for that read.
    fileWork.setMaxThreadCount(1);

    outcomeLabel = new QLabel;
    outcomeLabel->setObjectName(QStringLiteral("jobOutcomeLabel"));
    outcomeLabel->setWordWrap(true);
    outcomeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = outcomeLabel->font();
    bold.setBold(true);
    outcomeLabel->setFont(bold);
    messageLabel = new QLabel;
    messageLabel->setObjectName(QStringLiteral("jobMessageLabel"));
    messageLabel->setWordWrap(true);
    messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stays out of the layout until showMessage gets a line that is not empty.
    messageLabel->hide();

    // The chart reads `shown` in place, so whoever changes `shown` must call showValues to have it
    // redrawn. The return type is spelled out to keep this a reference; a deduced one would copy
    // the whole report at each call.
    chart = new EnergyChart([this]() -> const ReportValues & { return shown; });
    resultsTable = new QTableWidget(0, 3);
    resultsTable->setObjectName(QStringLiteral("jobResultsTable"));
    resultsTable->setHorizontalHeaderLabels(
        {QStringLiteral("Quantity"), QStringLiteral("Value"), QStringLiteral("Unit")});
    resultsTable->verticalHeader()->hide();
    resultsTable->horizontalHeader()->setStretchLastSection(true);
    resultsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);

    exportButton = new QPushButton(QStringLiteral("Export data…"));
    exportButton->setObjectName(QStringLiteral("exportDataButton"));
    savePlotButton = new QPushButton(QStringLiteral("Save plot…"));
    savePlotButton->setObjectName(QStringLiteral("savePlotButton"));
    connect(exportButton, &QPushButton::clicked, this, &JobProgressWindow::exportData);
    connect(savePlotButton, &QPushButton::clicked, this, &JobProgressWindow::savePlot);
    showGeometryButton = new QPushButton(QStringLiteral("Show geometry"));
    showGeometryButton->setObjectName(QStringLiteral("showGeometryButton"));
    connect(showGeometryButton, &QPushButton::clicked, this, &JobProgressWindow::showGeometry);
    connect(chart, &EnergyChart::clickedAt, this, &JobProgressWindow::onChartClicked);
    optimizeDistortedButton =
        new QPushButton(QStringLiteral("Optimize from the distorted geometry"));
    optimizeDistortedButton->setObjectName(QStringLiteral("optimizeDistortedButton"));
    optimizeDistortedButton->setToolTip(
        QStringLiteral("xtb found a significant imaginary frequency and wrote xtbhess.xyz, the "
                       "geometry pushed along it: copies it beside the job and sets up an "
                       "optimization with frequencies from it, with this job's settings."));
    optimizeDistortedButton->hide();
    connect(optimizeDistortedButton, &QPushButton::clicked, this,
            &JobProgressWindow::optimizeFromDistorted);
    thermoTab = new ThermoTab(dialogs);

    // The chart and the table first; what a job's files tell beyond them, each on a tab
    // of its own.
    auto *results = new QWidget;
    auto *chartAndTable = new QHBoxLayout;
    chartAndTable->addWidget(chart, 3);
    chartAndTable->addWidget(resultsTable, 2);
    // The chart's and the table's own actions go with them; each tab has its own.
    QHBoxLayout *resultsActions = buttonRow({exportButton, savePlotButton});
    auto *resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->addLayout(chartAndTable, 1);
    resultsLayout->addLayout(resultsActions);
    tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("jobTabs"));
    tabs->addTab(results, QStringLiteral("Results"));
    // Shown once the report has reached the scan's first step.
    scanTab =
        new ScanTab(paths::join(job.request.jobFolder, job.request.jobName), dialogs, fileWork);
    // Added hidden, and found again later through indexOf, so no tab index has to be kept as a
    // field.
    tabs->setTabVisible(tabs->addTab(scanTab, QStringLiteral("Scan")), false);
    connect(scanTab, &ScanTab::frameClicked, this, &JobProgressWindow::showScanFrame);
    // The tab writes its files through this window's queue, and the line that tells how it went
    // appears in this window's message label.
    propertiesTab = new PropertiesTab(
        dialogs, job.request.jobFolder, job.request.jobName,
        [this](const QString &path, const std::function<QByteArray()> &bytes,
               const QString &doneLine) { writeOffThread(path, bytes, doneLine); });
    const int propertiesIndex = tabs->addTab(propertiesTab, QStringLiteral("Properties"));
    tabs->setTabEnabled(propertiesIndex, false);
    // Read with the side files, once xtb has written them all.
    tabs->setTabToolTip(propertiesIndex,
                        QStringLiteral("Shows the orbital energies, dipole, charges and bond "
                                       "orders once the job has ended and its folder has been "
                                       "read."));
    // Shown once the job folder has been read, for a frequency job.
    irSpectrumTab = new IrSpectrumTab(paths::join(job.request.jobFolder, job.request.jobName),
                                      dialogs, fileWork, closing);
    tabs->setTabVisible(tabs->addTab(irSpectrumTab, QStringLiteral("IR spectrum")), false);
    connect(irSpectrumTab, &IrSpectrumTab::normalModeClicked, this,
            &JobProgressWindow::showNormalMode);
    tabs->addTab(thermoTab, QStringLiteral("Thermochemistry"));
    QHBoxLayout *actions = buttonRow({showGeometryButton, optimizeDistortedButton});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(outcomeLabel);
    layout->addWidget(messageLabel);
    layout->addWidget(tabs, 1);
    layout->addLayout(actions);

    // The model's record takes the place of `known` where there is one. Both signals lead to the
    // same slot, which has to bear being called twice for one ending; see onJobChanged.
    if (model) {
        if (const JobRecord *record = model->find(jobId()))
            job = *record;
        connect(model, &JobModel::jobChanged, this, &JobProgressWindow::onJobChanged);
        connect(model, &JobModel::jobEnded, this, &JobProgressWindow::onJobChanged);
    }
    if (job.state == JobState::Ended)
        readFolder();
    else
        followReport();
    // Nothing from the report or the folder has arrived yet, since both deliver after the
    // constructor has returned. These calls put up the starting state, from `job` and an empty
    // `shown`.
    showValues();
    showOutcome();
    updateGeometryButton();
    showThermochemistry();
}

// `closing` has to be set before the wait, or closing the window would last as long as the rest of
// a trajectory read. The wait itself is needed because the tasks hold `this`. Calls they have
// queued for the window by then are dropped by Qt along with it.
JobProgressWindow::~JobProgressWindow()
{
    live.reset();
    closing = true;
    fileWork.waitForDone();
}

// Besides doing the following, `live` serves as the flag for it: followScan, takeLiveProgress,
// takeLiveScan and onJobChanged all test it for null.
void JobProgressWindow::followReport()
{
    live = std::make_unique<LiveReport>(reportIn(job.request), reportCheckInterval);
    connect(live.get(), &LiveReport::progressed, this, &JobProgressWindow::takeLiveProgress);
    // A report that is not there yet is no news while a job of this run starts.
    connect(live.get(), &LiveReport::unreadable, this, [this](const QString &reason) {
        // The exception ends with the first line read: after that a report that cannot be read is
        // told even for a job the model knows. For a job the model does not know, or without a
        // model, it is told from the start. The message is marked as being about the report, so
        // the next progress clears it.
        const bool starting = shown.lines == 0 && model && model->find(jobId());
        if (!starting)
            showMessage(QStringLiteral("The report %1 cannot be read now: %2")
                            .arg(reportIn(job.request), reason),
                        true);
    });
}

// Queues one task that sends its findings in steps: report, scan, spectrum, properties, then
// geometry. Queued calls to one object arrive in the order sent, and the later steps count on it:
// takeScan uses the scan step that takeReport has stored, and showGeometry uses the properties.
void JobProgressWindow::readFolder()
{
    // Must come before the folder's results arrive, so that live progress still on its way is not
    // merged into them.
    live.reset();
    // The task works on copies, because onJobChanged may replace `job` on the GUI thread while it
    // runs.
    const JobRequest request = job.request;
    // A job without a recorded outcome goes on with a default one, and outcomeFromFolder gets the
    // report to judge by as well.
    const JobOutcome process = job.outcome.value_or(JobOutcome());
    startOnPool(fileWork, [this, request, process] {
        const QString &folder = request.jobFolder;
        const QString structureFile = paths::fileName(request.structurePath);
        const bool folderExists = QFileInfo(folder).isDir();
        JobFolderResults read = readJobReport(folder, request.jobName);
        const JobOutcome outcome = outcomeFromFolder(process, read.report, request);
        // The report shows while the trajectories beside it are still being read
        // through, which for a long dynamics takes seconds.
        QMetaObject::invokeMethod(
            this, [this, outcome, read, folderExists] { takeReport(outcome, read, folderExists); },
            Qt::QueuedConnection);
        // Read once: for the profile, and as the frames of the geometry window.
        TrajectoryScan scanLog;
        // Without a scan step in the report `scanLog` stays empty, and jobGeometry below gets it
        // like that.
        if (read.report.scanStep) {
            scanLog = readScanLog(folder, closing);
            const Result<ScanResults> scan = scanResultsOf(folder, structureFile, scanLog);
            QMetaObject::invokeMethod(
                this, [this, scan] { takeScan(scan); }, Qt::QueuedConnection);
        }
        const JobSpectrum spectrum = readJobSpectrum(folder, read.report);
        QMetaObject::invokeMethod(
            this, [this, spectrum] { takeSpectrum(spectrum); }, Qt::QueuedConnection);
        // Has to come before jobProperties and jobGeometry, which take what they need from `read`.
        // The report was sent to the window as a copy, so work on `read` here cannot disturb what
        // the GUI thread is showing.
        readSideFiles(folder, read, closing);
        const JobProperties computed = jobProperties(folder, structureFile, read);
        QMetaObject::invokeMethod(
            this, [this, computed] { takeProperties(computed); }, Qt::QueuedConnection);
        const JobGeometry found = jobGeometry(folder, read, scanLog);
        const bool distorted = offersDistortedRestart(folder, read.report);
        // Sent after the properties on purpose: this call enables "Show geometry", and the
        // geometry window takes its charges and bond orders from `properties` just once, when it
        // is created.
        QMetaObject::invokeMethod(
            this,
            [this, found, distorted] {
                takeGeometry(found);
                offerDistortedRestart(distorted);
            },
            Qt::QueuedConnection);
    });
}

void JobProgressWindow::takeLiveProgress(const ReportProgress &progress)
{
    // Progress sent before the follow stopped may still arrive; the folder tells more.
    if (!live)
        return;
    // Merges the news into `shown`, so everything below that reads `shown` has to follow it.
    takeProgress(shown, progress);
    // Progress proves that the report can be read again, so a complaint about it is out of date.
    // Other lines, such as that of a finished export, stay.
    if (messageAboutReport)
        showMessage(QString());
    showValues();
    showOutcome();
    showScanTab();
    // `true` stands for a scan still running; takeScan passes `false` for one whose folder has
    // been read.
    scanTab->showProgress(shown.scanStep, true);
    followScan();
}

void JobProgressWindow::takeReport(const JobOutcome &outcome, const JobFolderResults &read,
                                   bool folderExists)
{
    folderOutcome = outcome;
    // When the folder has no report, what was followed live stays on show instead of being
    // replaced by nothing.
    if (read.reportFound)
        shown = read.report;
    // With a usable report the line is empty, which hides the label and whatever message it still
    // held.
    showMessage(reportProblem(job.request.jobFolder, job.request.jobName, folderExists, read),
                true);
    showValues();
    showOutcome();
    showThermochemistry();
    showScanTab();
}

// `geometryRead` is set even when no geometry was found: updateGeometryButton needs to tell "not
// read yet" from "read, nothing there".
void JobProgressWindow::takeGeometry(const JobGeometry &found)
{
    geometry = found;
    geometryRead = true;
    updateGeometryButton();
    irSpectrumTab->takeNormalModes(geometry.modes.modes);
}

// The tab can appear before takeGeometry has brought the normal modes. A click on a band in that
// time finds no row in showNormalMode and does nothing.
void JobProgressWindow::takeSpectrum(const JobSpectrum &found)
{
    if (found.frequencyJob)
        irSpectrumTab->showSpectrum(found);
    tabs->setTabVisible(tabs->indexOf(irSpectrumTab), found.frequencyJob);
}

void JobProgressWindow::takeProperties(const JobProperties &found)
{
    properties = found;
    propertiesTab->showProperties(found);
    const int index = tabs->indexOf(propertiesTab);
    // `unavailable` is both flag and reason: empty enables the tab and clears its tooltip, while
    // any text disables the tab and becomes the tooltip.
    tabs->setTabEnabled(index, found.unavailable.isEmpty());
    tabs->setTabToolTip(index, found.unavailable);
}

// At most one live read is under way, and steps passed meanwhile are skipped. If the report
// reaches steps 4 and 5 while the read for step 3 runs, both calls return here; takeLiveScan then
// calls again, finds 5 differing from 3, and starts a single read that covers both.
void JobProgressWindow::followScan()
{
    if (!live || !shown.scanStep || scanBeingRead || shown.scanStep == scanStepRead)
        return;
    // Both fields are set before the task starts and are used on the GUI thread alone, so they
    // need no lock.
    scanBeingRead = true;
    scanStepRead = shown.scanStep;
    fileWork.start([this, folder = job.request.jobFolder,
                    structureFile = paths::fileName(job.request.structurePath)] {
        const Result<ScanResults> scan = readScanResults(folder, structureFile, closing);
        QMetaObject::invokeMethod(
            this, [this, scan] { takeLiveScan(scan); }, Qt::QueuedConnection);
    });
}

void JobProgressWindow::takeLiveScan(const Result<ScanResults> &read)
{
    // Cleared before followScan is called below, which would otherwise return at once and leave
    // the profile at the old step. A failed read goes to the tab too and is not tried again until
    // the report reaches another step.
    scanBeingRead = false;
    // The folder, read once the job has ended, tells the rest.
    if (!live)
        return;
    scanTab->showScan(read);
    // The report may have reached the next step meanwhile.
    followScan();
}

void JobProgressWindow::takeScan(const Result<ScanResults> &read)
{
    scanTab->showScan(read);
    scanTab->showProgress(shown.scanStep, false);
}

void JobProgressWindow::showScanTab()
{
    tabs->setTabVisible(tabs->indexOf(scanTab), shown.scanStep.has_value());
}

// The model's signals come for any of its jobs, hence the test of the id. The folder is read once
// per ending: readFolder resets `live`, so a second signal for the same ending just refreshes the
// outcome line. A window opened on an ended job has no `live` and does not read again either.
void JobProgressWindow::onJobChanged(const JobId &id)
{
    const JobRecord *record = model ? model->find(id) : nullptr;
    if (id != jobId() || !record)
        return;
    job = *record;
    if (job.state == JobState::Ended && live)
        readFolder();
    showOutcome();
}

void JobProgressWindow::showValues()
{
    chart->redraw();
    // Export needs cycles or MD steps, whereas saving the plot goes by plotKind, so one button can
    // be enabled without the other.
    exportButton->setEnabled(!shown.cycles.isEmpty() || !shown.mdSteps.isEmpty());
    savePlotButton->setEnabled(plotKind(shown) != PlotKind::None);

    const QVector<ResultRow> rows = resultRows(shown);
    // This runs at each piece of live progress. Leaving an unchanged table alone saves the work
    // and keeps the user's selection in it.
    if (rows == shownRows)
        return;
    shownRows = rows;
    // Surplus rows from a longer earlier result are dropped here; setItem below takes ownership of
    // the new items and deletes those they replace.
    resultsTable->setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        const QString texts[] = {rows[row].quantity, rows[row].value, rows[row].unit};
        for (int column = 0; column < 3; ++column)
            resultsTable->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    resultsTable->resizeColumnsToContents();
}

// The first source that has something wins: live progress, the record's own summary, a summary
// made from the folder, the recorded outcome, then plain "ended". An ended job without a summary
// may thus start as "job_1: ended" and get its full line when takeReport has set `folderOutcome`
// and `shown`.
void JobProgressWindow::showOutcome()
{
    const QString &name = job.request.jobName;
    QString line;
    if (job.state != JobState::Ended)
        line = name + QStringLiteral(": ") + progressLine(job.state, shown);
    else if (!job.summary.isEmpty())
        line = job.summary;
    else if (folderOutcome)
        line = jobEndSummary(name, *folderOutcome, shown);
    else if (job.outcome)
        line = name + QStringLiteral(": ") + describeOutcome(*job.outcome);
    else
        line = name + QStringLiteral(": ended");
    outcomeLabel->setText(line);
}

void JobProgressWindow::showMessage(const QString &line, bool aboutReport)
{
    messageLabel->setText(line);
    messageLabel->setVisible(!line.isEmpty());
    // An empty line leaves the flag off whatever the caller passed, so there is no report message
    // to clear when nothing is shown.
    messageAboutReport = aboutReport && !line.isEmpty();
}

void JobProgressWindow::exportData()
{
    const bool dynamics = plotKind(shown) == PlotKind::Dynamics;
    const QString suggested =
        paths::join(job.request.jobFolder,
                    job.request.jobName + (dynamics ? QStringLiteral("-md.csv")
                                                    : QStringLiteral("-optimization.csv")));
    const QString path = dialogs.saveFileName(QStringLiteral("Export data"), suggested,
                                              QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // All values, not what the chart draws of them.
    if (dynamics) {
        // Taken after the dialog has closed, as a cheap implicitly shared copy. Progress that
        // changes `shown` while the file is being written then alters neither the file nor the
        // count in the message, and the two agree.
        const QVector<MdStep> steps = shown.mdSteps;
        writeOffThread(
            path, [steps] { return dynamicsCsv(steps); },
            QStringLiteral("Exported %1 to %2")
                .arg(counted(steps.size(), "MD step", "MD steps"), path));
    } else {
        const QVector<OptimizationCycle> cycles = shown.cycles;
        writeOffThread(
            path, [cycles] { return optimizationCsv(cycles); },
            QStringLiteral("Exported %1 to %2")
                .arg(counted(cycles.size(), "cycle", "cycles"), path));
    }
}

void JobProgressWindow::savePlot()
{
    const QString suggested =
        paths::join(job.request.jobFolder, job.request.jobName + QStringLiteral("-chart.png"));
    const QString path = dialogs.saveFileName(QStringLiteral("Save plot"), suggested,
                                              QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    // A widget can be grabbed on the GUI thread only, and a QPixmap belongs there too; the QImage
    // made from it can be used by the pool's thread.
    const QImage image = chart->grab().toImage();
    writeOffThread(path, pngOf(image), QStringLiteral("Saved the chart to ") + path);
}

void JobProgressWindow::writeOffThread(const QString &path,
                                       const std::function<QByteArray()> &bytes,
                                       const QString &doneLine)
{
    // The line is shown without the report mark, so live progress does not wipe it half a second
    // later.
    writeFileOffThread(fileWork, this, path, bytes, doneLine,
                       [this](const QString &line) { showMessage(line); });
}

// Tells three states apart: not read yet, read but without geometry, and ready. The button is
// enabled in the last alone, so showGeometry is not reached from it with an empty geometry.
void JobProgressWindow::updateGeometryButton()
{
    QString tip;
    if (!geometryRead)
        // A running job's files are read once it has ended: until then xtb is still
        // writing them, and their last frame is often half there.
        tip = QStringLiteral("Shows the job's geometry once the job has ended and its "
                             "folder has been read.");
    else if (geometry.kind == JobGeometry::Kind::None)
        tip = QStringLiteral("The job folder holds no geometry of this job to show "
                             "(xtbopt.log, xtbscan.log, xtb.trj or g98.out).");
    else
        tip = QStringLiteral("Shows %1 in a window of its own.").arg(geometry.file);
    showGeometryButton->setEnabled(geometryRead && geometry.kind != JobGeometry::Kind::None);
    showGeometryButton->setToolTip(tip);
}

JobGeometryWindow *JobProgressWindow::geometryWindow() const
{
    // A QPointer, which turns null by itself when the user closes the geometry window and it is
    // deleted.
    return geometryShown;
}

void JobProgressWindow::showGeometry()
{
    // One geometry window per job: asking again raises the open one and keeps its frame and
    // connections.
    if (geometryShown) {
        geometryShown->bringToFront();
        return;
    }
    geometryShown = new JobGeometryWindow(job.request.jobName, geometry, dialogs, this);
    geometryShown->view()->setAtomProperties(properties.charges, properties.bondOrders);
    connect(geometryShown->view(), &StructureView::frameChanged, this,
            &JobProgressWindow::onGeometryFrameChanged);
    // The chart is both the receiver and what the lambda holds, not `this`: if the geometry window
    // goes while this window is being torn down, the members here are gone already. Should the
    // chart be deleted first, Qt drops the connection. The same holds for the scan tab below.
    connect(geometryShown, &QObject::destroyed, chart,
            [shownOn = chart] { shownOn->markAt(std::nullopt); });
    connect(geometryShown, &QObject::destroyed, scanTab,
            [shownOn = scanTab] { shownOn->markFrame(-1); });
    // The view speaks of rows in its mode list, the tab of modes; modeListOrder gives the mode at
    // each row. With an order of 6, 7, 8, row 1 marks mode 7, and a row outside the list passes
    // -1. showNormalMode goes the other way, from mode 7 to row 1.
    connect(geometryShown->view(), &StructureView::modeSelected, irSpectrumTab, [this](int row) {
        const QVector<int> order = modeListOrder(geometry.modes.modes);
        irSpectrumTab->markNormalMode(row >= 0 && row < order.size() ? order[row] : -1);
    });
    connect(geometryShown, &JobGeometryWindow::geometryShown, this, [this] {
        if (toShowInGeometry)
            toShowInGeometry(geometryShown->view());
        // Cleared so that a request is carried out once and not repeated if the signal comes
        // again.
        toShowInGeometry = nullptr;
    });
}

// showGeometry leaves `geometryShown` set, so it can be used right after. If the geometry is not
// on screen yet, the request waits for the signal connected there; a second request before that
// replaces the first.
void JobProgressWindow::showInGeometry(const std::function<void(StructureView *)> &show)
{
    showGeometry();
    if (geometryShown->geometryIsShown())
        show(geometryShown->view());
    else
        toShowInGeometry = show;
}

void JobProgressWindow::onGeometryFrameChanged(int frame)
{
    // `chartX` holds the chart position of each frame by index. With 12 entries, frame 11 is the
    // last that can be marked; a negative frame or 12 and up clears the mark.
    chart->markAt(frame >= 0 && frame < geometry.chartX.size()
                      ? std::optional<double>(geometry.chartX[frame])
                      : std::nullopt);
    // For other kinds of geometry the frame number does not count scan frames, so passing it on
    // would mark an unrelated point of the profile.
    if (geometry.kind == JobGeometry::Kind::ScanFrames)
        scanTab->markFrame(frame);
}

// Opens the geometry window when it is not open: a click on a band asks to see the
// mode move.
void JobProgressWindow::showNormalMode(int mode)
{
    // Gives -1 when the mode is not in the list, which is also the case for every mode until
    // takeGeometry has run.
    const int row = modeListOrder(geometry.modes.modes).indexOf(mode);
    if (row < 0)
        return;
    showInGeometry([row](StructureView *view) { view->selectMode(row); });
}

void JobProgressWindow::showScanFrame(int frame)
{
    if (!geometryRead)
        return scanTab->showMessage(
            QStringLiteral("The geometry window shows the scan's frames once the job has ended "
                           "and its folder has been read."));
    // Frames count from 0 here and from 1 in the message: with 20 frames, frame 20 is refused as
    // "no frame 21".
    if (geometry.kind != JobGeometry::Kind::ScanFrames || frame >= geometry.frames.frameCount())
        return scanTab->showMessage(
            QStringLiteral("The geometry window has no frame %1 of the scan to show%2")
                .arg(frame + 1)
                .arg(geometry.problem.isEmpty() ? QString()
                                                : QStringLiteral(": ") + geometry.problem));
    showInGeometry([frame](StructureView *view) { view->showFrame(frame); });
}

// Unlike a click in the scan or spectrum tab, this does not open the geometry window. The chart's
// mark is not set here either: it follows in onGeometryFrameChanged when the view reports its new
// frame.
void JobProgressWindow::onChartClicked(double x)
{
    const int frame = frameNearest(geometry.chartX, x);
    if (geometryShown && frame >= 0)
        geometryShown->view()->showFrame(frame);
}

void JobProgressWindow::showThermochemistry()
{
    // The Hessian belongs to the optimized geometry after an optimization, else to the
    // input structure.
    const QString geometry = shown.hasOptimization() ? QStringLiteral("xtbopt.xyz")
                                                     : paths::fileName(job.request.structurePath);
    // `geometry` is the local file name here, not the member. setJob has to come first, since
    // hasThermochemistry is asked below about the job just set.
    thermoTab->setJob(job.request.jobFolder, job.request.jobName, geometry, shown);
    const int tab = tabs->indexOf(thermoTab);
    tabs->setTabEnabled(tab, thermoTab->hasThermochemistry());
    tabs->setTabToolTip(tab, thermoTab->hasThermochemistry()
                                 ? QStringLiteral("Thermochemistry from the job's Hessian")
                                 : QStringLiteral("Shown for a frequency job (--hess or --ohess) "
                                                  "once its report gives the thermochemistry"));
}

void JobProgressWindow::offerDistortedRestart(bool offered)
{
    optimizeDistortedButton->setVisible(offered);
}

// Done in two halves: reading and looking for an earlier copy happen on the pool's thread, while
// copyDistorted, which may have to ask the user, runs on the GUI thread.
void JobProgressWindow::optimizeFromDistorted()
{
    startOnPool(fileWork,
                [this, folder = job.request.jobFolder, copy = distortedCopyPath(job.request)] {
                    const Result<QByteArray> geometry = readDistortedGeometry(folder);
                    // exists() follows a link and says no when its target is missing, so a
                    // dangling link is asked about separately; it too leads to the question before
                    // anything is replaced.
                    const bool copyExists = QFileInfo::exists(copy) || QFileInfo(copy).isSymLink();
                    QMetaObject::invokeMethod(
                        this, [this, geometry, copyExists] { copyDistorted(geometry, copyExists); },
                        Qt::QueuedConnection);
                });
}

void JobProgressWindow::copyDistorted(const Result<QByteArray> &geometry, bool copyExists)
{
    // Returning here also guards the std::get below, which would throw on a result that holds an
    // error.
    if (const QString *error = errorOf(geometry))
        return showMessage(QStringLiteral("Cannot optimize from the distorted geometry: ") +
                           *error);
    const QString copy = distortedCopyPath(job.request);
    // The question comes up only when something is at that path already. A no ends it all: no file
    // is written and no job is set up.
    if (copyExists &&
        !dialogs.askYesNo(QStringLiteral("Replace file"),
                          QStringLiteral("%1 exists already. Replace it with the distorted "
                                         "geometry of %2?")
                              .arg(copy, job.request.jobName)))
        return showMessage(QStringLiteral("Kept %1 as it was; nothing was set up").arg(copy));
    // Worked out before the write because the success line names the new job.
    const JobRequest next = distortedRestart(job.request, copy);
    const QString done =
        QStringLiteral("Copied %1 to %2: set up %3, press RUN JOB in the main window")
            .arg(paths::join(job.request.jobFolder, distortedGeometryFile), copy, next.jobName);
    writeFileOffThread(
        fileWork, this, copy, [bytes = std::get<QByteArray>(geometry)] { return bytes; }, done,
        [this, done, next](const QString &line) {
            showMessage(line);
            // The callback gets one line for success and failure alike, and `done` coming back
            // unchanged is the sign of success. The next job is requested only then, as it starts
            // from the file just written; after a failure the line is shown and nothing more
            // happens.
            if (line == done)
                emit loadSettingsBackRequested(next);
        });
}

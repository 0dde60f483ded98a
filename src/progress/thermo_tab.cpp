/*
 * Shows a job's thermochemistry in a table built from two lists, the report's lines and those of
 * the last computation, and refills it whenever either list is set. setJob() has to come before
 * compute(), which does nothing while there are no report lines. compute() reads the fields on the
 * GUI thread, runs xtb thermo on the pool and gets the result back through a queued call to
 * takeComputed(). The pointer `running` marks the run under way: it blocks a second one, keeps
 * Compute disabled and lets the destructor stop the run. Exports share the pool, so closing the
 * tab waits for them too.
 */
#include "thermo_tab.h"

#include "app/dialogs.h"
#include "app/file_writes.h"
#include "common/paths.h"
#include "common/pool_work.h"
#include "config/xtb_folder.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The fewest digits that read back as the same double: 298.15 stays "298.15", without rounding
// noise.
QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Energies to the µEh: what xtb thermo's six significant digits give.
QString energy(double value)
{
    return QString::number(value, 'f', 6);
}

QString sourceOf(const ThermoLine &line)
{
    // computedThermoLines() sets both values on its lines; a report line has neither.
    if (!line.scaleFactor || !line.rotorCutoff)
        return QStringLiteral("report");
    return QStringLiteral("xtb thermo, scale %1, rotor cutoff %2 cm⁻¹")
        .arg(shortest(*line.scaleFactor), shortest(*line.rotorCutoff));
}

// The field has no parent yet; it gets one when its layout is put into the tab's layout.
QLineEdit *field(const char *name, const QString &text, int width)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(width);
    return edit;
}

} // namespace

ThermoTab::ThermoTab(Dialogs &dialogs, QWidget *parent) : QWidget(parent), dialogs(dialogs)
{
    work.setMaxThreadCount(2); // an export need not wait for a run
    temperatures = field("thermoTemperatures", QStringLiteral("298.15"), 320);
    temperatures->setToolTip(QStringLiteral("Temperatures in K, separated by commas or blanks: "
                                            "200, 298.15, 400"));
    rotorCutoff = field("thermoRotorCutoff", QStringLiteral("50"), 80);
    rotorCutoff->setToolTip(QStringLiteral("Vibrations below this wavenumber are treated as "
                                           "free rotors (xtb's --sthr)"));
    scaleFactor = field("thermoScaleFactor", QStringLiteral("1.0"), 80);
    scaleFactor->setToolTip(
        QStringLiteral("Every frequency is multiplied by this factor (xtb's --scale)"));
    computeButton = new QPushButton(QStringLiteral("Compute"));
    computeButton->setObjectName(QStringLiteral("thermoComputeButton"));
    exportButton = new QPushButton(QStringLiteral("Export table…"));
    exportButton->setObjectName(QStringLiteral("thermoExportButton"));
    connect(computeButton, &QPushButton::clicked, this, &ThermoTab::compute);
    connect(exportButton, &QPushButton::clicked, this, &ThermoTab::exportTable);
    // Return comes to compute() even while the button is disabled, so compute() has to check for
    // itself whether a run may start.
    connect(temperatures, &QLineEdit::returnPressed, this, &ThermoTab::compute);

    messageLabel = new QLabel;
    messageLabel->setObjectName(QStringLiteral("thermoMessageLabel"));
    messageLabel->setWordWrap(true);
    messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The seven columns are repeated in the header labels and in showLines(), in its texts and its
    // loop bounds; a new column has to go into all of them.
    table = new QTableWidget(0, 7);
    table->setObjectName(QStringLiteral("jobThermoTable"));
    table->setHorizontalHeaderLabels({QStringLiteral("T (K)"), QStringLiteral("ZPE (Eh)"),
                                      QStringLiteral("H (Eh)"), QStringLiteral("T·S (Eh)"),
                                      QStringLiteral("G (Eh)"), QStringLiteral("G − E (Eh)"),
                                      QStringLiteral("From")});
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Temperatures (K):")));
    fields->addWidget(temperatures, 1);
    fields->addWidget(new QLabel(QStringLiteral("Rotor cutoff (cm⁻¹):")));
    fields->addWidget(rotorCutoff);
    fields->addWidget(new QLabel(QStringLiteral("Frequency scale factor:")));
    fields->addWidget(scaleFactor);
    fields->addWidget(computeButton);
    fields->addWidget(exportButton);
    fields->addStretch();
    // With the tab as its parent, this layout makes the tab the owner of the widgets added below
    // and of those in the row of fields.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(messageLabel);
    layout->addWidget(table, 1);
    // Both lists are still empty here, which leaves Compute and Export disabled until setJob()
    // brings lines.
    showLines();
}

ThermoTab::~ThermoTab()
{
    // Stopping comes before waiting: otherwise the GUI thread could be held up for as long as
    // runLimit allows.
    if (running)
        running->stop();
    // The run's task uses `this` to post its result, so it has to end while the tab exists. A
    // takeComputed() call still queued by then is dropped by Qt along with its receiver.
    work.waitForDone();
}

void ThermoTab::setJob(const QString &folder, const QString &name, const QString &geometry,
                       const ReportValues &report)
{
    jobFolder = folder;
    jobName = name;
    geometryFile = geometry;
    // Without a total energy reportThermoLines() gives no lines, and without lines compute() does
    // not start, so no run begins on the 0 put here.
    totalEnergy = report.totalEnergy.value_or(0);
    reportLines = reportThermoLines(report);
    showLines();
    if (hasThermochemistry())
        showMessage(QStringLiteral("From the report. Compute runs xtb thermo on the job's "
                                   "Hessian at the temperatures typed."));
}

void ThermoTab::compute()
{
    if (running || !hasThermochemistry())
        return;
    const Result<ThermoSettings> typed =
        thermoSettings(temperatures->text(), rotorCutoff->text(), scaleFactor->text());
    // A fault in the typed text ends here, before `running` is set, so the chemist can correct it
    // and press Compute again.
    if (const QString *error = errorOf(typed))
        return showMessage(*error);
    const ThermoSettings settings = std::get<ThermoSettings>(typed);
    const ThermoRequest request{paths::join(QDir::currentPath(), settingsFileName), jobFolder,
                                geometryFile, settings};
    // The tab and the task share ownership: the destructor can call stop() through one pointer
    // while runThermo() works with the object through the other.
    running = std::make_shared<ThermoStop>();
    computeButton->setEnabled(false);
    showMessage(QStringLiteral("Computing with xtb thermo…"));
    // The task captures the request by value and reads no widget, so typing in the fields during a
    // run does not affect it.
    startOnPool(work, [this, request, stop = running] {
        const Result<ThermoOutput> result = runThermo(request, *stop, runLimit);
        // Widgets may be used only on the GUI thread, so the result goes back as a queued call,
        // run by the tab's event loop.
        QMetaObject::invokeMethod(
            this, [this, result, settings = request.settings] { takeComputed(result, settings); },
            Qt::QueuedConnection);
    });
}

void ThermoTab::takeComputed(const Result<ThermoOutput> &result, const ThermoSettings &settings)
{
    // Reset before showLines(), which enables Compute only when no run is under way, and before
    // the error check, so that a failed run can be repeated. After a failure the table keeps its
    // lines.
    running.reset();
    computeButton->setEnabled(true);
    if (const QString *error = errorOf(result))
        return showMessage(*error);
    // These lines replace those of the previous run. The settings are the ones the run was started
    // with, which may differ from what the fields hold by now.
    computedLines = computedThermoLines(totalEnergy, std::get<ThermoOutput>(result), settings);
    showLines();
    showMessage(QStringLiteral("Computed by xtb thermo from %1 at %2 temperatures; G = E + "
                               "G(T) with the report's E = %3 Eh")
                    .arg(paths::join(jobFolder, QStringLiteral("hessian")))
                    .arg(settings.temperatures.size())
                    .arg(energy(totalEnergy)));
}

void ThermoTab::exportTable()
{
    const QString suggested =
        paths::join(jobFolder, jobName + QStringLiteral("-thermochemistry.csv"));
    const QString path = dialogs.saveFileName(QStringLiteral("Export thermochemistry"), suggested,
                                              QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // The pool gets its own list, so a new job or run can change the members while the CSV is
    // being written.
    const QVector<ThermoLine> lines = reportLines + computedLines;
    // The message is worded beforehand and counts the report's lines too: one of the report and
    // three computed make "Exported 4 temperatures".
    writeFileOffThread(
        work, this, path, [lines] { return thermoCsv(lines); },
        QStringLiteral("Exported %1 temperatures to %2").arg(lines.size()).arg(path),
        [this](const QString &line) { showMessage(line); });
}

void ThermoTab::showLines()
{
    const QVector<ThermoLine> lines = reportLines + computedLines;
    table->setRowCount(lines.size());
    for (int row = 0; row < lines.size(); ++row) {
        const ThermoLine &line = lines[row];
        const QString texts[] = {shortest(line.temperature),
                                 energy(line.zeroPointEnergy),
                                 energy(line.enthalpy),
                                 energy(line.entropyTerm),
                                 energy(line.freeEnergy),
                                 energy(line.freeEnergyCorrection),
                                 sourceOf(line)};
        for (int column = 0; column < 7; ++column) {
            // The table takes ownership of the item and deletes the one it replaces in that cell.
            auto *item = new QTableWidgetItem(texts[column]);
            // The six number columns are right-aligned, so the decimal points of the energies line
            // up; the last column is text.
            if (column < 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
    }
    table->resizeColumnsToContents();
    exportButton->setEnabled(!lines.isEmpty());
    computeButton->setEnabled(hasThermochemistry() && !running);
}

void ThermoTab::showMessage(const QString &line)
{
    messageLabel->setText(line);
}

/*
 * Puts a scan's chart, table and three text lines into one widget and keeps them on the same
 * profile. showScan() hands the profile of a read result to the chart and the table, while
 * showProgress() only stores the step and the running flag; both end in showProgressLine(), which
 * words its line from what the two left behind. A click on a dot and one on a row meet in
 * onPointClicked(), which marks the frame in both views and then emits frameClicked(). The two
 * buttons ask for a path, pass the writing to the thread pool and report in the message line.
 */
#include "scan_tab.h"

#include "app/dialogs.h"
#include "app/file_writes.h"
#include "button_row.h"
#include "scan_display.h"
#include "scan_profile_chart.h"
#include "scan_table_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Errors and paths can be long, so the line wraps, and its text can be selected with the mouse for
// copying.
QLabel *tabLine(const char *name)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString framesCounted(int count)
{
    return count == 1 ? QStringLiteral("1 frame") : QStringLiteral("%1 frames").arg(count);
}

} // namespace

ScanTab::ScanTab(const QString &fileStem, Dialogs &dialogs, QThreadPool &work, QWidget *parent)
    : QWidget(parent), fileStem(fileStem), dialogs(dialogs), work(work)
{
    setObjectName(QStringLiteral("scanTab"));
    framesLine = tabLine("scanFramesLine");
    progressLine = tabLine("scanProgressLine");
    progressLine->hide();
    messageLine = tabLine("scanMessageLine");
    messageLine->hide();
    profileChart = new ScanProfileChart;
    tableModel = new ScanTableModel(this);
    table = new QTableView;
    table->setObjectName(QStringLiteral("scanTable"));
    table->setModel(tableModel);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    // A height taken from the font spares measuring the rows: a font 17 pixels high gives rows of
    // 23.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);

    exportButton = new QPushButton(QStringLiteral("Export data…"));
    exportButton->setObjectName(QStringLiteral("scanExportDataButton"));
    savePlotButton = new QPushButton(QStringLiteral("Save plot…"));
    savePlotButton->setObjectName(QStringLiteral("scanSavePlotButton"));

    auto *chartAndTable = new QHBoxLayout;
    chartAndTable->addWidget(profileChart, 3);
    chartAndTable->addWidget(table, 2);
    // The tab's actions under the chart, left-aligned, as the window's own.
    QHBoxLayout *actions = buttonRow({exportButton, savePlotButton});
    // Installed on the tab, this layout makes the tab the parent of the widgets created above
    // without one, those in the nested rows included, so they are deleted with it.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(framesLine);
    layout->addWidget(progressLine);
    layout->addWidget(messageLine);
    layout->addLayout(chartAndTable, 1);
    layout->addLayout(actions);

    connect(profileChart, &ScanProfileChart::pointClicked, this, &ScanTab::onPointClicked);
    // The view emits clicked for the mouse and not for selectRow(), so a frame marked by
    // markFrame() does not come back as a click.
    connect(table, &QTableView::clicked, this,
            [this](const QModelIndex &index) { onPointClicked(index.row()); });
    connect(exportButton, &QPushButton::clicked, this, &ScanTab::exportData);
    connect(savePlotButton, &QPushButton::clicked, this, &ScanTab::savePlot);
    // The tab starts in the state of a failed read, with chart and table hidden and both buttons
    // off. The call stands last because showScan() needs the widgets and the model made above.
    showScan(QStringLiteral("the job folder has not been read yet"));
}

void ScanTab::showScan(const Result<ScanResults> &read)
{
    const QString *why = errorOf(read);
    readable = !why;
    if (why) {
        // An empty profile replaces the former one, so no frames of an earlier read stay behind in
        // the chart, the table or an export.
        shown = ScanProfile();
        problem.clear();
        framesLine->setText(QStringLiteral("No scan profile: ") + *why);
    } else {
        const ScanResults &results = std::get<ScanResults>(read);
        shown = results.profile;
        problem = results.problem;
        framesLine->setText(scanFramesText(shown));
    }
    // Resetting the model drops the table's selection, so the marked frame is read here and given
    // to markFrame() again once both views have the new profile.
    const int marked = profileChart->markedPoint();
    profileChart->setProfile(shown);
    tableModel->setProfile(shown);
    fitColumns();
    markFrame(marked);
    profileChart->setVisible(readable);
    table->setVisible(readable);
    // This depends on the points and not on `readable`: a scan that was read but has no frame yet
    // shows its empty views with nothing to export.
    exportButton->setEnabled(!shown.points.isEmpty());
    savePlotButton->setEnabled(!shown.points.isEmpty());
    showProgressLine();
}

void ScanTab::fitColumns()
{
    QHeaderView *header = table->horizontalHeader();
    // Room for the text and the cell's margins, as Qt's own fit gives it.
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 4);
    // The wider of header and longest text wins: a header of 80 pixels against a text of 60 with
    // margins of 12 gives max(80, 72) = 80. The model must have its new profile before this runs.
    for (int column = 0; column < tableModel->columnCount(); ++column)
        header->resizeSection(column, std::max(header->sectionSizeHint(column),
                                               table->fontMetrics().horizontalAdvance(
                                                   tableModel->widestText(column)) +
                                                   margins));
}

void ScanTab::showProgress(std::optional<int> reached, bool stillRunning)
{
    step = reached;
    running = stillRunning;
    showProgressLine();
}

void ScanTab::showProgressLine()
{
    QStringList parts;
    if (readable) {
        parts << scanProgressText(shown, step, running);
        // While xtb writes the log its last frame is often half there.
        if (!running)
            parts << problem;
    }
    // An empty text would leave a stray "; " in the line. With no text left the line is hidden.
    parts.removeAll(QString());
    progressLine->setText(parts.join(QStringLiteral("; ")));
    progressLine->setVisible(!parts.isEmpty());
}

void ScanTab::markFrame(int frame)
{
    profileChart->markPoint(frame);
    if (frame >= 0 && frame < tableModel->rowCount())
        table->selectRow(frame);
    else
        table->clearSelection();
}

void ScanTab::onPointClicked(int point)
{
    // The old message is cleared before the signal goes out, so one that a receiver sets through
    // showMessage() stays.
    markFrame(point);
    showMessage(QString());
    emit frameClicked(point);
}

void ScanTab::exportData()
{
    const QString path =
        dialogs.saveFileName(QStringLiteral("Export data"), fileStem + QStringLiteral("-scan.csv"),
                             QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // The callable owns a copy of the profile, so a showScan() that replaces `shown` before the
    // file is written does not change what is exported.
    writeFileOffThread(
        work, this, path, [profile = shown] { return scanProfileCsv(profile); },
        QStringLiteral("Exported %1 to %2").arg(framesCounted(shown.points.size()), path),
        [this](const QString &line) { showMessage(line); });
}

void ScanTab::savePlot()
{
    const QString path =
        dialogs.saveFileName(QStringLiteral("Save plot"), fileStem + QStringLiteral("-scan.png"),
                             QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    // Widgets can be painted on the GUI thread alone, so the picture is taken here, and as a
    // QImage, which unlike a QPixmap can be used on other threads.
    const QImage image = profileChart->grab().toImage();
    writeFileOffThread(work, this, path, pngOf(image),
                       QStringLiteral("Saved the scan profile to ") + path,
                       [this](const QString &line) { showMessage(line); });
}

void ScanTab::showMessage(const QString &line)
{
    messageLine->setText(line);
    messageLine->setVisible(!line.isEmpty());
}

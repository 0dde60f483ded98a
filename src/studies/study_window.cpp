/*
 * Shows a study's table model as a table, a note, a chart and a row of buttons, and keeps them in
 * step with it. The temperature box writes to the model; the model's comparisonChanged leads to
 * redraw(), which refills chart and note, and its dataChanged leads to updateButtons(). Stopping,
 * rerunning and opening a job leave as signals that carry the study or the record. Export and plot
 * saving gather their data on the GUI thread, hand the writing to fileWork and report through
 * showMessage().
 */
#include "study_window.h"

#include "app/dialogs.h"
#include "app/file_writes.h"
#include "common/paths.h"

#include <QBuffer>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <cmath>

using namespace QtCharts;

namespace {

QPushButton *button(const QString &text, const QString &objectName)
{
    auto *made = new QPushButton(text);
    made->setObjectName(objectName);
    return made;
}

QScatterSeries *series(const QString &name, qreal size)
{
    auto *made = new QScatterSeries;
    made->setName(name);
    made->setMarkerSize(size);
    // Squares: a thousand circles cost several times as much to draw.
    made->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    return made;
}

// A round step between the rows' ticks, about a tenth of the rows: 1, 2, …, 9, 10, 20, …
double tickStep(int rows)
{
    const double value = rows / 10.0;
    // Ten rows or fewer, zero included, get a tick at each row; this also keeps log10 away from 0,
    // where it has no finite value.
    if (value <= 1)
        return 1;
    // The power of ten at or below value, so that rounding up leaves one leading digit: 250 rows
    // give value 25, step 10 and a tick every 30 rows.
    const double step = std::pow(10.0, std::floor(std::log10(value)));
    return std::ceil(value / step) * step;
}

} // namespace

StudyWindow::StudyWindow(StudyTableModel *model, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), rows(model), dialogs(dialogs)
{
    // As a child of the window the model is deleted with it, after the destructor's body has
    // waited for the writes.
    rows->setParent(this);
    setObjectName(QStringLiteral("studyWindow"));
    // Closing deletes the window, so it must be made with new, and a plain pointer to it dangles
    // once it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(rows->study().name + QStringLiteral(" — Tovalin"));

    view = new QTableView;
    view->setObjectName(QStringLiteral("studyTable"));
    view->setModel(rows);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    // Widths are counted in digits of the view's own font, so they grow with it. Weight is not in
    // the list: the last section stretches over what is left.
    const int digit = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const auto &[column, digits] : {std::pair{StudyTableModel::Structure, 30},
                                         {StudyTableModel::State, 9},
                                         {StudyTableModel::Outcome, 26},
                                         {StudyTableModel::Energy, 14},
                                         {StudyTableModel::DeltaE, 13},
                                         {StudyTableModel::FreeEnergy, 14},
                                         {StudyTableModel::DeltaG, 13}})
        view->setColumnWidth(column, digits * digit);
    // The view's row is used as the model's row, which holds only while no sorting or filtering
    // proxy stands between the two.
    connect(view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        emit openJobRequested(rows->recordAt(index.row()));
    });

    temperature = new QDoubleSpinBox;
    temperature->setObjectName(QStringLiteral("temperature"));
    // The lower bound keeps the box above 0 K; the model ignores other values, and box and model
    // would then disagree.
    temperature->setRange(1, 10000);
    temperature->setDecimals(2);
    temperature->setSuffix(QStringLiteral(" K"));
    // Set before the connection is made, so the model's own temperature is not sent back to it as
    // a change.
    temperature->setValue(rows->temperature());
    connect(temperature, qOverload<double>(&QDoubleSpinBox::valueChanged), rows,
            &StudyTableModel::setTemperature);

    noteLine = new QLabel;
    noteLine->setObjectName(QStringLiteral("studyNote"));
    noteLine->setWordWrap(true);
    messageLine = new QLabel;
    messageLine->setObjectName(QStringLiteral("studyWindowMessage"));
    messageLine->setWordWrap(true);

    energies = series(QStringLiteral("ΔE"), 9);
    freeEnergies = series(QStringLiteral("ΔG"), 7);
    rowAxis = new QValueAxis;
    rowAxis->setTitleText(QStringLiteral("Row"));
    rowAxis->setLabelFormat(QStringLiteral("%d"));
    // Dynamic ticks repeat from the anchor at the interval redraw() sets, so they fall on whole
    // rows and suit the "%d" labels. A fixed number of ticks would divide the range at fractions.
    rowAxis->setTickType(QValueAxis::TicksDynamic);
    rowAxis->setTickAnchor(0);
    energyAxis = new QValueAxis;
    energyAxis->setTitleText(QStringLiteral("kcal/mol"));
    // The chart takes over the series and axes added to it, and the chart view takes over the
    // chart, so they all go with the window's widgets.
    auto *plot = new QChart;
    plot->addSeries(energies);
    plot->addSeries(freeEnergies);
    plot->addAxis(rowAxis, Qt::AlignBottom);
    plot->addAxis(energyAxis, Qt::AlignLeft);
    // An axis can be attached only once it and the series are in the chart. Both series share the
    // two axes, so ΔE and ΔG are read on one scale.
    for (QScatterSeries *each : {energies, freeEnergies}) {
        each->attachAxis(rowAxis);
        each->attachAxis(energyAxis);
    }
    chartView = new QChartView(plot);
    chartView->setObjectName(QStringLiteral("studyChart"));
    chartView->setMinimumHeight(280);

    stopButton = button(QStringLiteral("Stop study"), QStringLiteral("stopStudyButton"));
    runFailedButton =
        button(QStringLiteral("Run failed jobs again"), QStringLiteral("runFailedButton"));
    exportButton = button(QStringLiteral("Export table…"), QStringLiteral("exportTableButton"));
    savePlotButton = button(QStringLiteral("Save plot…"), QStringLiteral("savePlotButton"));
    connect(stopButton, &QPushButton::clicked, this,
            [this] { emit stopStudyRequested(rows->study()); });
    connect(runFailedButton, &QPushButton::clicked, this,
            [this] { emit runFailedRequested(rows->study(), rows->failedRows()); });
    connect(exportButton, &QPushButton::clicked, this, &StudyWindow::exportTable);
    connect(savePlotButton, &QPushButton::clicked, this, &StudyWindow::savePlot);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Weights at")));
    top->addWidget(temperature);
    top->addWidget(noteLine, 1);
    auto *actions = new QHBoxLayout;
    for (QPushButton *each : {stopButton, runFailedButton, exportButton, savePlotButton})
        actions->addWidget(each);
    actions->addStretch();
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(view);
    split->addWidget(chartView);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addWidget(messageLine);
    layout->addLayout(actions);
    resize(1200, 800);

    // Connected only now because both slots touch the chart, the note and the buttons. The first
    // redraw() is called by hand to show what the model already holds.
    connect(rows, &StudyTableModel::comparisonChanged, this, &StudyWindow::redraw);
    connect(rows, &StudyTableModel::dataChanged, this, &StudyWindow::updateButtons);
    redraw();
}

StudyWindow::~StudyWindow()
{
    // Lets writes under way finish while the window is still whole; closing during a long write
    // therefore blocks the GUI thread until it is done.
    fileWork.waitForDone();
}

QString StudyWindow::note() const
{
    return noteLine->text();
}

QString StudyWindow::message() const
{
    return messageLine->text();
}

// Rebuilds both series from the model's comparison. A row without a value gets no point but keeps
// its place, since x is the row number from 1: with row 2 missing, points stand at 1 and 3.
void StudyWindow::redraw()
{
    const RelativeEnergies &relative = rows->relative();
    QVector<QPointF> e;
    QVector<QPointF> g;
    double highest = 0;
    for (int row = 0; row < relative.deltaE.size(); ++row) {
        if (const auto delta = relative.deltaE[row]) {
            e.append(QPointF(row + 1, *delta));
            highest = std::max(highest, *delta);
        }
        // Read with deltaE's row number, so deltaG must have at least as many entries as deltaE.
        if (const auto delta = relative.deltaG[row]) {
            g.append(QPointF(row + 1, *delta));
            highest = std::max(highest, *delta);
        }
    }
    // One replace() redraws the series once, where appending point by point would do so for each
    // point.
    energies->replace(e);
    freeEnergies->replace(g);
    freeEnergies->setVisible(!g.isEmpty());
    const int count = rows->rowCount();
    // A free place at either end keeps the outer markers off the edges: 20 rows give 0 to 21 with
    // a tick every 2.
    rowAxis->setRange(0, count + 1);
    rowAxis->setTickInterval(tickStep(count));
    // The values are relative to the lowest, so the axis starts at 0. A highest value of 10 gives
    // 10.5 before the rounding to nice numbers; the floor of 1 keeps a usable range when there are
    // no points or they all lie at 0.
    energyAxis->setRange(0, std::max(1.0, highest * 1.05));
    energyAxis->applyNiceNumbers();
    noteLine->setText(rows->note());
    updateButtons();
}

void StudyWindow::updateButtons()
{
    // A job whose report is still unread counts as unfinished too. Both buttons can be enabled at
    // once, when one job has failed and others still run.
    stopButton->setEnabled(rows->unfinishedCount() > 0);
    runFailedButton->setEnabled(!rows->failedRows().isEmpty());
}

void StudyWindow::showMessage(const QString &line)
{
    messageLine->setText(line);
}

void StudyWindow::exportTable()
{
    const Study &study = rows->study();
    const QString path =
        dialogs.saveFileName(QStringLiteral("Export table"),
                             paths::join(study.folder, study.name + QStringLiteral(".csv")),
                             QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // The CSV is made here, as the lambda is built, so the worker has its own bytes and never
    // touches the model. The lambda is mutable to move them out instead of copying, and so can
    // give them only once.
    writeFileOffThread(
        fileWork, this, path, [csv = rows->toCsv()]() mutable { return std::move(csv); },
        QStringLiteral("Exported %1 rows to %2").arg(rows->rowCount()).arg(path),
        [this](const QString &line) { showMessage(line); });
}

void StudyWindow::savePlot()
{
    const Study &study = rows->study();
    const QString path =
        dialogs.saveFileName(QStringLiteral("Save plot"),
                             paths::join(study.folder, study.name + QStringLiteral("-chart.png")),
                             QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    // A widget can be grabbed only on the GUI thread. The picture goes on as a QImage, which,
    // unlike a QPixmap, may be used on other threads.
    const QImage image = chartView->grab().toImage();
    writeFileOffThread(fileWork, this, path, pngOf(image),
                       QStringLiteral("Saved the chart to ") + path,
                       [this](const QString &line) { showMessage(line); });
}

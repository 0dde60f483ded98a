/*
 * Carries the user's choices to the chart and the chart's clicks to the window. showSpectrum()
 * comes first and gives the sticks; takeNormalModes() follows and matches them to normal modes,
 * and a click that falls between the two is remembered and answered then. A stick is known by its
 * index, so the shown list, stickModes and the chart's sticks have to stay in step. Reading an
 * overlay and writing files are handed to the pool, and their outcome comes back as a line of text
 * under the controls.
 */
#include "ir_spectrum_tab.h"

#include "app/dialogs.h"
#include "app/file_writes.h"
#include "button_row.h"
#include "common/pool_work.h"
#include "ir_spectrum_chart.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

// Wraps, so that a long path does not force the tab wider, and lets the text be selected for
// copying.
QLabel *lineLabel(const char *name)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton *button(const QString &text, const char *name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    return button;
}

// " The imaginary mode at 207.95i cm⁻¹ has no band and is not drawn."
QString imaginaryText(const QVector<double> &imaginary)
{
    // The minus sign that stands for an imaginary wavenumber becomes a trailing i: -207.95 is
    // written 207.95i. The caller leaves out an empty list, which would read as 0 imaginary modes.
    QStringList wavenumbers;
    for (const double wavenumber : imaginary)
        wavenumbers << QString::number(-wavenumber, 'f', 2) + QLatin1Char('i');
    if (imaginary.size() == 1)
        return QStringLiteral(" The imaginary mode at %1 cm⁻¹ has no band and is not drawn.")
            .arg(wavenumbers.first());
    return QStringLiteral(" The %1 imaginary modes (%2 cm⁻¹) have no band and are not drawn.")
        .arg(imaginary.size())
        .arg(wavenumbers.join(QStringLiteral(", ")));
}

} // namespace

IrSpectrumTab::IrSpectrumTab(const QString &fileStem, Dialogs &dialogs, QThreadPool &work,
                             const std::atomic<bool> &closing, QWidget *parent)
    : QWidget(parent), fileStem(fileStem), dialogs(dialogs), work(work), closing(closing)
{
    setObjectName(QStringLiteral("irSpectrumTab"));
    lineShapeBox = new QComboBox;
    lineShapeBox->setObjectName(QStringLiteral("irLineShapeBox"));
    // The order counts: applyBroadening() takes index 0 as Lorentzian and the other as Gaussian.
    lineShapeBox->addItems({QStringLiteral("Lorentzian"), QStringLiteral("Gaussian")});
    fwhmBox = new QDoubleSpinBox;
    fwhmBox->setObjectName(QStringLiteral("irFwhmBox"));
    fwhmBox->setRange(1, 200);
    fwhmBox->setDecimals(1);
    // The boxes start from Broadening's own defaults, as the chart does, so the two agree before
    // the first change.
    fwhmBox->setValue(Broadening().fwhm);
    fwhmBox->setSuffix(QStringLiteral(" cm⁻¹"));
    fwhmBox->setToolTip(QStringLiteral("Full width at half maximum of every band"));
    scaleBox = new QDoubleSpinBox;
    scaleBox->setObjectName(QStringLiteral("irScaleBox"));
    scaleBox->setRange(0.5, 1.5);
    // Set before the value and fine enough for a factor such as 0.9613, which the default two
    // decimals would round to 0.96.
    scaleBox->setDecimals(4);
    scaleBox->setSingleStep(0.001);
    scaleBox->setValue(Broadening().scale);
    scaleBox->setToolTip(QStringLiteral("Every wavenumber is multiplied by this factor"));
    overlayButton = button(QStringLiteral("Overlay experimental…"), "irOverlayButton");
    overlayButton->setToolTip(QStringLiteral(
        "Lays a measured spectrum over this one: a JCAMP-DX file (##XYDATA=(X++(Y..Y)), "
        "uncompressed) or a CSV of wavenumber and intensity. Transmittance is drawn as "
        "absorbance, -log10 T; the spectrum runs from 0 at its lowest point to 1 at its "
        "highest."));
    removeOverlayButton = button(QStringLiteral("Remove overlay"), "irRemoveOverlayButton");
    // Follows the overlay, not the spectrum: takeOverlay() enables it once one is drawn, and
    // removeOverlay() disables it.
    removeOverlayButton->setEnabled(false);
    savePlotButton = button(QStringLiteral("Save plot…"), "irSavePlotButton");
    exportButton = button(QStringLiteral("Export data…"), "irExportDataButton");
    spectrumLine = lineLabel("irSpectrumLine");
    messageLine = lineLabel("irMessageLine");
    messageLine->hide();
    spectrumChart = new IrSpectrumChart;

    auto *controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Line shape:")));
    controls->addWidget(lineShapeBox);
    controls->addWidget(new QLabel(QStringLiteral("FWHM:")));
    controls->addWidget(fwhmBox);
    controls->addWidget(new QLabel(QStringLiteral("Scale factor:")));
    controls->addWidget(scaleBox);
    controls->addStretch();
    // The tab's actions under the chart, left-aligned, as the window's own.
    QHBoxLayout *actions =
        buttonRow({overlayButton, removeOverlayButton, savePlotButton, exportButton});
    // Set on the tab itself, this layout makes the widgets in it and in its inner layouts children
    // of the tab, which deletes them with itself.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(spectrumLine);
    layout->addWidget(messageLine);
    layout->addWidget(spectrumChart, 1);
    layout->addLayout(actions);

    // Connected only now that the boxes are filled and the chart exists: addItems() and setValue()
    // emit these signals, and applyBroadening() would run with pointers not yet set.
    connect(lineShapeBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &IrSpectrumTab::applyBroadening);
    connect(fwhmBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &IrSpectrumTab::applyBroadening);
    connect(scaleBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &IrSpectrumTab::applyBroadening);
    connect(spectrumChart, &IrSpectrumChart::stickClicked, this, &IrSpectrumTab::onStickClicked);
    connect(overlayButton, &QPushButton::clicked, this, &IrSpectrumTab::overlayExperimental);
    connect(removeOverlayButton, &QPushButton::clicked, this, &IrSpectrumTab::removeOverlay);
    connect(savePlotButton, &QPushButton::clicked, this, &IrSpectrumTab::savePlot);
    connect(exportButton, &QPushButton::clicked, this, &IrSpectrumTab::exportData);
}

void IrSpectrumTab::showSpectrum(const JobSpectrum &spectrum)
{
    shown = spectrum;
    // Both refer to positions among the previous sticks. normalModesGiven needs no reset, as it is
    // read only once stickModes is set, and takeNormalModes() sets the two together.
    stickModes.reset();
    clickedBeforeModes = -1;
    const QVector<IrStick> &sticks = spectrum.sticks.sticks;
    const bool drawn = !sticks.isEmpty();
    QString line = spectrum.problem;
    if (spectrum.problem.isEmpty()) {
        line = drawn ? QStringLiteral("%1 from %2.")
                           .arg(sticks.size() == 1
                                    ? QStringLiteral("1 vibration")
                                    : QStringLiteral("%1 vibrations").arg(sticks.size()),
                                spectrum.file)
                     : QStringLiteral("%1 lists no real vibration to draw.").arg(spectrum.file);
        if (!spectrum.sticks.imaginary.isEmpty())
            line += imaginaryText(spectrum.sticks.imaginary);
    }
    spectrumLine->setText(line);
    // removeOverlayButton is not among these, because an overlay stays in the chart when the
    // spectrum changes.
    for (QWidget *control : std::initializer_list<QWidget *>{
             lineShapeBox, fwhmBox, scaleBox, overlayButton, savePlotButton, exportButton})
        control->setEnabled(drawn);
    spectrumChart->setVisible(drawn);
    spectrumChart->setSticks(sticks);
    // Hands the boxes' values to the chart, which then redraws with the sticks just set.
    applyBroadening();
}

// A change of one box reads all three, so the chart is always given a complete Broadening.
void IrSpectrumTab::applyBroadening()
{
    Broadening broadening;
    broadening.shape =
        lineShapeBox->currentIndex() == 0 ? LineShape::Lorentzian : LineShape::Gaussian;
    broadening.fwhm = fwhmBox->value();
    broadening.scale = scaleBox->value();
    spectrumChart->setBroadening(broadening);
}

void IrSpectrumTab::takeNormalModes(const QVector<NormalMode> &modes)
{
    // Matched against the sticks of the last showSpectrum(), which therefore has to come first. It
    // must be set before showModeOf() below, which reads it unchecked.
    stickModes = normalModesOf(shown.sticks.sticks, modes);
    normalModesGiven = !modes.isEmpty();
    // Answers the click that came too early. Only the latest such click is kept, as each one
    // overwrites the index.
    if (clickedBeforeModes >= 0)
        showModeOf(clickedBeforeModes);
    clickedBeforeModes = -1;
}

void IrSpectrumTab::markNormalMode(int mode)
{
    // The test for mode >= 0 is needed because stickModes holds -1 for a stick without a mode.
    // With {6, -1, 8}, mode 8 marks stick 2 and mode 7 marks none, but a search for -1 would find
    // stick 1. Before the modes are known the mark is taken away.
    const int stick = stickModes && mode >= 0 ? int(stickModes->indexOf(mode)) : -1;
    spectrumChart->markStick(stick);
}

void IrSpectrumTab::onStickClicked(int i)
{
    // The mark appears at once, whether or not the modes are known yet.
    spectrumChart->markStick(i);
    if (stickModes)
        showModeOf(i);
    else
        clickedBeforeModes = i;
}

// Needs stickModes to be set and i to be a valid stick. A matched stick clears the message and
// emits its mode; an unmatched one gets a message that tells a job without any normal modes from
// one whose modes do not include this vibration.
void IrSpectrumTab::showModeOf(int i)
{
    const IrStick &stick = shown.sticks.sticks[i];
    const int mode = (*stickModes)[i];
    if (mode >= 0) {
        showMessage(QString());
        emit normalModeClicked(mode);
    } else if (!normalModesGiven) {
        showMessage(QStringLiteral("The job folder has no normal modes (g98.out) to show mode "
                                   "%1 moving.")
                        .arg(stick.mode));
    } else {
        showMessage(
            QStringLiteral("g98.out has no normal mode of mode %1's %2 cm⁻¹ to show moving.")
                .arg(stick.mode)
                .arg(QString::number(stick.wavenumber, 'f', 2)));
    }
}

void IrSpectrumTab::overlayExperimental()
{
    const QStringList names = dialogs.openFileNames(
        QStringLiteral("Overlay experimental spectrum"),
        QStringLiteral("Spectra (*.jdx *.dx *.jcamp *.csv *.txt *.dat);;All files (*)"));
    if (names.isEmpty())
        return;
    const QString &path = names.first();
    showMessage(QStringLiteral("Reading %1…").arg(path));
    // Keeps a second read from being started by this button meanwhile; takeOverlay() enables it
    // again.
    overlayButton->setEnabled(false);
    // The worker only reads the file and posts the result. The queued call runs takeOverlay() on
    // the tab's own thread, where widgets may be touched; path and result travel as copies, while
    // stop refers to the window's flag itself, so that a change to it is seen during the read.
    startOnPool(work, [this, path, &stop = closing] {
        const Result<ExperimentalSpectrum> read = readExperimentalSpectrum(path, stop);
        QMetaObject::invokeMethod(
            this, [this, path, read] { takeOverlay(path, read); }, Qt::QueuedConnection);
    });
}

void IrSpectrumTab::takeOverlay(const QString &path, const Result<ExperimentalSpectrum> &read)
{
    // Done before the result is looked at, so that a failed read does not leave the button
    // disabled.
    overlayButton->setEnabled(true);
    if (const QString *why = errorOf(read)) {
        // Both texts go in with one arg() call, so a "%2" in a file name is not mistaken for the
        // place of the reason. An overlay drawn earlier stays.
        showMessage(QStringLiteral("Could not overlay %1: %2").arg(path, *why));
        return;
    }
    const ExperimentalSpectrum &spectrum = std::get<ExperimentalSpectrum>(read);
    spectrumChart->setOverlay(spectrum.points,
                              QStringLiteral("Experimental: ") + QFileInfo(path).fileName());
    removeOverlayButton->setEnabled(true);
    // The English locale groups the digits, so 12345 points read as 12,345.
    QString line = QStringLiteral("Overlay: %1, %2 points")
                       .arg(path, QLocale(QLocale::English).toString(spectrum.points.size()));
    if (spectrum.fromTransmittance)
        line += QStringLiteral(", transmittance drawn as absorbance (-log₁₀ T)");
    if (spectrum.cut)
        line += QStringLiteral("; the file holds more, which are left out");
    showMessage(line + QLatin1Char('.'));
}

void IrSpectrumTab::removeOverlay()
{
    // An empty list of points also hides the legend entry and lets the wavenumber axis shrink back
    // to what the sticks need.
    spectrumChart->setOverlay({}, QString());
    removeOverlayButton->setEnabled(false);
    showMessage(QString());
}

void IrSpectrumTab::savePlot()
{
    const QString path =
        dialogs.saveFileName(QStringLiteral("Save plot"), fileStem + QStringLiteral("-ir.png"),
                             QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    // The widget has to be drawn on the GUI thread. The QImage made from it, unlike a QPixmap, can
    // be used on another thread.
    const QImage image = spectrumChart->grab().toImage();
    writeFileOffThread(work, this, path, pngOf(image),
                       QStringLiteral("Saved the spectrum to ") + path,
                       [this](const QString &line) { showMessage(line); });
}

void IrSpectrumTab::exportData()
{
    const QString path =
        dialogs.saveFileName(QStringLiteral("Export data"), fileStem + QStringLiteral("-ir.csv"),
                             QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // Copies, taken after the dialog closes, so the function below reads no widget and later
    // changes of the controls do not reach the file. The range is the axis's, so an overlay that
    // widens the axis widens the export too, though its own points are not exported.
    const QVector<IrStick> sticks = spectrumChart->sticks();
    const Broadening broadening = spectrumChart->broadening();
    const double from = spectrumChart->axisLow();
    const double to = spectrumChart->axisHigh();
    // The path is the last arg() of the message, so a "%1" in a file name is not filled in by a
    // later one.
    writeFileOffThread(
        work, this, path, [=] { return spectrumCsv(sticks, broadening, from, to); },
        QStringLiteral("Exported %1 sticks and the curve from %2 to %3 cm⁻¹ to %4")
            .arg(sticks.size())
            .arg(from)
            .arg(to)
            .arg(path),
        [this](const QString &line) { showMessage(line); });
}

// An empty line hides the label, so that it takes no room above the chart.
void IrSpectrumTab::showMessage(const QString &line)
{
    messageLine->setText(line);
    messageLine->setVisible(!line.isEmpty());
}

// The "IR spectrum" tab of a frequency job's progress window ("irSpectrumTab"): the
// chart (ir_spectrum_chart.h) under its controls, the line shape (Lorentzian or
// Gaussian), the FWHM (20 cm⁻¹ at first) and the scale factor of the wavenumbers (1 at
// first), and a line that says what is drawn and what is not (imaginary modes) or why
// there is nothing. "Overlay experimental…" lays a measured spectrum over it
// (experimental_spectrum.h), read off the GUI thread; "Save plot…" writes the chart
// as PNG and "Export data…" the sticks and the curve as CSV, suggested in the job
// folder and written off the GUI thread. A click on a stick marks it and asks for its
// mode to be shown moving, once g98.out's modes are known (a click before then waits
// for them); the window marks the mode its geometry window shows.
#pragma once

#include "experimental_spectrum.h"
#include "ir_spectrum.h"

#include <QWidget>

#include <atomic>
#include <optional>

class Dialogs;
class IrSpectrumChart;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QThreadPool;

class IrSpectrumTab : public QWidget
{
    Q_OBJECT
  public:
    // `fileStem`: the job folder and the job's name, which the names it suggests
    // start with. Files are read and written on `work`; a read of an experimental
    // spectrum stops once `closing` is set. Both belong to the window, which waits
    // for `work` before the tab goes.
    IrSpectrumTab(const QString &fileStem, Dialogs &dialogs, QThreadPool &work,
                  const std::atomic<bool> &closing, QWidget *parent = nullptr);

    void showSpectrum(const JobSpectrum &spectrum);
    // The normal modes of g98.out, read after the spectrum; none when it gave none.
    void takeNormalModes(const QVector<NormalMode> &modes);
    // Marks the stick of this normal mode (an index into g98.out's modes); none for a
    // mode without one, or -1.
    void markNormalMode(int mode);

    IrSpectrumChart *chart() const { return spectrumChart; }

  signals:
    // A stick of this normal mode was clicked.
    void normalModeClicked(int mode);

  private:
    void applyBroadening();
    void onStickClicked(int i);
    void showModeOf(int i);
    void overlayExperimental();
    void takeOverlay(const QString &path, const Result<ExperimentalSpectrum> &read);
    void removeOverlay();
    void savePlot();
    void exportData();
    void showMessage(const QString &line);

    QString fileStem;
    Dialogs &dialogs;
    QThreadPool &work;
    const std::atomic<bool> &closing;
    JobSpectrum shown;
    // For each stick, its normal mode (normalModesOf()), once g98.out has been read.
    std::optional<QVector<int>> stickModes;
    bool normalModesGiven = false;
    int clickedBeforeModes = -1;

    QComboBox *lineShapeBox;
    QDoubleSpinBox *fwhmBox;
    QDoubleSpinBox *scaleBox;
    QPushButton *overlayButton;
    QPushButton *removeOverlayButton;
    QPushButton *savePlotButton;
    QPushButton *exportButton;
    QLabel *spectrumLine; // what is drawn, or why nothing is
    QLabel *messageLine;  // how the last overlay, save or click went
    IrSpectrumChart *spectrumChart;
};

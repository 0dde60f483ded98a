// One structure drawn in 3D, or listed as a table of atoms when it cannot be drawn:
// a single geometry, the frames of a trajectory under a slider, or the normal modes
// of a frequency job in a list that animates the selected mode. The structure view
// window shows one per file; any other window can embed the same widget. The frames
// of a trajectory file are read as they are shown (frame_source.h): the slider and the
// frame's line follow at once, the atoms a moment later. Given the partial charges
// and bond orders a job computed for its atoms, the drawing offers "Colour by charge"
// (with a legend of the scale) and "Show bond orders"; the table lists the charges.
// Atoms are picked by clicking them, on the drawing or in the table (atom_pick.h):
// they are marked and numbered as xtb numbers them, and the line under the view says
// what they measure in the atoms shown, frame by frame.
#pragma once

#include "atom_pick.h"
#include "frame_text.h"
#include "normal_modes.h"
#include "results/atom_properties.h"
#include "results/molecule.h"
#include "results/trajectory_file.h"

#include <QTimer>
#include <QWidget>

#include <optional>

class AtomTableModel;
class ChargeLegend;
class Dialogs;
class FrameSource;
class MoleculeView;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTableView;

class StructureView : public QWidget
{
    Q_OBJECT

  public:
    // Structures with more atoms are listed, not drawn: drawing them would stall the
    // window for seconds.
    static constexpr int largestDrawnAtomCount = 20000;

    explicit StructureView(QWidget *parent = nullptr);
    ~StructureView() override;

    // Where "Save image…" asks for a file name; the program's own dialogs unless set.
    void setDialogs(Dialogs &chosen);
    // The file named in the footer, and the start of the name "Save image…" suggests.
    void setSourceFile(const QString &path);

    void showMolecule(const Molecule &molecule);
    // Shows the first frame, with a slider, a play button and a line saying which
    // frame is shown; emits frameChanged(0).
    void showTrajectory(const Trajectory &trajectory, const FrameCounting &how = {});
    // The same for the frames of a file, each read from it when it is shown.
    void showTrajectory(const TrajectoryFile &trajectory, const FrameCounting &how = {});
    // Adds a "Final" button beside the slider that shows this geometry, for example an
    // optimization's xtbopt.xyz beside the frames of its xtbopt.log.
    void setFinalGeometry(const Molecule &geometry);
    // Shows the equilibrium geometry and the modes in a list, imaginary ones first and
    // marked; selecting one animates it.
    void showModes(const Molecule &equilibrium, const QVector<NormalMode> &modes);
    // The partial charges (one per atom) and the bond orders of the atoms shown, for
    // every structure shown after it with as many atoms; empty lists for none. They
    // change nothing on screen until "Colour by charge" or "Show bond orders" is
    // checked, except that the table of atoms lists the charges.
    void setAtomProperties(const QVector<double> &charges,
                           const QVector<BondOrder> &bondOrdersOfAtoms);
    // Shows only this one line instead of a structure, for example why a file could
    // not be read.
    void showMessage(const QString &line);
    // Puts an empty drawing in place, with this line above it. Called before the
    // widget is first shown, once prepareView() (view_preparation.h) has finished,
    // it lets the window be made for OpenGL from the start and the drawing's OpenGL
    // set-up run while the structure is still being read.
    void prepareDrawing(const QString &line);

    int frameCount() const;
    // The frame shown, from 0; -1 before any trajectory and while "Final" is shown.
    int currentFrame() const { return frame; }
    // The frame whose atoms are on screen: a frame read from its file comes a moment
    // after it became the current one. -1 when the current frame's atoms are not.
    int drawnFrame() const { return drawn; }
    // Whether the atoms are drawn in 3D; when not, statusLine() says why.
    bool drawsIn3D() const;
    // The one line above the drawing or table: why there is no 3D view, why nothing
    // is shown, or why an image was not saved; empty when all is well.
    QString statusLine() const;
    // The 3D drawing as it is now; a null image without a 3D view.
    QImage image() const;
    // Writes image() as a PNG file; false with a one-line reason.
    bool saveImage(const QString &path, QString *error) const;

    // The atoms shown, and where they are now; empty while none are.
    const QVector<int> &shownAtomicNumbers() const { return shownNumbers; }
    const QVector<Position> &shownPositions() const { return positionsShown; }
    // The atoms picked, in the order picked, as indices into the atoms shown.
    const AtomPick &atomPick() const { return pick; }
    // The atom drawn at this point of the 3D drawing ("moleculeView"), the one a click
    // there picks; -1 for none, and without a 3D drawing.
    int atomAt(const QPoint &point) const;

  public slots:
    // Shows frame i (from 0) of the trajectory; out-of-range numbers are ignored.
    void showFrame(int i);
    void showFinal();
    // Animates the mode in this row of the list (imaginary modes first); -1 stops and
    // shows the equilibrium.
    void selectMode(int row);

  signals:
    // The shown frame changed, by the slider, the play button or showFrame().
    void frameChanged(int frame);
    // The mode in this row of the list was selected, by the list or selectMode(); -1
    // for none.
    void modeSelected(int row);
    // Atoms were picked or let go, or the picked atoms moved (another frame).
    void pickChanged();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    void useFrames(FrameSource *source, const FrameCounting &how);
    void takePlaces(int i, const QVector<Position> &places);
    void buildDrawingArea();
    void buildFrameControls();
    void buildPropertyControls();
    void showAtomProperties();
    void reset();
    void display(const QVector<int> &atomicNumbers, const QVector<Position> &positions);
    bool ensureMoleculeView();
    void dropMoleculeView(const QString &reason);
    void listInsteadOfDrawing(const QString &line);
    void setStatusLine(const QString &line);
    void updateFooter();
    void togglePlaying();
    void playNextFrame();
    void animateNextStep();
    void askAndSaveImage();
    void pickAtom(int atom);
    void showPick();

    Dialogs *dialogs;
    QString sourceFile;

    // The atoms on screen, drawn or listed.
    QVector<int> shownNumbers;
    QVector<Position> positionsShown;
    AtomPick pick;
    QPoint pressedAt; // where the last left button press on the drawing or table was
    MoleculeView *moleculeView = nullptr;
    QString noViewReason; // set once the 3D view turned out unavailable

    FrameSource *frames = nullptr; // while a trajectory is shown
    FrameCounting counting;
    int frame = -1;
    int drawn = -1;
    std::optional<Molecule> finalGeometry;
    QTimer playTimer;

    Molecule equilibrium;
    QVector<NormalMode> modes;
    QVector<int> modeOrder; // list row to index into modes
    std::optional<ModeAnimation> animation;
    int animationStep = 0;
    QTimer animationTimer;
    bool resumeOnShow = false;

    QVector<double> atomCharges;
    QVector<BondOrder> bondOrders;
    // What the drawing has of them now: showAtoms() takes both away.
    bool drawingColoured = false;
    bool drawingLabelled = false;

    QLabel *statusLabel;
    QStackedWidget *drawingArea;
    QTableView *atomTable;
    AtomTableModel *atomModel;
    QListWidget *modeList;
    QWidget *frameControls;
    QPushButton *playButton;
    QSlider *frameSlider;
    QPushButton *finalButton;
    QLabel *frameLabel;
    QLabel *pickLabel;
    QWidget *propertyControls;
    QCheckBox *colourByChargeBox;
    ChargeLegend *chargeLegend;
    QCheckBox *showBondOrdersBox;
    QLabel *footer;
    QPushButton *saveImageButton;
};

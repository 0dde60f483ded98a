/*
 * Shows a molecule, the frames of a trajectory or an oscillating normal mode, as a 3D drawing
 * where one can be made and as a table of atoms where not. Showing something new first clears the
 * old with reset(); the atoms then reach the screen through display(), which compares them with
 * shownNumbers to choose between moving and drawing anew. Frames take a detour: showFrame() asks
 * the FrameSource for places, and takePlaces() displays them when they come. drawsIn3D() is the
 * test by which charges, bond orders and picks go to the drawing or the table, so the stack's
 * current page must be set before they are handed out.
 */
#include "structure_view.h"

#include "app/dialogs.h"
#include "app/file_writes.h"
#include "atom_table_model.h"
#include "charge_colours.h"
#include "charge_legend.h"
#include "common/text_file.h"
#include "frame_source.h"
#include "molecule_view.h"
#include "results/element_table.h"
#include "view_module.h"
#include "view_preparation.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QTableView>

#include <algorithm>

namespace {

// A trajectory plays at ten frames a second; a mode oscillates at twenty steps a second.
constexpr int playInterval = 100;
// Tied to ModeAnimation::stepsPerPeriod: 20 steps of 50 ms make one oscillation of 1000 ms.
// Changing one without the other changes the speed of the oscillation.
constexpr int animationInterval = 50;

QString atomCountText(int count)
{
    return count == 1 ? QStringLiteral("1 atom") : QStringLiteral("%1 atoms").arg(count);
}

} // namespace

// The build functions run before the layouts are put together, because they create the widgets
// that the layouts take. The timers only get their intervals here; selectMode() and
// togglePlaying() start them.
StructureView::StructureView(QWidget *parent) : QWidget(parent), dialogs(&qtDialogs())
{
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("viewStatusLabel"));
    // One line however long: the window keeps its width, the tooltip has it all.
    statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    statusLabel->hide();
    buildDrawingArea();
    modeList = new QListWidget(this);
    modeList->setObjectName(QStringLiteral("modeList"));
    modeList->hide();
    connect(modeList, &QListWidget::currentRowChanged, this, &StructureView::selectMode);
    buildFrameControls();
    buildPropertyControls();
    pickLabel = new QLabel(this);
    pickLabel->setObjectName(QStringLiteral("pickLine"));
    pickLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pickLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pickLabel->hide();
    // Escape lets go of the pick by the same way as a click on empty space, atom -1. The context
    // limits the key to this view and its children, so Escape elsewhere in the window keeps its
    // own meaning.
    auto *letGo = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    letGo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(letGo, &QShortcut::activated, this, [this] { pickAtom(-1); });
    footer = new QLabel(this);
    footer->setObjectName(QStringLiteral("structureFooter"));
    footer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    footer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    saveImageButton = new QPushButton(QStringLiteral("Save image…"), this);
    saveImageButton->setObjectName(QStringLiteral("saveImageButton"));
    // There is nothing to save until display() has put atoms into a 3D drawing, which is where the
    // button is enabled.
    saveImageButton->setEnabled(false);
    connect(saveImageButton, &QPushButton::clicked, this, &StructureView::askAndSaveImage);

    auto *middle = new QHBoxLayout;
    middle->addWidget(drawingArea, 1);
    middle->addWidget(modeList);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(footer, 1);
    bottom->addWidget(saveImageButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(statusLabel);
    layout->addLayout(middle, 1);
    layout->addWidget(pickLabel);
    layout->addWidget(propertyControls);
    layout->addWidget(frameControls);
    layout->addWidget(frameLabel);
    layout->addLayout(bottom);

    playTimer.setInterval(playInterval);
    connect(&playTimer, &QTimer::timeout, this, &StructureView::playNextFrame);
    animationTimer.setInterval(animationInterval);
    connect(&animationTimer, &QTimer::timeout, this, &StructureView::animateNextStep);
}

// The 3D drawing, once there is one, and the table of atoms share one place.
void StructureView::buildDrawingArea()
{
    drawingArea = new QStackedWidget(this);
    atomModel = new AtomTableModel(this);
    atomTable = new QTableView(drawingArea);
    atomTable->setObjectName(QStringLiteral("atomTable"));
    atomTable->setModel(atomModel);
    atomTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    atomTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are picked as atoms are on the drawing, in order; the table's own selection
    // only shows the pick.
    atomTable->setSelectionMode(QAbstractItemView::NoSelection);
    // An item view gets its mouse events on its viewport, not on the table itself, so the filter
    // sits there and eventFilter() compares with the same object.
    atomTable->viewport()->installEventFilter(this);
    atomTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    atomTable->verticalHeader()->setDefaultSectionSize(atomTable->fontMetrics().height() + 6);
    drawingArea->addWidget(atomTable);
}

// Play, the frame slider and "Final" in a row, the frame's line under them.
void StructureView::buildFrameControls()
{
    frameControls = new QWidget(this);
    playButton = new QPushButton(QStringLiteral("Play"), frameControls);
    playButton->setObjectName(QStringLiteral("playButton"));
    frameSlider = new QSlider(Qt::Horizontal, frameControls);
    frameSlider->setObjectName(QStringLiteral("frameSlider"));
    finalButton = new QPushButton(QStringLiteral("Final"), frameControls);
    finalButton->setObjectName(QStringLiteral("finalButton"));
    finalButton->hide();
    auto *row = new QHBoxLayout(frameControls);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(playButton);
    row->addWidget(frameSlider, 1);
    row->addWidget(finalButton);
    frameControls->hide();
    frameLabel = new QLabel(this);
    frameLabel->setObjectName(QStringLiteral("frameLabel"));
    frameLabel->hide();
    // The slider's signal is the user's way into showFrame(). Code that moves the slider itself
    // blocks the signal first.
    connect(frameSlider, &QSlider::valueChanged, this, &StructureView::showFrame);
    connect(playButton, &QPushButton::clicked, this, &StructureView::togglePlaying);
    connect(finalButton, &QPushButton::clicked, this, &StructureView::showFinal);
}

// "Colour by charge" with the legend of its scale, and "Show bond orders", in a row
// under the drawing; shown once there are charges or bond orders of the atoms.
void StructureView::buildPropertyControls()
{
    propertyControls = new QWidget(this);
    colourByChargeBox = new QCheckBox(QStringLiteral("Colour by charge"), propertyControls);
    colourByChargeBox->setObjectName(QStringLiteral("colourByChargeBox"));
    chargeLegend = new ChargeLegend(propertyControls);
    chargeLegend->hide();
    showBondOrdersBox = new QCheckBox(QStringLiteral("Show bond orders"), propertyControls);
    showBondOrdersBox->setObjectName(QStringLiteral("showBondOrdersBox"));
    auto *row = new QHBoxLayout(propertyControls);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(colourByChargeBox);
    row->addWidget(chargeLegend);
    row->addSpacing(24);
    row->addWidget(showBondOrdersBox);
    row->addStretch();
    propertyControls->hide();
    // Both boxes lead to the same method, which reads their states afresh, so it can also be
    // called when the atoms or the page change.
    connect(colourByChargeBox, &QCheckBox::toggled, this, &StructureView::showAtomProperties);
    connect(showBondOrdersBox, &QCheckBox::toggled, this, &StructureView::showAtomProperties);
}

// The drawing needs no delete of its own: its widget lies in drawingArea, a child of this view,
// and the drawing ends with its widget.
StructureView::~StructureView() = default;

// Only the address is kept, so the chosen object has to live as long as this view may ask for a
// file name.
void StructureView::setDialogs(Dialogs &chosen)
{
    dialogs = &chosen;
}

void StructureView::setSourceFile(const QString &path)
{
    sourceFile = path;
    // With no atoms shown the footer stays empty; the path waits in sourceFile until display()
    // writes the footer for new atoms.
    if (!shownNumbers.isEmpty())
        updateFooter();
}

// "C2H6O · 9 atoms · /home/me/ethanol.xyz"
void StructureView::updateFooter()
{
    QStringList parts{hillFormula(shownNumbers), atomCountText(shownNumbers.size())};
    if (!sourceFile.isEmpty())
        parts << sourceFile;
    footer->setText(parts.join(QStringLiteral(" · ")));
}

// Ends what was playing or listed but leaves shownNumbers, the pick and the drawing alone. If the
// next structure has the same atoms, display() can then just move them and keep the camera. The
// atom properties stay too, and are matched again when new atoms are displayed.
void StructureView::reset()
{
    playTimer.stop();
    animationTimer.stop();
    animation.reset();
    resumeOnShow = false;
    playButton->setText(QStringLiteral("Play"));
    delete frames;
    frames = nullptr;
    frame = -1;
    drawn = -1;
    finalGeometry.reset();
    modes.clear();
    modeOrder.clear();
    {
        // Clearing the list changes its current row, and unblocked that would call selectMode(-1),
        // which would display the old equilibrium in the middle of the reset.
        const QSignalBlocker blocker(modeList);
        modeList->clear();
    }
    modeList->hide();
    frameControls->hide();
    finalButton->hide();
    frameLabel->hide();
}

void StructureView::showMolecule(const Molecule &molecule)
{
    reset();
    display(molecule.atomicNumbers, molecule.positions);
}

void StructureView::showTrajectory(const Trajectory &trajectory, const FrameCounting &how)
{
    reset();
    useFrames(new FrameSource(trajectory, this), how);
}

void StructureView::showTrajectory(const TrajectoryFile &trajectory, const FrameCounting &how)
{
    reset();
    useFrames(new FrameSource(trajectory, this), how);
}

// Takes over the source: it is deleted here when empty, otherwise by the next reset(). The callers
// reset first, which also puts frame at -1; without that, the closing showFrame(0) could take
// frame 0 for already shown and ask for nothing.
void StructureView::useFrames(FrameSource *source, const FrameCounting &how)
{
    if (source->count() == 0) {
        delete source;
        showMessage(QStringLiteral("The trajectory has no frames."));
        return;
    }
    frames = source;
    counting = how;
    connect(frames, &FrameSource::placesRead, this, &StructureView::takePlaces);
    // Only a failure of the frame now chosen is told. The atoms displayed last stay in place, and
    // the line under the slider gives the reason.
    connect(frames, &FrameSource::unreadable, this, [this](int i, const QString &why) {
        if (i == frame)
            frameLabel->setText(
                QStringLiteral("%1 · could not be read: %2")
                    .arg(frameText(frames->facts(i), i, frames->count(), counting), why));
    });
    {
        // Range and value are set silently, and frame 0 is then asked for by a call of its own: a
        // slider that already stood at 0 would report no change.
        const QSignalBlocker blocker(frameSlider);
        frameSlider->setRange(0, frames->count() - 1);
        frameSlider->setValue(0);
    }
    frameControls->show();
    frameLabel->show();
    showFrame(0);
}

int StructureView::frameCount() const
{
    return frames ? frames->count() : 0;
}

// Belongs to the trajectory being shown, so it has to come after showTrajectory(), whose reset()
// drops any earlier final geometry. Without frames the call does nothing.
void StructureView::setFinalGeometry(const Molecule &geometry)
{
    if (!frames)
        return;
    finalGeometry = geometry;
    finalButton->show();
}

void StructureView::showModes(const Molecule &equilibriumGeometry,
                              const QVector<NormalMode> &normalModes)
{
    // The equilibrium is kept apart from the atoms displayed, because the oscillation is computed
    // from it at each step and leaving a mode returns to it.
    reset();
    equilibrium = equilibriumGeometry;
    modes = normalModes;
    modeOrder = modeListOrder(modes);
    {
        // While the list fills, no row change may reach selectMode(), which would start an
        // animation before the equilibrium has been displayed.
        const QSignalBlocker blocker(modeList);
        for (int index : modeOrder) {
            auto *item = new QListWidgetItem(modeText(modes[index]), modeList);
            if (isImaginary(modes[index])) {
                item->setForeground(Qt::red);
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
        }
    }
    // As wide as the longest line, so no mode's text is cut.
    modeList->setFixedWidth(modeList->sizeHintForColumn(0) + 2 * modeList->frameWidth() +
                            modeList->verticalScrollBar()->sizeHint().width());
    modeList->show();
    display(equilibrium.atomicNumbers, equilibrium.positions);
}

// The values are kept even when they do not fit the atoms now shown, so they may be set before
// their structure and take effect when it is displayed.
void StructureView::setAtomProperties(const QVector<double> &charges,
                                      const QVector<BondOrder> &bondOrdersOfAtoms)
{
    atomCharges = charges;
    bondOrders = bondOrdersOfAtoms;
    chargeLegend->setLimit(chargeScaleLimit(charges));
    showAtomProperties();
}

// Puts the charges and bond orders where they go for the atoms shown: on the drawing
// as the check boxes say, or in the table.
void StructureView::showAtomProperties()
{
    const int atoms = shownNumbers.size();
    // Charges go by position in the list, so the counts must be equal: 9 charges fit 9 atoms, not
    // 10. Bond orders name their atoms, so each index must lie below the count: with 9 atoms, one
    // bond between 0 and 9 turns the whole list away.
    const bool chargesFit = !atomCharges.isEmpty() && atomCharges.size() == atoms;
    const bool bondsFit =
        !bondOrders.isEmpty() &&
        std::all_of(bondOrders.begin(), bondOrders.end(),
                    [atoms](const BondOrder &b) { return b.first < atoms && b.second < atoms; });
    const bool drawing = drawsIn3D();
    // The row stays visible when the values do not fit, with its boxes disabled, so that the
    // tooltips can say why.
    propertyControls->setVisible(atoms > 0 && (!atomCharges.isEmpty() || !bondOrders.isEmpty()));
    // The table gets the charges only while it stands in for the drawing; an empty list takes them
    // out again.
    atomModel->setCharges(drawing || !chargesFit ? QVector<double>() : atomCharges);
    colourByChargeBox->setEnabled(drawing && chargesFit);
    showBondOrdersBox->setEnabled(drawing && bondsFit);
    const QString misfit = QStringLiteral("The job's %1 are for other atoms than these %2.");
    colourByChargeBox->setToolTip(
        !drawing     ? QStringLiteral("Needs the 3D view; the table lists the charges.")
        : chargesFit ? QStringLiteral("Colours each atom by its partial charge (charges), on a "
                                      "scale symmetric around 0.")
                     : misfit.arg(QStringLiteral("charges")).arg(atoms));
    showBondOrdersBox->setToolTip(
        !drawing   ? QStringLiteral("Needs the 3D view.")
        : bondsFit ? QStringLiteral("Writes the Wiberg bond order (wbo) at the middle of each "
                                    "bond.")
                   : misfit.arg(QStringLiteral("bond orders")).arg(atoms));
    // A box can stay ticked while disabled, so the user's choice outlasts a structure that the
    // values do not fit and applies again on one that they do.
    const bool colouring = colourByChargeBox->isEnabled() && colourByChargeBox->isChecked();
    const bool labelling = showBondOrdersBox->isEnabled() && showBondOrdersBox->isChecked();
    chargeLegend->setVisible(colouring);
    if (!drawing)
        return;
    // Each change redraws the scene: only what changes is handed on.
    if (colouring || drawingColoured) {
        // After the box is unticked the list stays empty, which brings the elements' colours back.
        // drawingColoured is then false, so later calls leave the colours alone until the box is
        // ticked again.
        QVector<quint32> colours;
        // The limit comes from the legend, so the colours on the atoms and the scale beside the
        // box agree.
        if (colouring)
            for (const double charge : qAsConst(atomCharges))
                colours << chargeColour(charge, chargeLegend->limit());
        moleculeView->setAtomColours(colours);
        drawingColoured = colouring;
    }
    // Works as the colours do: one empty list takes the labels away. Orders are written with two
    // decimals, 1.0237 as "1.02".
    if (labelling || drawingLabelled) {
        QVector<BondLabel> labels;
        if (labelling)
            for (const BondOrder &bond : qAsConst(bondOrders))
                labels << BondLabel{bond.first, bond.second, QString::number(bond.order, 'f', 2)};
        moleculeView->setBondLabels(labels);
        drawingLabelled = labelling;
    }
}

// Clearing shownNumbers makes the next display() take its full path even for the same atoms, which
// brings back the footer, the pick line and the button hidden or emptied here. It must happen
// before showAtomProperties(), which hides its controls when the atom count is 0.
void StructureView::showMessage(const QString &line)
{
    reset();
    shownNumbers.clear();
    positionsShown.clear();
    atomModel->setAtoms({}, {});
    if (!pick.atoms().isEmpty()) {
        pick.clear();
        emit pickChanged();
    }
    pickLabel->hide();
    drawingArea->hide();
    footer->clear();
    saveImageButton->setEnabled(false);
    setStatusLine(line);
    showAtomProperties();
}

// Makes the 3D view before there are atoms, so that display() finds it ready. A failure is not
// reported here: the reason stays in noViewReason, and display() gives it together with the table.
void StructureView::prepareDrawing(const QString &line)
{
    setStatusLine(line);
    if (ensureMoleculeView())
        drawingArea->setCurrentWidget(moleculeView->widget());
}

// Chooses the frame and asks for its places; the drawing follows in takePlaces(). frame is set
// before the request, because answers for another frame are refused. drawn at -1 marks that the
// chosen frame's places are not displayed yet. Without a trajectory frameCount() is 0, so the
// first check also guards the use of frames.
void StructureView::showFrame(int i)
{
    if (i < 0 || i >= frameCount() || i == frame)
        return;
    frame = i;
    drawn = -1;
    {
        const QSignalBlocker blocker(frameSlider);
        frameSlider->setValue(i);
    }
    frameLabel->setText(frameText(frames->facts(i), i, frames->count(), counting));
    frames->request(i);
    emit frameChanged(i);
}

void StructureView::takePlaces(int i, const QVector<Position> &places)
{
    // Places may arrive after the user has moved on: if frame 7 was asked for and the slider is
    // now at 8, those of 7 are dropped instead of being shown under the line of frame 8.
    if (i != frame)
        return;
    display(frames->atomicNumbers(), places);
    drawn = i;
}

void StructureView::showFinal()
{
    if (!finalGeometry)
        return;
    // The final geometry is no frame of the trajectory. At -1, places still on their way are
    // refused by takePlaces(), and a press of Play begins at the first frame.
    frame = -1;
    drawn = -1;
    display(finalGeometry->atomicNumbers, finalGeometry->positions);
    frameLabel->setText(QStringLiteral("Final geometry"));
}

// row counts in the list's order, not in that of modes. If only the second of three modes is
// imaginary and the others rise in wavenumber, modeOrder is 1, 0, 2 and row 0 animates modes[1]. A
// row outside the list ends the oscillation and returns to the equilibrium.
void StructureView::selectMode(int row)
{
    animationTimer.stop();
    animation.reset();
    if (row < 0 || row >= modeOrder.size()) {
        display(equilibrium.atomicNumbers, equilibrium.positions);
        emit modeSelected(-1);
        return;
    }
    // A call from code has to move the list's highlight as well; blocked, so that this does not
    // come back here as a second selection.
    if (modeList->currentRow() != row) {
        const QSignalBlocker blocker(modeList);
        modeList->setCurrentRow(row);
    }
    emit modeSelected(row);
    // A table of numbers jumping twenty times a second tells nothing: without a 3D
    // view the table keeps the equilibrium.
    if (!drawsIn3D())
        return;
    animation.emplace(equilibrium.positions, modes[modeOrder[row]].displacements);
    animationStep = 0;
    animationTimer.start();
}

// Counts 0 to 19 and round again. The timer may run only while animation holds a value, since it
// is used here unchecked; for that reason selectMode() and reset() stop the timer before they
// clear it.
void StructureView::animateNextStep()
{
    animationStep = (animationStep + 1) % ModeAnimation::stepsPerPeriod;
    display(equilibrium.atomicNumbers, animation->placesAt(animationStep));
}

void StructureView::togglePlaying()
{
    if (playTimer.isActive()) {
        playTimer.stop();
        playButton->setText(QStringLiteral("Play"));
        return;
    }
    // Play at the end, or from the final geometry, begins again: of 12 frames, frame 11 is the
    // last and leads to frame 0.
    if (frame < 0 || frame == frameCount() - 1)
        showFrame(0);
    playTimer.start();
    playButton->setText(QStringLiteral("Pause"));
}

void StructureView::playNextFrame()
{
    if (frame + 1 >= frameCount()) {
        // Stopping through togglePlaying() also turns the button back to "Play".
        togglePlaying();
        return;
    }
    showFrame(frame + 1);
}

// Draws or lists these atoms. The same atoms as last time only move, which keeps
// the bonds and the camera and is the cheap step of frames and animations.
void StructureView::display(const QVector<int> &atomicNumbers, const QVector<Position> &positions)
{
    drawingArea->show();
    // Same means equal atomic numbers in equal order. The frames of a trajectory share one list of
    // them, so after the first frame the others take the short path.
    const bool sameAtoms = atomicNumbers == shownNumbers && !shownNumbers.isEmpty();
    positionsShown = positions;
    if (sameAtoms) {
        // The table is kept up to date behind the drawing too, so it is right at once if
        // dropMoleculeView() has to bring it forward.
        atomModel->setPositions(positions);
        if (drawsIn3D())
            moleculeView->moveAtoms(positions);
        // The picked atoms stay the same, but the line is made from their places, so it is written
        // anew and listeners are told at each move.
        if (!pick.atoms().isEmpty()) {
            pickLabel->setText(pickLine(pick, shownNumbers, positionsShown));
            emit pickChanged();
        }
        return;
    }
    shownNumbers = atomicNumbers;
    atomModel->setAtoms(atomicNumbers, positions);
    updateFooter();
    // Picked atoms are those of a structure gone.
    const bool hadPick = !pick.atoms().isEmpty();
    pick.clear();
    pickLabel->setText(pickLine(pick, shownNumbers, positionsShown));
    pickLabel->show();
    if (hadPick)
        emit pickChanged();

    if (atomicNumbers.size() > largestDrawnAtomCount) {
        listInsteadOfDrawing(QStringLiteral("%1 atoms are more than the %2 that are drawn; "
                                            "the table lists them.")
                                 .arg(atomicNumbers.size())
                                 .arg(largestDrawnAtomCount));
        return;
    }
    if (!ensureMoleculeView()) {
        listInsteadOfDrawing(QStringLiteral("No 3D view: %1.").arg(noViewReason));
        return;
    }
    setStatusLine(QString());
    moleculeView->showAtoms(atomicNumbers, positions);
    // showAtoms has just put the drawing back to element colours without labels. Were these flags
    // left set, they would claim colours and labels that are gone.
    drawingColoured = false;
    drawingLabelled = false;
    drawingArea->setCurrentWidget(moleculeView->widget());
    saveImageButton->setEnabled(true);
    // Comes after the change of page: before it drawsIn3D() could still be false, and the charges
    // would go to the table instead of the atoms.
    showAtomProperties();
}

// Makes the view on first need. noViewReason doubles as the memory of a failure: once it is set,
// later calls return false without trying again. OpenGL is checked before create(), which relies
// on its caller having done so.
bool StructureView::ensureMoleculeView()
{
    if (moleculeView)
        return true;
    if (!noViewReason.isEmpty())
        return false;
    const ViewModule &module = viewModule();
    if (!module.factory) {
        noViewReason = module.unavailableReason;
        return false;
    }
    noViewReason = openGLProblem();
    if (!noViewReason.isEmpty())
        return false;
    moleculeView = module.factory->create(drawingArea, &noViewReason);
    if (!moleculeView)
        return false;
    // Adding the widget to the stack does not bring it forward; the callers choose the page.
    drawingArea->addWidget(moleculeView->widget());
    moleculeView->widget()->installEventFilter(this);
    moleculeView->onFailure([this](const QString &reason) {
        // Said from inside the drawing's OpenGL set-up: the drawing goes, and the
        // table takes over, once that set-up has returned.
        QMetaObject::invokeMethod(
            this, [this, reason] { dropMoleculeView(reason); }, Qt::QueuedConnection);
    });
    return true;
}

void StructureView::dropMoleculeView(const QString &reason)
{
    if (!moleculeView)
        return;
    // Asked before the pointer is cleared, since drawsIn3D() is false without a view. The reason
    // kept on the next line stops ensureMoleculeView() from making another view that would fail
    // too.
    const bool wasDrawing = drawsIn3D();
    noViewReason = reason;
    animationTimer.stop();
    delete moleculeView->widget();
    moleculeView = nullptr;
    if (wasDrawing)
        listInsteadOfDrawing(QStringLiteral("No 3D view: %1.").arg(noViewReason));
}

// A view made ahead by prepareDrawing() may already be the current page while it has no atoms;
// that does not count as drawing.
bool StructureView::drawsIn3D() const
{
    return moleculeView && !shownNumbers.isEmpty() &&
           drawingArea->currentWidget() == moleculeView->widget();
}

void StructureView::listInsteadOfDrawing(const QString &line)
{
    // The table comes forward first, so that showAtomProperties() and showPick() below find
    // drawsIn3D() false and the charges go into its rows.
    drawingArea->setCurrentWidget(atomTable);
    saveImageButton->setEnabled(false);
    setStatusLine(line);
    showAtomProperties();
    showPick();
}

// A click is a press and release of the left button without the mouse moving between
// them: a drag turns or moves the drawing and picks nothing.
bool StructureView::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: false is returned on every path, so the drawing still turns and the table
    // still scrolls with the same events.
    const bool onDrawing = moleculeView && watched == moleculeView->widget();
    if (!onDrawing && watched != atomTable->viewport())
        return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        pressedAt = mouse->pos();
        return false;
    }
    // The distance is the sum of both directions. With a drag distance of 10, a release 3 and 4
    // pixels away (7) is a click, one 6 and 5 away (11) a drag.
    if ((mouse->pos() - pressedAt).manhattanLength() >= QApplication::startDragDistance())
        return false;
    if (onDrawing) {
        pickAtom(atomAt(mouse->pos()));
    } else {
        const QModelIndex row = atomTable->indexAt(mouse->pos());
        pickAtom(row.isValid() ? row.row() : -1);
    }
    return false;
}

int StructureView::atomAt(const QPoint &point) const
{
    return drawsIn3D() ? moleculeView->atomAt(point) : -1;
}

void StructureView::pickAtom(int atom)
{
    if (shownNumbers.isEmpty())
        return;
    // A click that leaves the pick as it was, such as Escape with nothing picked, neither redraws
    // nor tells listeners.
    const AtomPick before = pick;
    pick.click(atom);
    if (pick == before)
        return;
    showPick();
    emit pickChanged();
}

// The pick on the drawing (halos and numbers), in the table (its rows selected) and
// in the line under them.
void StructureView::showPick()
{
    pickLabel->setText(pickLine(pick, shownNumbers, positionsShown));
    if (drawsIn3D()) {
        QVector<AtomLabel> labels;
        for (const int atom : pick.atoms())
            labels << AtomLabel{atom, pickedAtomLabel(shownNumbers, atom)};
        // Handed on even when empty, which is how the halos of a cleared pick go away.
        moleculeView->setPickedAtoms(labels);
    }
    QItemSelection rows;
    for (const int atom : pick.atoms())
        rows.select(atomModel->index(atom, 0),
                    atomModel->index(atom, atomModel->columnCount() - 1));
    // NoSelection on the table only keeps the user from selecting; code still can through the
    // selection model. With nothing picked the selection is empty and this clears the rows.
    atomTable->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
}

void StructureView::setStatusLine(const QString &line)
{
    statusLabel->setText(line);
    statusLabel->setToolTip(line);
    statusLabel->setVisible(!line.isEmpty());
}

QString StructureView::statusLine() const
{
    return statusLabel->text();
}

QImage StructureView::image() const
{
    return drawsIn3D() ? moleculeView->image() : QImage();
}

// error must point to a string and is written only on failure. An image that gives no PNG bytes
// stops before replaceFile(), so a file already at path is not replaced by an empty one.
bool StructureView::saveImage(const QString &path, QString *error) const
{
    const QImage shot = image();
    if (shot.isNull()) {
        *error = QStringLiteral("there is no 3D drawing to save");
        return false;
    }
    const QByteArray png = pngOf(shot)();
    const std::optional<QString> failed = png.isEmpty()
                                              ? QStringLiteral("the image could not be made a PNG")
                                              : replaceFile(path, png, FileSync::BeforeRename);
    if (failed)
        *error = *failed;
    return !failed;
}

void StructureView::askAndSaveImage()
{
    // The image is offered beside its source under the same name: /home/me/ethanol.xyz suggests
    // /home/me/ethanol.png. Only the last suffix goes, so a.b.xyz becomes a.b.png.
    const QFileInfo source(sourceFile);
    const QString suggested = sourceFile.isEmpty()
                                  ? QStringLiteral("structure.png")
                                  : source.dir().filePath(source.completeBaseName() + ".png");
    const QString path = dialogs->saveFileName(QStringLiteral("Save image"), suggested,
                                               QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!saveImage(path, &error))
        setStatusLine(QStringLiteral("The image was not saved to %1: %2").arg(path, error));
    else
        setStatusLine(QString());
}

void StructureView::hideEvent(QHideEvent *event)
{
    // Nobody watches a hidden view: its timers rest until it shows again.
    resumeOnShow = animationTimer.isActive();
    animationTimer.stop();
    if (playTimer.isActive())
        togglePlaying();
    QWidget::hideEvent(event);
}

void StructureView::showEvent(QShowEvent *event)
{
    // The mode may have been dropped while the view was hidden, so the animation itself is checked
    // as well as the wish to resume it.
    if (resumeOnShow && animation)
        animationTimer.start();
    resumeOnShow = false;
    QWidget::showEvent(event);
}

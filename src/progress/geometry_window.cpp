/*
 * The constructor lays out a window that stays hidden and starts preparing the 3D view. When that
 * future finishes, appear() hands the stored geometry to the view, or the problem text if there is
 * nothing to draw, and only then shows the window.
 */
#include "geometry_window.h"

#include "view/structure_view.h"
#include "view/view_preparation.h"

#include <QLabel>
#include <QVBoxLayout>

JobGeometryWindow::JobGeometryWindow(const QString &jobName, const JobGeometry &shownGeometry,
                                     Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), geometry(shownGeometry), structureView(new StructureView),
      problemLabel(new QLabel)
{
    setObjectName(QStringLiteral("jobGeometryWindow"));
    setWindowTitle(jobName + QStringLiteral(" geometry — Tovalin"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 650);
    problemLabel->setObjectName(QStringLiteral("geometryProblemLabel"));
    // One line however long, as the view's own line.
    problemLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    problemLabel->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(problemLabel);
    layout->addWidget(structureView, 1);
    structureView->setDialogs(dialogs);
    structureView->setSourceFile(geometry.file);

    // Connected before setFuture(), so that the end of a preparation that is already done is not
    // missed.
    connect(&preparation, &QFutureWatcher<void>::finished, this, &JobGeometryWindow::appear);
    preparation.setFuture(prepareView());
}

void JobGeometryWindow::appear()
{
    if (geometry.hasModes()) {
        structureView->showModes(geometry.modes.molecule, geometry.modes.modes);
    } else if (geometry.hasFrames()) {
        structureView->showTrajectory(geometry.frames, geometry.counting);
        if (geometry.finalGeometry)
            structureView->setFinalGeometry(*geometry.finalGeometry);
    } else {
        structureView->showMessage(geometry.problem);
    }
    // The label is for a problem beside a drawing; with nothing drawn, the view already carries
    // the text and the label stays hidden.
    if (geometry.hasModes() || geometry.hasFrames()) {
        problemLabel->setText(geometry.problem);
        problemLabel->setToolTip(geometry.problem);
        problemLabel->setVisible(!geometry.problem.isEmpty());
    }
    shown = true;
    // Shown after the drawing is in place, so that the window is made for OpenGL
    // from the start.
    show();
    bringToFront();
    emit geometryShown();
}

void JobGeometryWindow::bringToFront()
{
    // A call made before appear() has run does nothing and is not lost, since appear() comes here
    // itself after show().
    if (!isVisible())
        return;
    raise();
    activateWindow();
}

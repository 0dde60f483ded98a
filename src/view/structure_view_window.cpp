/*
 * Opens each structure file in a window of its own and fills it from two background tasks that may
 * end in either order. The constructor starts both. appear() follows the drawing's preparation,
 * and showFile() needs that and the finished reading, so whichever ends last leads to it.
 * StructureViewWindows keeps a guarded pointer per path.
 */
#include "structure_view_window.h"

#include "common/paths.h"
#include "constraints/constraints_panel.h"
#include "constraints/structure_constraints.h"
#include "structure_view.h"
#include "view_preparation.h"

#include <QHBoxLayout>
#include <QtConcurrent>

StructureViewWindow::StructureViewWindow(const QString &path, Dialogs &dialogs,
                                         StructureConstraints &constraints)
    : filePath(path), structureView(new StructureView(this)),
      panel(new ConstraintsPanel(*structureView, constraints, path, this))
{
    setObjectName(QStringLiteral("structureViewWindow"));
    setWindowTitle(QStringLiteral("%1 — Tovalin").arg(paths::fileName(path)));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(1280, 720);
    panel->setFixedWidth(400);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(structureView, 1);
    layout->addWidget(panel);

    structureView->setDialogs(dialogs);
    structureView->setSourceFile(path);

    // The file is read and what the drawing needs is loaded side by side, off the GUI
    // thread. The window shows once the drawing is ready, so that it is made for
    // OpenGL from the start; the file shows once both are there.
    connect(&reading, &QFutureWatcher<StructureFile>::finished, this, [this] {
        // A reading that ends before the window has appeared is left for appear() to pick up.
        if (appeared)
            showFile();
    });
    connect(&preparation, &QFutureWatcher<void>::finished, this, &StructureViewWindow::appear);
    // Started only after the signals are connected, or a quick task could finish unnoticed. The
    // task copies the path and the flag's shared pointer, and holds nothing of the window.
    reading.setFuture(QtConcurrent::run(
        [path, stop = closing] { return readStructureOrTrajectory(path, *stop); }));
    preparation.setFuture(prepareView());
}

StructureViewWindow::~StructureViewWindow()
{
    *closing = true;
}

void StructureViewWindow::appear()
{
    appeared = true;
    if (reading.isFinished())
        showFile();
    else
        structureView->prepareDrawing(QStringLiteral("Reading %1 …").arg(filePath));
    show();
    bringToFront();
}

void StructureViewWindow::bringToFront()
{
    if (!isVisible())
        return;
    raise();
    activateWindow();
}

void StructureViewWindow::showFile()
{
    // Both appear() and the reading's signal can lead here; fileShown() is still emitted only
    // once.
    if (shown)
        return;
    const StructureFile file = reading.result();
    if (!file.error.isEmpty())
        structureView->showMessage(file.error);
    else if (file.molecule)
        structureView->showMolecule(*file.molecule);
    else
        structureView->showTrajectory(file.trajectory, file.counting);
    shown = true;
    panel->structureShown();
    emit fileShown();
}

StructureViewWindows::StructureViewWindows(QObject *parent)
    : QObject(parent), structureConstraints(new StructureConstraints(this))
{
}

StructureViewWindows::~StructureViewWindows()
{
    // The windows have no parent to delete them, and must go before the QObject base deletes the
    // constraints they were given.
    for (const QPointer<StructureViewWindow> &window : qAsConst(windows))
        delete window.data();
}

StructureViewWindow *StructureViewWindows::open(const QString &path, Dialogs &dialogs)
{
    // A path not seen before gets a null entry, the same as one whose window has been deleted.
    QPointer<StructureViewWindow> &window = windows[path];
    if (window)
        window->bringToFront();
    else
        window = new StructureViewWindow(path, dialogs, *structureConstraints);
    return window;
}

#include "structure_view_window.h"

#include "common/paths.h"
#include "opengl_check.h"
#include "structure_view.h"
#include "view_module.h"

#include <QVBoxLayout>
#include <QtConcurrent>

StructureViewWindow::StructureViewWindow(const QString &path, Dialogs &dialogs)
    : filePath(path), structureView(new StructureView(this))
{
    setObjectName(QStringLiteral("structureViewWindow"));
    setWindowTitle(QStringLiteral("%1 — Tovalin").arg(paths::fileName(path)));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(900, 700);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(structureView);

    structureView->setDialogs(dialogs);
    structureView->setSourceFile(path);

    // The file is read, the 3D view module loaded and the OpenGL driver loaded side
    // by side, off the GUI thread. The window shows once the module and the driver
    // are there, so that it is made for OpenGL from the start; the file shows once
    // all three are there.
    connect(&reading, &QFutureWatcher<StructureFile>::finished, this, [this] {
        if (appeared)
            showFile();
    });
    for (QFutureWatcher<void> *preparation : {&moduleLoading, &openGLChecking})
        connect(preparation, &QFutureWatcher<void>::finished, this, [this] {
            if (!appeared && moduleLoading.isFinished() && openGLChecking.isFinished())
                appear();
        });
    reading.setFuture(QtConcurrent::run([path] { return readStructureOrTrajectory(path); }));
    moduleLoading.setFuture(QtConcurrent::run([] { viewModule(); }));
    openGLChecking.setFuture(QtConcurrent::run(checkOpenGLAhead));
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
    if (shown)
        return;
    const StructureFile file = reading.result();
    if (!file.error.isEmpty())
        structureView->showMessage(file.error);
    else if (file.trajectory.frames.size() == 1)
        structureView->showMolecule(
            Molecule{file.trajectory.atomicNumbers, file.trajectory.frames.first().positions, {}});
    else
        structureView->showTrajectory(file.trajectory, file.counting);
    shown = true;
    emit fileShown();
}

StructureViewWindows::~StructureViewWindows()
{
    for (const QPointer<StructureViewWindow> &window : qAsConst(windows))
        delete window.data();
}

StructureViewWindow *StructureViewWindows::open(const QString &path, Dialogs &dialogs)
{
    QPointer<StructureViewWindow> &window = windows[path];
    if (window)
        window->bringToFront();
    else
        window = new StructureViewWindow(path, dialogs);
    return window;
}

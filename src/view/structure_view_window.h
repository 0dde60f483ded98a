// The window of one structure file, opened by a double click in "Loaded structures":
// it reads the file off the GUI thread through the program's own readers and shows
// it in a StructureView, with the structure's constraints panel beside it (atoms
// picked on the view are fixed or constrained there). The main window keeps one such
// window per file, and the panels' entries of every file for the run. A new
// window shows itself as soon as the 3D view module and the OpenGL driver have been
// loaded (or found missing), off the GUI thread as well.
#pragma once

#include "structure_file.h"

#include <QFutureWatcher>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>

class ConstraintsPanel;
class Dialogs;
class StructureConstraints;
class StructureView;

class StructureViewWindow : public QWidget
{
    Q_OBJECT

  public:
    StructureViewWindow(const QString &path, Dialogs &dialogs, StructureConstraints &constraints);
    // A file still being read through is left.
    ~StructureViewWindow() override;

    const QString &path() const { return filePath; }
    StructureView *view() const { return structureView; }
    ConstraintsPanel *constraintsPanel() const { return panel; }
    // Whether the file has been read and is shown, or the reason it could not be.
    bool fileIsShown() const { return shown; }
    // Raises and activates the window once it shows.
    void bringToFront();

  signals:
    // The file was read and is shown, or the reason it could not be read is.
    void fileShown();

  private:
    void appear();
    void showFile();

    QString filePath;
    StructureView *structureView;
    ConstraintsPanel *panel;
    // Shared with the reading, which may outlive the window.
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>>(false);
    QFutureWatcher<StructureFile> reading;
    QFutureWatcher<void> preparation;
    bool appeared = false;
    bool shown = false;
};

// The structure view windows of the main window: one per path, a second opening
// raises the window already open. The windows are top-level, yet go with the main
// window and do not keep the program running after it closes. The constraints of
// every structure stay here while windows close and open again.
class StructureViewWindows : public QObject
{
  public:
    explicit StructureViewWindows(QObject *parent = nullptr);
    ~StructureViewWindows() override;

    StructureViewWindow *open(const QString &path, Dialogs &dialogs);
    StructureConstraints &constraints() const { return *structureConstraints; }

  private:
    QMap<QString, QPointer<StructureViewWindow>> windows;
    StructureConstraints *structureConstraints;
};

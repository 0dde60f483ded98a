// The window of one structure file, opened by a double click in "Loaded structures":
// it reads the file off the GUI thread through the program's own readers and shows
// it in a StructureView. The main window keeps one such window per file. A new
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

class Dialogs;
class StructureView;

class StructureViewWindow : public QWidget
{
    Q_OBJECT

  public:
    StructureViewWindow(const QString &path, Dialogs &dialogs);
    // A file still being read through is left.
    ~StructureViewWindow() override;

    const QString &path() const { return filePath; }
    StructureView *view() const { return structureView; }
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
    // Shared with the reading, which may outlive the window.
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>>(false);
    QFutureWatcher<StructureFile> reading;
    QFutureWatcher<void> preparation;
    bool appeared = false;
    bool shown = false;
};

// The structure view windows of the main window: one per path, a second opening
// raises the window already open. The windows are top-level, yet go with the main
// window and do not keep the program running after it closes.
class StructureViewWindows : public QObject
{
  public:
    using QObject::QObject;
    ~StructureViewWindows() override;

    StructureViewWindow *open(const QString &path, Dialogs &dialogs);

  private:
    QMap<QString, QPointer<StructureViewWindow>> windows;
};

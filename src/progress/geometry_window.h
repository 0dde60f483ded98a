// The geometry window of a job ("jobGeometryWindow", titled "<job name> geometry —
// Tovalin"), opened by its progress window's "Show geometry": the optimization path
// with its final geometry, the frames of a dynamics with their times, or the normal
// modes of a frequency job, in a StructureView. Its files were read with the job
// folder, off the GUI thread (job_geometry.h), a trajectory only once through for
// where its frames are: each frame is read from the file when it is shown. The
// window shows itself once the 3D view has been prepared, off the GUI thread as well
// (view_preparation.h).
#pragma once

#include "job_geometry.h"

#include <QFutureWatcher>
#include <QWidget>

class Dialogs;
class QLabel;
class StructureView;

class JobGeometryWindow : public QWidget
{
    Q_OBJECT
  public:
    // A window of its own above `parent`, closed with it; closing it deletes it.
    JobGeometryWindow(const QString &jobName, const JobGeometry &geometry, Dialogs &dialogs,
                      QWidget *parent);

    StructureView *view() const { return structureView; }
    // Whether the geometry, or why it cannot be shown, is on screen.
    bool geometryIsShown() const { return shown; }
    // Raises and activates the window once it shows.
    void bringToFront();

  signals:
    void geometryShown();

  private:
    void appear();

    JobGeometry geometry;
    StructureView *structureView;
    QLabel *problemLabel; // what is wrong with a file of which a part is shown
    QFutureWatcher<void> preparation;
    bool shown = false;
};

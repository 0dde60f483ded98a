#include "view_preparation.h"

#include "view_module.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QtConcurrent>

QString openGLProblem()
{
    static const QString problem = [] {
        QOpenGLContext probe;
        if (probe.create())
            return QString();
        return QStringLiteral("no OpenGL context can be made on this display (Qt platform \"%1\")")
            .arg(QGuiApplication::platformName());
    }();
    return problem;
}

QFuture<void> prepareView()
{
    return QtConcurrent::run([] {
        // Where the display allows no contexts off the GUI thread, the check waits for
        // the GUI thread's first drawing.
        QFuture<void> openGL;
        if (QOpenGLContext::supportsThreadedOpenGL())
            openGL = QtConcurrent::run([] { openGLProblem(); });
        viewModule();
        openGL.waitForFinished();
    });
}

/*
 * Tries out one OpenGL context and remembers the outcome.
 */
#include "opengl_check.h"

#include <QGuiApplication>
#include <QOpenGLContext>

QString openGLProblem()
{
    // A function-local static is initialised once, and other threads wait for it meanwhile.
    static const QString problem = [] {
        QOpenGLContext probe;
        if (probe.create())
            return QString();
        return QStringLiteral("no OpenGL context can be made on this display (Qt platform \"%1\")")
            .arg(QGuiApplication::platformName());
    }();
    return problem;
}

void checkOpenGLAhead()
{
    // The returned text is dropped; the call just fills the static.
    if (QOpenGLContext::supportsThreadedOpenGL())
        openGLProblem();
}

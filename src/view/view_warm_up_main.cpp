// tovalin-view-warm-up MODULE: draws a water molecule once with the 3D view module
// MODULE, in a window like the structure view's, so that the OpenGL driver compiles
// the shaders of the drawing and of the window's composition and keeps them in its
// shader cache on disk (Mesa's is ~/.cache/mesa_shader_cache). A structure window
// opened afterwards, in any process, finds them there: on Mesa's software OpenGL a
// new user's first opening then takes half the time. The program runs this a second
// after start-up (view_warm_up.h), in a process of its own because what a drawing
// loads stays loaded: the module's libraries and the OpenGL contexts, some 17 MB in a
// program that may never show a structure.
// Exit status 0 once drawn, 1 with one line when it could not draw, 2 for a wrong call.

#include "view/molecule_view.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPluginLoader>
#include <QTimer>
#include <QVBoxLayout>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "tovalin-view-warm-up: %s\n", qPrintable(why));
    return 1;
}

// Shows the window until its drawing has reached the screen once; false when the
// drawing failed or took longer than 10 s.
bool showUntilDrawn(QWidget &window, MoleculeView &view)
{
    auto *drawing = qobject_cast<QOpenGLWidget *>(view.widget());
    if (!drawing)
        return false;
    QEventLoop loop;
    QObject::connect(drawing, &QOpenGLWidget::frameSwapped, &loop, [&loop] { loop.exit(0); });
    view.onFailure([&loop](const QString &) { loop.exit(1); });
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
    window.show();
    return loop.exec() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Ends with the program, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Gives way to the window and to jobs, yet not wholly: on a computer busy with a
    // job the warm-up still ends within seconds, not minutes, and its memory goes with
    // it. The driver's drawing threads, made later, take this priority from here.
    setpriority(PRIO_PROCESS, 0, 10);

    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: tovalin-view-warm-up MODULE\n");
        return 2;
    }
    {
        QOpenGLContext probe;
        if (!probe.create())
            return fail(QStringLiteral("no OpenGL context can be made on this display"));
    }
    QPluginLoader loader(arguments[1]);
    auto *factory = qobject_cast<MoleculeViewFactory *>(loader.instance());
    if (!factory)
        return fail(QStringLiteral("%1 is no 3D view module of this version of Tovalin (%2)")
                        .arg(arguments[1], loader.errorString()));

    // The drawing beside a plain widget, as in the structure view: the window's
    // composition blends one over the other.
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("H2O"), &window));
    QString whyNot;
    MoleculeView *view = factory->create(&window, &whyNot);
    if (!view)
        return fail(whyNot);
    layout->addWidget(view->widget(), 1);
    view->showAtoms({8, 1, 1}, {{0, 0, 0.1173}, {0, 0.7572, -0.4692}, {0, -0.7572, -0.4692}});

    bool drawn = false;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Left of and above the screen's corner, and past the window manager: on X
        // nobody ever sees it.
        window.setGeometry(-10000, -10000, 300, 300);
        drawn = showUntilDrawn(window, *view);
    } else {
        // Elsewhere no window can be put out of sight: the drawing alone, offscreen.
        view->widget()->resize(300, 300);
        drawn = !view->image().isNull();
    }
    // Returns rather than exits: the driver writes its cache on a thread of its own,
    // and finishes the writes as the application closes its display.
    return drawn ? 0 : fail(QStringLiteral("the drawing could not be made"));
}

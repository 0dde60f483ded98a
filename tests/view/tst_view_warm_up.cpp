// The warm-up of the 3D view, on an X display with OpenGL (CTest runs this under
// xvfb-run): the helper fills the driver's shader cache with all a structure window
// draws, in a process of its own and without holding up the window; a window opened
// meanwhile draws; the warm-up goes with the main window at once; the helper says in
// one line why it cannot draw.

#include "stall_meter.h"
#include "structure_window_checks.h"
#include "support/drawn_pixels.h"
#include "support/holds_throughout.h"
#include "support/process_table.h"
#include "support/scripted_dialogs.h"
#include "support/temp_working_dir.h"
#include "support/window_fixture.h"
#include "view/view_warm_up.h"

#include <QDirIterator>
#include <QOpenGLWidget>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

// Where the driver of this process and of the helpers keeps its cache: a folder of
// this test's own, set before the application loads the driver.
QString cacheFolder()
{
    return qEnvironmentVariable("XDG_CACHE_HOME");
}

// Every file of the caches, Mesa's and Qt's, with its path.
QSet<QString> cacheFiles()
{
    QSet<QString> files;
    QDirIterator it(cacheFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

bool mesaCacheDisabled()
{
    for (const char *name : {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"}) {
        const QByteArray value = qgetenv(name).toLower();
        if (value == "true" || value == "1" || value == "yes")
            return true;
    }
    return false;
}

// Whether a library whose file name holds this part is loaded in this process.
bool loadedHere(const QByteArray &part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

// The helpers this process runs now.
QList<pid_t> runningWarmUps()
{
    QList<pid_t> found;
    for (pid_t child : childrenOf(getpid())) {
        if (commandNameOf(child).startsWith("tovalin-view-wa") && !hasEnded(child))
            found << child;
    }
    return found;
}

} // namespace

class TestViewWarmUp : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void helperFillsTheShaderCacheOffTheGuiThread();
    void firstWindowAfterTheWarmUpCompilesNothing();
    void windowOpenedWhileTheWarmUpRunsDraws();
    void mainWindowEndsItsWarmUpAtOnce();
    void nothingStartsWithoutTheModule();
    void helperSaysWhyItCannotDraw_data();
    void helperSaysWhyItCannotDraw();

  private:
    TempWorkingDir workingDir;
    ScriptedDialogs dialogs;
};

void TestViewWarmUp::initTestCase()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("TOVALIN_VIEW_MODULE"));
    QVERIFY(QFileInfo(qEnvironmentVariable(viewWarmUpVariable)).isExecutable());
    QVERIFY(cacheFiles().isEmpty());
}

// The helper draws and leaves the driver's cache filled; the window's thread only
// starts it and reaps it, and neither the module nor its libraries come into this
// process.
void TestViewWarmUp::helperFillsTheShaderCacheOffTheGuiThread()
{
    if (mesaCacheDisabled())
        QSKIP("Mesa's shader cache is turned off in this environment");
    bench::StallMeter meter;
    meter.start();
    ViewWarmUp warmUp(nullptr, std::chrono::milliseconds(0));
    QSignalSpy finished(&warmUp, &ViewWarmUp::finished);
    QVERIFY(finished.wait(int(viewWarmUpTimeLimit.count())));
    const bench::StallMeter::Longest longest = meter.stop();
    QCOMPARE(finished.takeFirst().at(0).toBool(), true);
    QVERIFY2(!cacheFiles().isEmpty(), qPrintable(cacheFolder()));
    QVERIFY2(longest.cpu < 16, qPrintable(QString::number(longest.cpu)));
    QVERIFY(!loadedHere("libtovalin_view_module.so"));
    QVERIFY(!loadedHere("libAvogadroRendering"));
    QVERIFY(runningWarmUps().isEmpty());
    QVERIFY(zombieChildren().isEmpty());
}

// What the helper drew is all a structure window draws, its composition included:
// the first window of this process finds every shader in the cache and adds none.
void TestViewWarmUp::firstWindowAfterTheWarmUpCompilesNothing()
{
    if (mesaCacheDisabled() || cacheFiles().isEmpty())
        QSKIP("no shader cache was filled");
    const QSet<QString> before = cacheFiles();
    StructureViewWindows windows;
    StructureViewWindow *window = windows.open(testData("water.xyz"), dialogs);
    QVERIFY(waitUntilShown(window));
    // The window shows with the file, and its first frame reaches the screen after.
    auto *drawing = window->findChild<QOpenGLWidget *>(QStringLiteral("moleculeView"));
    QVERIFY2(drawing, qPrintable(window->view()->statusLine()));
    QSignalSpy swapped(drawing, &QOpenGLWidget::frameSwapped);
    QVERIFY(swapped.wait(10000));
    // The driver writes what it compiled on a thread of its own, within milliseconds.
    QVERIFY_THROUGHOUT(cacheFiles() == before, 1000);
    QVERIFY(drawnPixels(imageOf(window->view())) > 0);
}

// A structure window opened while the helper draws: both draw, neither waits for the
// other.
void TestViewWarmUp::windowOpenedWhileTheWarmUpRunsDraws()
{
    ViewWarmUp warmUp(nullptr, std::chrono::milliseconds(0));
    QSignalSpy finished(&warmUp, &ViewWarmUp::finished);
    QTRY_VERIFY(!runningWarmUps().isEmpty());
    StructureViewWindows windows;
    StructureViewWindow *window = windows.open(testData("view/nonane_opt/xtbopt.xyz"), dialogs);
    QVERIFY(finished.isEmpty());
    QVERIFY(waitUntilShown(window));
    QVERIFY2(window->view()->drawsIn3D(), qPrintable(window->view()->statusLine()));
    QTRY_VERIFY(window->isVisible());
    const QImage drawing = imageOf(window->view());
    QVERIFY(drawnPixels(drawing) > 0);
    QVERIFY(!touchesEdge(drawing));
    QVERIFY(finished.count() == 1 || finished.wait(int(viewWarmUpTimeLimit.count())));
    QCOMPARE(finished.takeFirst().at(0).toBool(), true);
}

// The main window starts the warm-up a second after it is built, with the module it
// would load; when the window goes, as when the program quits, the helper has ended
// and been reaped by the time it is gone.
void TestViewWarmUp::mainWindowEndsItsWarmUpAtOnce()
{
    const QString pidFile = workingDir.path() + QStringLiteral("/stand-in.pid");
    const QString standIn = workingDir.path() + QStringLiteral("/stand-in-warm-up");
    writeFile(standIn, "#!/bin/sh\necho \"$$ $1\" > '" + pidFile.toUtf8() + "'\nexec sleep 60\n");
    QVERIFY(QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray helper = qgetenv(viewWarmUpVariable);
    qputenv(viewWarmUpVariable, standIn.toLocal8Bit());
    auto window = std::make_unique<MainWindowFixture>();
    QTRY_VERIFY_WITH_TIMEOUT(fileBytes(pidFile).endsWith('\n'), 10000);
    qputenv(viewWarmUpVariable, helper);
    const QList<QByteArray> started = fileBytes(pidFile).trimmed().split(' ');
    QCOMPARE(started.size(), 2);
    QCOMPARE(QString::fromLocal8Bit(started[1]), qEnvironmentVariable("TOVALIN_VIEW_MODULE"));
    const pid_t pid = started[0].toInt();
    QVERIFY(!hasEnded(pid));
    window.reset();
    QCOMPARE(::kill(pid, 0), -1);
    QCOMPARE(errno, ESRCH);
}

void TestViewWarmUp::nothingStartsWithoutTheModule()
{
    const QByteArray module = qgetenv("TOVALIN_VIEW_MODULE");
    qputenv("TOVALIN_VIEW_MODULE", "/nonexistent/libtovalin_view_module.so");
    ViewWarmUp warmUp(nullptr, std::chrono::milliseconds(0));
    QSignalSpy finished(&warmUp, &ViewWarmUp::finished);
    QVERIFY_THROUGHOUT(finished.isEmpty() && runningWarmUps().isEmpty(), 500);
    qputenv("TOVALIN_VIEW_MODULE", module);
}

void TestViewWarmUp::helperSaysWhyItCannotDraw_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");
    const QString module = qEnvironmentVariable("TOVALIN_VIEW_MODULE");
    const QString notAModule = testData("water.xyz");
    QTest::newRow("no module named")
        << QStringList() << "xcb" << 2 << "usage: tovalin-view-warm-up MODULE";
    QTest::newRow("two modules named")
        << QStringList{module, module} << "xcb" << 2 << "usage: tovalin-view-warm-up MODULE";
    QTest::newRow("no display with OpenGL")
        << QStringList{module} << "offscreen" << 1
        << "tovalin-view-warm-up: no OpenGL context can be made on this display";
    QTest::newRow("a file that is no module")
        << QStringList{notAModule} << "xcb" << 1
        << "tovalin-view-warm-up: " + notAModule +
               " is no 3D view module of this version of Tovalin (";
}

void TestViewWarmUp::helperSaysWhyItCannotDraw()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // Qt's offscreen platform makes OpenGL contexts on an X display when it has one.
    if (platform == QLatin1String("offscreen"))
        environment.remove(QStringLiteral("DISPLAY"));
    helper.setProcessEnvironment(environment);
    helper.start(qEnvironmentVariable(viewWarmUpVariable), arguments);
    QVERIFY(helper.waitForFinished(int(viewWarmUpTimeLimit.count())));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), exitCode);
    const QStringList lines = QString::fromLocal8Bit(helper.readAllStandardError())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.last().startsWith(line), qPrintable(lines.last()));
}

int main(int argc, char *argv[])
{
    // A cache of this run's own, named before the application loads the OpenGL driver,
    // which looks where its cache is once.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    qunsetenv("MESA_SHADER_CACHE_DIR");
    qunsetenv("MESA_GLSL_CACHE_DIR");
    QApplication application(argc, argv);
    TestViewWarmUp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_view_warm_up.moc"

// Where the 3D view module is looked for, and the one line that says why it is not
// there: missing, not loadable, or some other plugin.

#include <view/molecule_view.h>
#include <view/view_module.h>

#include <QTemporaryDir>
#include <QtTest>

// Exercises the search for the 3D view module in two steps: viewModuleCandidates turns the
// program's folder into an ordered list of paths, and loadViewModule tries such a list and returns
// either a factory or a reason in words. The loading tests pass lists of their own, so an
// installed module does not affect them. They go through each outcome in turn: no file, a file
// that is no library, a foreign plugin, and the built module.
class TestViewModuleLoader : public QObject
{
    Q_OBJECT

  private slots:
    void candidatesBesideTheProgramThenInstalled_data();
    void candidatesBesideTheProgramThenInstalled();
    void missingModuleNamesWhereItWasLookedFor();
    void unloadableFileGivesTheLoadersReason();
    void otherPluginIsRefused();
    void builtModuleGivesAFactory();
};

void TestViewModuleLoader::candidatesBesideTheProgramThenInstalled_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QStringList>("expected");
    // The second path swaps the last folder for libexec/tovalin: /usr/bin gives
    // /usr/libexec/tovalin. Order counts, as the lists are compared item by item.
    QTest::newRow("installed under /usr")
        << "/usr/bin"
        << QStringList{"/usr/bin/libtovalin_view_module.so",
                       "/usr/libexec/tovalin/libtovalin_view_module.so"};
    QTest::newRow("build folder with a blank")
        << "/home/me/my build/src"
        << QStringList{"/home/me/my build/src/libtovalin_view_module.so",
                       "/home/me/my build/libexec/tovalin/libtovalin_view_module.so"};
}

// The module is found where the program's other helpers are.
void TestViewModuleLoader::candidatesBesideTheProgramThenInstalled()
{
    QFETCH(QString, programFolder);
    QFETCH(QStringList, expected);
    QCOMPARE(viewModuleCandidates(programFolder), expected);
}

void TestViewModuleLoader::missingModuleNamesWhereItWasLookedFor()
{
    const ViewModule module = loadViewModule({"/no/such/a.so", "/no/such/b.so"});
    QCOMPARE(module.factory, nullptr);
    QCOMPARE(module.unavailableReason,
             QStringLiteral("the 3D view module is not installed (looked for /no/such/a.so and "
                            "/no/such/b.so)"));
}

void TestViewModuleLoader::unloadableFileGivesTheLoadersReason()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("libtovalin_view_module.so");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a shared library\n");
    // Closing flushes the buffered text to disk before the loader opens the file.
    file.close();
    // The missing first path must not end the search, nor may it be the one reported: the reason
    // has to name the file that exists.
    const ViewModule module = loadViewModule({"/no/such/a.so", path});
    QCOMPARE(module.factory, nullptr);
    QVERIFY2(module.unavailableReason.startsWith("the 3D view module could not be loaded: "),
             qPrintable(module.unavailableReason));
    QVERIFY(module.unavailableReason.contains(path));
    // The loader's own message is built into the reason, which still has to fit on one line.
    QVERIFY(!module.unavailableReason.contains('\n'));
}

void TestViewModuleLoader::otherPluginIsRefused()
{
    // Qt's own GIF reader: a Qt plugin, but not a view module.
    const QString gif =
        QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/imageformats/libqgif.so";
    if (!QFile::exists(gif))
        QSKIP("Qt's GIF plugin is not installed");
    const ViewModule module = loadViewModule({gif});
    QCOMPARE(module.factory, nullptr);
    QCOMPARE(module.unavailableReason, gif + " is not a 3D view module of this version of Tovalin");
}

void TestViewModuleLoader::builtModuleGivesAFactory()
{
    // An unset variable reads as an empty string, so unset and empty both skip the test.
    const QString built = qEnvironmentVariable("TOVALIN_VIEW_MODULE");
    if (built.isEmpty())
        QSKIP("built without the 3D view module");
    const ViewModule module = loadViewModule({"/no/such/a.so", built});
    QVERIFY2(module.factory, qPrintable(module.unavailableReason));
    QCOMPARE(module.unavailableReason, QString());
}

QTEST_APPLESS_MAIN(TestViewModuleLoader)
#include "tst_view_module_loader.moc"

// Where the program finds its helpers: beside itself (a build folder), then in
// ../libexec/tovalin/ (an installed tree, wherever it was moved), over real files.

#include "common/helper_programs.h"
#include "structures/structure_reader.h"

#include <QtTest>

#include <sys/stat.h>

class TestHelperPrograms : public QObject
{
    Q_OBJECT
  private slots:
    void foundBesideThenInstalled_data();
    void foundBesideThenInstalled();
    void readerNamedByTheEnvironmentComesFirst();
};

// Each row sets up a small file tree and names the path expected back, relative to the prefix. The
// bytes of a helper never matter, just its place, its kind and its mode.
void TestHelperPrograms::foundBesideThenInstalled_data()
{
    // Files made below a fresh prefix, "path:mode" each; the program lives in bin/.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("build folder: beside the program") << QStringList{"bin/helper:755"} << "bin"
                                                      << "bin/helper";
    QTest::newRow("installed: in ../libexec/tovalin")
        << QStringList{"libexec/tovalin/helper:755"} << "bin"
        << "libexec/tovalin/helper";
    QTest::newRow("beside wins over installed")
        << QStringList{"bin/helper:755", "libexec/tovalin/helper:755"} << "bin"
        << "bin/helper";
    // Mode 644 has no execute bit, so the file beside the program is passed over and the search
    // goes on to the installed one.
    QTest::newRow("beside but not executable")
        << QStringList{"bin/helper:644", "libexec/tovalin/helper:755"} << "bin"
        << "libexec/tovalin/helper";
    // The slash at the end asks for a folder instead of a file. Folders normally carry execute
    // bits too, so testing for those alone would wrongly pick this one.
    QTest::newRow("a folder of that name beside")
        << QStringList{"bin/helper/:755", "libexec/tovalin/helper:755"} << "bin"
        << "libexec/tovalin/helper";
    // Both files are near misses, one with the wrong name and one in the wrong folder. The answer
    // is still a full path, not an empty one, so an error can say where the helper was expected.
    QTest::newRow("nowhere: named where an installed one would be")
        << QStringList{"bin/other:755", "libexec/other/helper:755"} << "bin"
        << "libexec/tovalin/helper";
    // The expected path has no dots in it, so "bin/./" followed by "../libexec" must come back
    // tidied.
    QTest::newRow("program folder given with a trailing slash and a dot step")
        << QStringList{"libexec/tovalin/helper:755"} << "bin/./"
        << "libexec/tovalin/helper";
    QTest::newRow("prefix of its own: usr/bin and usr/libexec")
        << QStringList{"usr/libexec/tovalin/helper:755"} << "usr/bin"
        << "usr/libexec/tovalin/helper";
}

void TestHelperPrograms::foundBesideThenInstalled()
{
    QFETCH(QStringList, files);
    QFETCH(QString, programFolder);
    QFETCH(QString, expected);
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QDir root(prefix.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")));
    for (const QString &entry : files) {
        const QString path = entry.section(QLatin1Char(':'), 0, 0);
        // Read in base 8, as chmod modes are written: "755" becomes 493, which is rwxr-xr-x. Read
        // as decimal it would set quite different bits.
        const mode_t mode = entry.section(QLatin1Char(':'), 1).toUInt(nullptr, 8);
        if (path.endsWith(QLatin1Char('/'))) {
            QVERIFY(root.mkpath(path));
            continue;
        }
        // Opening a file for writing does not create its folders, so they are made first; mkpath
        // also succeeds when they already exist.
        QVERIFY(root.mkpath(QFileInfo(path).path()));
        QFile file(root.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Set explicitly, because the mode of a newly created file depends on the umask and would
        // not have the execute bits.
        QCOMPARE(::chmod(QFile::encodeName(file.fileName()).constData(), mode), 0);
    }

    QCOMPARE(helperProgram(root.filePath(programFolder), QStringLiteral("helper")),
             root.filePath(expected));
}

void TestHelperPrograms::readerNamedByTheEnvironmentComesFirst()
{
    const QByteArray saved = qgetenv(structureReaderVariable);
    qputenv(structureReaderVariable, "/some/where/reader");
    QCOMPARE(structureReaderProgram(), QStringLiteral("/some/where/reader"));

    // Unset, the reader is looked for among this program's helpers, of which there are
    // none in a test folder: the error names the installed place.
    qunsetenv(structureReaderVariable);
    // cleanPath takes out the ".." step: a program in /t/bin gives
    // /t/libexec/tovalin/tovalin-structure-reader.
    QCOMPARE(structureReaderProgram(),
             QDir::cleanPath(runningProgramFolder() +
                             QStringLiteral("/../libexec/tovalin/tovalin-structure-reader")));
    qputenv(structureReaderVariable, saved);
}

QTEST_APPLESS_MAIN(TestHelperPrograms)
#include "tst_helper_programs.moc"

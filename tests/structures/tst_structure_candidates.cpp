// Which files may go into "Loaded structures" from the command line or a drop: the
// kinds the load dialog offers, full paths from relative ones, the local path of a
// dropped URL, and the refusals met on real files.

#include "structures/structure_candidates.h"
#include "support/permission_bits.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The tests on names, arguments and URLs work on values alone and need nothing on disk. The two on
// refusals make real entries in a temporary folder, which is removed when its QTemporaryDir goes
// out of scope.
class TestStructureCandidates : public QObject
{
    Q_OBJECT
  private slots:
    void kindsOfTheLoadDialog_data();
    void kindsOfTheLoadDialog();
    void fullPathOfAnArgument_data();
    void fullPathOfAnArgument();
    void localPathOfADroppedUrl_data();
    void localPathOfADroppedUrl();
    void refusals_data();
    void refusals();
    void fileWithoutReadPermission();
};

void TestStructureCandidates::kindsOfTheLoadDialog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("offered");
    // The dialog's filters "*.xyz" and "coord" match regardless of letter case.
    QTest::newRow("xyz") << "water.xyz" << true;
    QTest::newRow("XYZ in capitals") << "WATER.XYZ" << true;
    QTest::newRow("mixed case") << "w.Xyz" << true;
    QTest::newRow("coord") << "coord" << true;
    QTest::newRow("COORD in capitals") << "COORD" << true;
    // The * of "*.xyz" also matches no characters at all, so a name that is nothing but the
    // extension is accepted.
    QTest::newRow("hidden xyz file") << ".xyz" << true;
    QTest::newRow("pdb") << "water.pdb" << false;
    // The extension counts only at the very end of the name.
    QTest::newRow("xyz inside the name") << "water.xyz.bak" << false;
    QTest::newRow("coord with an extension") << "coord.xyz.txt" << false;
    // "coord" has to be the whole name. Neither a suffix nor an ending such as "mycoord" is
    // enough.
    QTest::newRow("coord as an extension") << "water.coord" << false;
    QTest::newRow("name ending in coord") << "mycoord" << false;
    QTest::newRow("xtb's optimized coord") << "xtbopt.coord" << false;
    QTest::newRow("no extension") << "water" << false;
}

void TestStructureCandidates::kindsOfTheLoadDialog()
{
    QFETCH(QString, name);
    QFETCH(bool, offered);
    QCOMPARE(isStructureFileName(name), offered);
}

// The working folder is handed in instead of being taken from the process, so the results do not
// depend on where the test is started.
void TestStructureCandidates::fullPathOfAnArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("workingFolder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("relative name") << "a.xyz"
                                   << "/home/u/mols"
                                   << "/home/u/mols/a.xyz";
    QTest::newRow("relative folder") << "dir/coord"
                                     << "/home/u"
                                     << "/home/u/dir/coord";
    QTest::newRow("absolute stays") << "/data/b.xyz"
                                    << "/home/u"
                                    << "/data/b.xyz";
    // Joined, this is "/home/u/./x/../a.xyz"; the "." goes, and "x/.." cancels out. That is done
    // on the text, as no folder x exists here.
    QTest::newRow("dot steps taken out") << "./x/../a.xyz"
                                         << "/home/u"
                                         << "/home/u/a.xyz";
    QTest::newRow("up from the working folder") << "../b.xyz"
                                                << "/home/u/mols"
                                                << "/home/u/b.xyz";
    QTest::newRow("doubled slashes") << "x//a.xyz"
                                     << "/home/u"
                                     << "/home/u/x/a.xyz";
    // The root already ends in a slash, so a plain join with "/" would give "//a.xyz".
    QTest::newRow("working folder is the root") << "a.xyz"
                                                << "/"
                                                << "/a.xyz";
    QTest::newRow("blanks and non-ASCII") << "my mols/CH₂Cl₂ run.xyz"
                                          << "/home/ü"
                                          << "/home/ü/my mols/CH₂Cl₂ run.xyz";
    // At this point a leading dash is part of the file name and has no meaning as an option.
    QTest::newRow("a name beginning with a dash") << "-b.xyz"
                                                  << "/m"
                                                  << "/m/-b.xyz";
}

void TestStructureCandidates::fullPathOfAnArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, workingFolder);
    QFETCH(QString, expected);
    QCOMPARE(absoluteStructurePath(argument, workingFolder), expected);
}

void TestStructureCandidates::localPathOfADroppedUrl_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("expected"); // empty: no local file
    QTest::newRow("file URL") << QUrl("file:///home/u/a.xyz") << "/home/u/a.xyz";
    // %20 is the blank, and the three bytes %E2%82%82 are the UTF-8 form of the subscript two.
    QTest::newRow("percent-encoded blank and non-ASCII")
        << QUrl("file:///home/u/my%20mols/CH%E2%82%82Cl%E2%82%82.xyz")
        << "/home/u/my mols/CH₂Cl₂.xyz";
    // fromLocalFile() keeps # and ? as part of the path. Parsed from URL text, the # would start
    // the fragment and cut the name short.
    QTest::newRow("made from a local path")
        << QUrl::fromLocalFile("/tmp/a b#c?.xyz") << "/tmp/a b#c?.xyz";
    QTest::newRow("host localhost") << QUrl("file://localhost/home/u/a.xyz") << "/home/u/a.xyz";
    // QUrl::toLocalFile() alone would turn this into "//server/share/a.xyz", so the host has to be
    // looked at too; localhost in the row above still counts as local.
    QTest::newRow("another host") << QUrl("file://server/share/a.xyz") << "";
    QTest::newRow("web address") << QUrl("https://example.org/a.xyz") << "";
    QTest::newRow("network share of a file manager") << QUrl("smb://server/share/a.xyz") << "";
    QTest::newRow("trash of a file manager") << QUrl("trash:///a.xyz") << "";
    // The path of this URL is just "a.xyz", and a URL brings no working folder to complete it
    // with.
    QTest::newRow("relative file URL") << QUrl("file:a.xyz") << "";
}

void TestStructureCandidates::localPathOfADroppedUrl()
{
    QFETCH(QUrl, url);
    QFETCH(QString, expected);
    const std::optional<QString> path = localFilePath(url);
    // A missing path becomes a null QString, which compares equal to the empty text in the rows.
    QCOMPARE(path.value_or(QString()), expected);
}

void TestStructureCandidates::refusals_data()
{
    // What is made in a fresh folder, then the path looked at (relative to it) and the
    // refusal expected; empty when the file may be listed.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("refusal");
    const QString otherKind =
        QStringLiteral("only XYZ files (*.xyz) and files named coord are structures");
    QTest::newRow("XYZ file") << "file a.xyz"
                              << "a.xyz"
                              << "";
    QTest::newRow("coord file in capitals") << "file COORD"
                                            << "COORD"
                                            << "";
    // Links are followed to find out what the entry is, but the kind is judged by the name of the
    // link itself. The last row shows the other side: "water" is refused although it leads to
    // real.xyz.
    QTest::newRow("link to an XYZ file") << "file real.xyz; link a.xyz real.xyz"
                                         << "a.xyz"
                                         << "";
    // An empty setup yields no steps, so the folder stays empty. The expected texts here and for
    // "Not a directory" are the system's English messages for ENOENT and ENOTDIR.
    QTest::newRow("missing") << ""
                             << "gone.xyz"
                             << "No such file or directory";
    QTest::newRow("link to nothing") << "link a.xyz gone.xyz"
                                     << "a.xyz"
                                     << "No such file or directory";
    // The path goes through a.xyz as if it were a folder, which the system reports differently
    // from a missing file.
    QTest::newRow("file in the place of a folder") << "file a.xyz"
                                                   << "a.xyz/b.xyz"
                                                   << "Not a directory";
    // The name "mols" is no structure name either, yet the folder message is expected, so that
    // check has to come before the one on the kind.
    QTest::newRow("folder") << "folder mols"
                            << "mols"
                            << "it is a folder";
    QTest::newRow("folder named like an XYZ file") << "folder b.xyz"
                                                   << "b.xyz"
                                                   << "it is a folder";
    // Opening a pipe for reading waits until a writer appears, so the file type has to be known
    // before any attempt to open it.
    QTest::newRow("named pipe named like an XYZ file") << "fifo p.xyz"
                                                       << "p.xyz"
                                                       << "it is not a regular file";
    QTest::newRow("file of another kind") << "file water.pdb"
                                          << "water.pdb" << otherKind;
    QTest::newRow("link of another name to an XYZ file") << "file real.xyz; link water real.xyz"
                                                         << "water" << otherKind;
}

void TestStructureCandidates::refusals()
{
    QFETCH(QString, setup);
    QFETCH(QString, path);
    QFETCH(QString, refusal);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    // Steps run in the order written, so a file can be made before the link to it. simplified()
    // drops the blank left after each ";": " link a.xyz real.xyz" becomes "link", "a.xyz",
    // "real.xyz". Names in a setup therefore cannot contain blanks.
    for (const QString &step : setup.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = step.simplified().split(QLatin1Char(' '));
        // This is the entry to be made, for a link the link itself. What a link points to is
        // words[2], stored as written and so resolved from the link's own folder. The system calls
        // take bytes, hence encodeName().
        const QByteArray target = QFile::encodeName(dir.filePath(words[1]));
        // The temporary QFile closes at the end of the statement and leaves an empty file, so the
        // accepted rows also show that a file without content is not refused.
        if (words[0] == QLatin1String("file"))
            QVERIFY(QFile(dir.filePath(words[1])).open(QIODevice::WriteOnly));
        else if (words[0] == QLatin1String("folder"))
            QVERIFY(dir.mkdir(words[1]));
        else if (words[0] == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(target.constData(), 0644), 0);
        else if (words[0] == QLatin1String("link"))
            QCOMPARE(::symlink(QFile::encodeName(words[2]).constData(), target.constData()), 0);
    }

    const std::optional<QString> found = structureFileRefusal(dir.filePath(path));
    QCOMPARE(found.value_or(QString()), refusal);
}

void TestStructureCandidates::fileWithoutReadPermission()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("a.xyz"));
    QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    // Mode 0200 leaves the owner write access only: the file can still be found and is a regular
    // one, but opening it for reading fails.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0200), 0);

    // Root may read a file whatever its permission bits say, and the refusal would then not show.
    // The object has to stay in scope during the check; being declared after folder, it is
    // destroyed before the folder is removed.
    const PermissionBitsApply asAnOrdinaryUser;
    QVERIFY(asAnOrdinaryUser.isValid());
    QCOMPARE(structureFileRefusal(path).value_or(QString()), QStringLiteral("Permission denied"));
}

QTEST_APPLESS_MAIN(TestStructureCandidates)
#include "tst_structure_candidates.moc"

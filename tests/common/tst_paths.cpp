/*
 * Checks, on text alone, how a path is cut into folder and name and how the two are joined again.
 * No file or folder is created, so the paths in the tables need not exist. Each table feeds the
 * test function of the same name, which runs once per row; the splitting test checks both halves
 * of the same path.
 */
#include "common/paths.h"

#include <QtTest>

class TestPaths : public QObject
{
    Q_OBJECT
  private slots:
    void splitsPath_data();
    void splitsPath();
    void joins_data();
    void joins();
};

void TestPaths::splitsPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    QTest::newRow("absolute file") << "/home/user/mols/benzene.xyz"
                                   << "/home/user/mols"
                                   << "benzene.xyz";
    // Trimming the slash here would leave an empty folder, which the next row uses for a bare
    // name; the root has to stay distinct from that.
    QTest::newRow("file under the root keeps the root") << "/water.xyz"
                                                        << "/"
                                                        << "water.xyz";
    QTest::newRow("bare name has no folder") << "water.xyz"
                                             << ""
                                             << "water.xyz";
    QTest::newRow("empty text") << ""
                                << ""
                                << "";
    // Cutting at the last slash leaves "/home/user/", and the slash still at its end has to go as
    // well.
    QTest::newRow("doubled slash before the name is trimmed") << "/home/user//a.xyz"
                                                              << "/home/user"
                                                              << "a.xyz";
    // Trimming touches just the end of the folder; the doubled slash further in is no concern of
    // it.
    QTest::newRow("doubled slash inside the folder stays") << "/home//user/a.xyz"
                                                           << "/home//user"
                                                           << "a.xyz";
    // The folder consists of slashes alone, so nothing is trimmed, not even down to a single "/".
    QTest::newRow("two slashes at the root stay") << "//a.xyz"
                                                  << "//"
                                                  << "a.xyz";
    // The name is what follows the last slash, here nothing. The last folder step, "user", is not
    // taken for the name.
    QTest::newRow("trailing slash gives an empty name") << "/home/user/"
                                                        << "/home/user"
                                                        << "";
    QTest::newRow("root alone") << "/"
                                << "/"
                                << "";
    QTest::newRow("relative folder") << "mols/a.xyz"
                                     << "mols"
                                     << "a.xyz";
    QTest::newRow("blank and non-ASCII kept") << "/data/my mols/CH₂Cl₂ run.xyz"
                                              << "/data/my mols"
                                              << "CH₂Cl₂ run.xyz";
    QTest::newRow("coord file") << "/home/user/tm/coord"
                                << "/home/user/tm"
                                << "coord";
}

void TestPaths::splitsPath()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(paths::folderPart(path), folder);
    QCOMPARE(paths::fileName(path), name);
}

void TestPaths::joins_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");

    QTest::newRow("folder and name") << "/home/user/mols"
                                     << "job_1"
                                     << "/home/user/mols/job_1";
    // A slash is put in only if the folder does not end with one already, which also covers the
    // next row.
    QTest::newRow("root folder adds no second slash") << "/"
                                                      << "job_1"
                                                      << "/job_1";
    QTest::newRow("folder ending with a slash") << "/home/user/"
                                                << "job_1"
                                                << "/home/user/job_1";
    // With a slash put in, the result would be "/job_1", a path under the root instead of a
    // relative one.
    QTest::newRow("empty folder gives the name alone") << ""
                                                       << "job_1"
                                                       << "job_1";
    // A name that starts with a slash is already complete, so the folder is dropped, not put
    // before it.
    QTest::newRow("absolute name replaces the folder") << "/home/user"
                                                       << "/tmp/job"
                                                       << "/tmp/job";
    // This mirrors the splitting table, where "/home/user/" gives back "/home/user" and an empty
    // name.
    QTest::newRow("empty name keeps a trailing slash") << "/home/user"
                                                       << ""
                                                       << "/home/user/";
    QTest::newRow("name with a slash nests") << "/home/user"
                                             << "a/b"
                                             << "/home/user/a/b";
}

void TestPaths::joins()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(paths::join(folder, name), joined);
}

QTEST_APPLESS_MAIN(TestPaths)
#include "tst_paths.moc"

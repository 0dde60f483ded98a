// Where the history lives: jobs.sqlite in the data folder on a local file system, a
// file of this computer's own on a network one, whose host name cannot make the name a
// path, and starts with the jobs of the shared one; which file systems count as network
// ones.

#include "history/history_place.h"

#include <QTemporaryDir>
#include <QtTest>

// Decides the rules of the history's place without needing a network mount: historyPlaceIn takes
// the file system and the host name as texts, and networkFileSystemNamed takes the file system's
// number, so tables can cover every case. Only aLocalFolderIsLocal asks about a real folder,
// through networkFileSystemOf.
class TestHistoryPlace : public QObject
{
    Q_OBJECT
  private slots:
    void places_data();
    void places();
    void networkFileSystems_data();
    void networkFileSystems();
    void aLocalFolderIsLocal();
    void noteSaysWhatTheOwnHistoryStartsWith();
};

void TestHistoryPlace::places_data()
{
    // An empty file system stands for a local one; the host name then plays no part in the path.
    QTest::addColumn<QString>("fileSystem");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::newRow("local") << ""
                           << "node1"
                           << "/home/u/.local/share/Tovalin/jobs.sqlite";
    QTest::newRow("nfs") << "nfs"
                         << "node1"
                         << "/home/u/.local/share/Tovalin/jobs-node1.sqlite";
    // Dots are kept, so the whole domain name goes into the file's name and two computers called
    // node1 in different domains get separate files.
    QTest::newRow("a domain name")
        << "nfs"
        << "node1.lab.example.org"
        << "/home/u/.local/share/Tovalin/jobs-node1.lab.example.org.sqlite";
    // The slash and the blank each become an underscore. The two dots may stay, since without a
    // slash beside them they are no step to a parent folder.
    QTest::newRow("a slash and a blank") << "cifs"
                                         << "a/../b c"
                                         << "/home/u/.local/share/Tovalin/jobs-a_.._b_c.sqlite";
    // A fixed word takes the place of an empty name, which would otherwise give "jobs-.sqlite".
    QTest::newRow("no host name") << "nfs"
                                  << ""
                                  << "/home/u/.local/share/Tovalin/jobs-host.sqlite";
    // A name that begins with a dot gets "host" put before it: "host" + ".." + ".sqlite" makes the
    // three dots in a row.
    QTest::newRow("a leading dot") << "nfs"
                                   << ".."
                                   << "/home/u/.local/share/Tovalin/jobs-host...sqlite";
}

void TestHistoryPlace::places()
{
    QFETCH(QString, fileSystem);
    QFETCH(QString, host);
    QFETCH(QString, path);
    const HistoryPlace place =
        historyPlaceIn(QStringLiteral("/home/u/.local/share/Tovalin"), fileSystem, host);
    QCOMPARE(place.path, path);
    QCOMPARE(place.networkFileSystem, fileSystem);
    // On a network file system the shared history of before is where its own starts.
    QCOMPARE(place.startFrom, fileSystem.isEmpty()
                                  ? QString()
                                  : QStringLiteral("/home/u/.local/share/Tovalin/jobs.sqlite"));
}

void TestHistoryPlace::networkFileSystems_data()
{
    // Unsigned and 64 bits wide, because values such as 0xff534d42 do not fit a signed 32-bit int.
    QTest::addColumn<qulonglong>("magic");
    QTest::addColumn<QString>("name");
    QTest::newRow("nfs") << qulonglong(0x6969) << "nfs";
    QTest::newRow("cifs") << qulonglong(0xff534d42) << "cifs";
    QTest::newRow("smb2") << qulonglong(0xfe534d42) << "smb2";
    QTest::newRow("lustre") << qulonglong(0x0bd00bd0) << "lustre";
    QTest::newRow("sshfs and other fuse") << qulonglong(0x65735546) << "fuse";
    QTest::newRow("ext4") << qulonglong(0xef53) << "";
    QTest::newRow("tmpfs") << qulonglong(0x01021994) << "";
    QTest::newRow("btrfs") << qulonglong(0x9123683e) << "";
    QTest::newRow("xfs") << qulonglong(0x58465342) << "";
}

void TestHistoryPlace::networkFileSystems()
{
    QFETCH(qulonglong, magic);
    QFETCH(QString, name);
    // A file system that is not a network one gives nullopt, which the table writes as an empty
    // name.
    QCOMPARE(networkFileSystemNamed(magic).value_or(QString()), name);
}

void TestHistoryPlace::aLocalFolderIsLocal()
{
    QTemporaryDir folder;
    // This holds only where the temporary folder is on a local file system; on a network mount the
    // test would fail.
    QCOMPARE(networkFileSystemOf(folder.path()), std::nullopt);
    // A folder that does not exist is taken as local too.
    QCOMPARE(networkFileSystemOf(folder.filePath(QStringLiteral("missing"))), std::nullopt);
}

void TestHistoryPlace::noteSaysWhatTheOwnHistoryStartsWith()
{
    const HistoryPlace place = historyPlaceIn(QStringLiteral("/home/u/.local/share/Tovalin"),
                                              QStringLiteral("nfs"), QStringLiteral("node1"));
    const QString note = QStringLiteral(
        "The job history is on a network file system (nfs), whose file programs on different "
        "computers must not share: this computer keeps its own, "
        "/home/u/.local/share/Tovalin/jobs-node1.sqlite");
    // The flag tells whether jobs were copied from the shared history; without it the note must
    // not mention them.
    QCOMPARE(ownHistoryNote(place, false), note);
    QCOMPARE(ownHistoryNote(place, true),
             note + QStringLiteral(", which starts with the jobs of "
                                   "/home/u/.local/share/Tovalin/jobs.sqlite (left as it is)"));
}

QTEST_APPLESS_MAIN(TestHistoryPlace)
#include "tst_history_place.moc"

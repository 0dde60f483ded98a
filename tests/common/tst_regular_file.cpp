// Opening files someone else put in place: what is not a regular file is refused in
// one line at once (a named pipe without a writer, a device, a folder, a link to
// either), and reads are bounded: a 3 GB sparse file is read where asked, never
// whole, and is too large to be read whole.

#include "common/regular_file.h"
#include "support/large_files.h"
#include "support/pipe_in_place.h"

#include <QTemporaryDir>
#include <QtTest>

// Writes small and sparse files into a temporary folder and checks both what comes back from
// reading them and the exact text of each refusal. Two of the tests are table-driven: a row with
// an empty reason must succeed and have its bytes compared, any other row must fail with just that
// text. The rows of the first table name a kind of path, which the test turns into a real file,
// pipe, device, folder or link. Each run makes its own folder, so rows share nothing.
class TestRegularFile : public QObject
{
    Q_OBJECT
  private slots:
    void opensOnlyRegularFiles_data();
    void opensOnlyRegularFiles();
    void readsWhereAskedInASparseFile();
    void wholeReadsAreBounded_data();
    void wholeReadsAreBounded();
};

void TestRegularFile::opensOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: opened, and reads "water\n"
    QTest::newRow("regular file") << "file"
                                  << "";
    QTest::newRow("link to a regular file") << "link to file"
                                            << "";
    // Opening a pipe for reading normally blocks until a writer appears, so a lost check would
    // show as a hang here, not as a wrong message.
    QTest::newRow("named pipe without a writer") << "fifo"
                                                 << "not a regular file";
    QTest::newRow("link to a named pipe") << "link to fifo"
                                          << "not a regular file";
    // The device is /dev/null, which a plain open accepts and reads as empty; only a check of the
    // file type tells it apart.
    QTest::newRow("device") << "device"
                            << "not a regular file";
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    QTest::newRow("nothing there") << "missing"
                                   << "No such file or directory";
    QTest::newRow("link to nothing") << "dangling link"
                                     << "No such file or directory";
}

void TestRegularFile::opensOnlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString file = dir.filePath("water.xyz"), fifo = dir.filePath("pipe");
    QFile write(file);
    QVERIFY(write.open(QIODevice::WriteOnly) && write.write("water\n") == 6);
    // QFile buffers writes; without the close the six bytes might not be on disk when the file is
    // opened again below.
    write.close();
    const PipeInPlace pipe(fifo);
    QVERIFY(pipe.isValid());
    const QString link = dir.filePath("link");
    QString path = dir.filePath("missing");
    // "missing" matches no branch and keeps the path set above, which nothing creates.
    if (kind == "file")
        path = file;
    else if (kind == "fifo")
        path = fifo;
    else if (kind == "device")
        path = "/dev/null";
    else if (kind == "folder")
        path = dir.path();
    else if (kind.startsWith("link") || kind == "dangling link")
        QVERIFY(QFile::link(kind == "link to file"   ? file
                            : kind == "link to fifo" ? fifo
                                                     : dir.filePath("gone"),
                            path = link));

    // The variant owns the opened file, and the reference taken from it below is valid only as
    // long as it lives.
    Result<RegularFile> opened = RegularFile::open(path);
    if (!reason.isEmpty()) {
        QCOMPARE(errorOf(opened) ? *errorOf(opened) : QString(), reason);
        return;
    }
    // Comes before std::get, which would throw on an error; comparing texts also prints the reason
    // when the open fails.
    QCOMPARE(errorOf(opened) ? *errorOf(opened) : QString(), QString());
    const RegularFile &regular = std::get<RegularFile>(opened);
    QCOMPARE(regular.size(), 6);
    QCOMPARE(std::get<QByteArray>(regular.read(0, 100)), QByteArray("water\n"));
    QCOMPARE(std::get<QByteArray>(regular.read(2, 3)), QByteArray("ter"));
    // Reading from offset 6 of 6 bytes is an empty result, not an error.
    QCOMPARE(std::get<QByteArray>(regular.read(6, 3)), QByteArray());
    QCOMPARE(std::get<QByteArray>(readRegularFile(path, 6)), QByteArray("water\n"));
}

// Past 2 GiB and 4 GiB, where 32-bit sizes end; the pieces stop when asked to.
void TestRegularFile::readsWhereAskedInASparseFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("xtb.trj");
    // The cast comes before the shift because 3 << 30 does not fit in a 32-bit int.
    const qint64 size = qint64(3) << 30;
    const qint64 at = (qint64(5) << 29) - 2; // across 2.5 GiB
    QVERIFY(makeSparseFile(path, size, at, "far away"));
    Result<RegularFile> opened = RegularFile::open(path);
    QVERIFY(!errorOf(opened));
    const RegularFile &file = std::get<RegularFile>(opened);
    QCOMPARE(file.size(), size);
    QCOMPARE(std::get<QByteArray>(file.read(at, 8)), QByteArray("far away"));
    // Only four bytes remain of the 100 asked for, and they lie in the hole, which reads as zeros.
    QCOMPARE(std::get<QByteArray>(file.read(size - 4, 100)), QByteArray(4, '\0'));

    qint64 handed = 0;
    int pieces = 0;
    // The callback returns true for pieces 1 and 2 and false for 3, far from the end of the file.
    // Stopping this way still returns nullopt, so it does not count as an error.
    QCOMPARE(file.readPieces(at - 3 * RegularFile::pieceBytes,
                             [&](const char *, qsizetype bytes) {
                                 handed += bytes;
                                 return ++pieces < 3;
                             }),
             std::nullopt);
    QCOMPARE(pieces, 3);
    QCOMPARE(handed, 3 * RegularFile::pieceBytes);
    QByteArray end;
    // This callback never stops the reading, so it has to end by itself at the end of the file.
    QCOMPARE(file.readPieces(size - 10,
                             [&](const char *bytes, qsizetype count) {
                                 end.append(bytes, int(count));
                                 return true;
                             }),
             std::nullopt);
    QCOMPARE(end, QByteArray(10, '\0'));
}

void TestRegularFile::wholeReadsAreBounded_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<QString>("reason"); // empty: read whole
    QTest::newRow("at the limit") << qint64(4096) << qint64(4096) << "";
    // Sizes are shown in steps of 1024 with one decimal: 5000 / 1024 is 4.88, shown as 4.9 kB.
    QTest::newRow("over") << qint64(5000) << qint64(4096)
                          << "too large to read: 4.9 kB, more than 4.0 kB";
    QTest::newRow("3 GB sparse") << (qint64(3) << 30) << (qint64(256) << 20)
                                 << "too large to read: 3.0 GB, more than 256.0 MB";
}

void TestRegularFile::wholeReadsAreBounded()
{
    QFETCH(qint64, size);
    QFETCH(qint64, largest);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("g98.out");
    // The three letters end exactly at the file size, so finding them last shows that the read
    // reached the final byte.
    QVERIFY(makeSparseFile(path, size, size - 3, "end"));
    const Result<QByteArray> read = readRegularFile(path, largest);
    QCOMPARE(errorOf(read) ? *errorOf(read) : QString(), reason);
    if (reason.isEmpty()) {
        QCOMPARE(std::get<QByteArray>(read).size(), size);
        QVERIFY(std::get<QByteArray>(read).endsWith("end"));
    }
}

QTEST_APPLESS_MAIN(TestRegularFile)
#include "tst_regular_file.moc"

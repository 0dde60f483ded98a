// A file written whole in place of what is at its name: a regular file, a read-only
// one, a symbolic link (replaced, its target never written), nothing; the permission
// bits the new file gets; and a write that fails leaving the old file and no
// temporary file behind.

#include "common/text_file.h"
#include "support/file_access.h"
#include "support/permission_bits.h"
#include "support/planted_link.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// Checks whole-file writes through replaceFile() from two sides, those that must succeed and those
// that must fail. Each test pairs a table of rows with a body: the body makes a fresh temporary
// folder, puts what the row asks for at the name, calls replaceFile() once and looks at what is
// there afterwards. Success is judged by the bytes, the kind of entry, the permission bits and the
// folder's listing, failure by the error text and a listing that has not changed. The metatype
// declared here lets a FileSync travel from a row to the body in a QVariant.
Q_DECLARE_METATYPE(FileSync)

namespace {

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The permission bits of the entry itself, a link not followed; 0 when nothing is
// there.
mode_t ownModeBits(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // st_mode also carries the type of the entry; the mask drops it and keeps the permission bits
    // with setuid, setgid and sticky, so 0100644 comes back as 0644.
    return info.st_mode & 07777;
}

// Sets the umask for the life of the object.
class Umask
{
  public:
    // umask() hands back the old mask while setting the new one. The mask belongs to the whole
    // process, so nested objects must end in the reverse order of their making.
    explicit Umask(mode_t mask) : previous(::umask(mask)) {}
    ~Umask() { ::umask(previous); }
    // A copy would put the old mask back a second time, perhaps while another one is meant to
    // hold.
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

  private:
    mode_t previous;
};

const QByteArray input = "$md\n    temp=298.15\n    time=10\n$end";

} // namespace

class TestReplacementFile : public QObject
{
    Q_OBJECT
  private slots:
    void replacesWhatIsThere_data();
    void replacesWhatIsThere();
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
};

void TestReplacementFile::replacesWhatIsThere_data()
{
    QTest::addColumn<QString>("there"); // "nothing", "file", "link", "dangling link"
    QTest::addColumn<mode_t>("oldMode");
    QTest::addColumn<mode_t>("umask");
    QTest::addColumn<FileSync>("sync");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<mode_t>("mode");

    // With no old file to take bits from, 0666 less the umask is expected: 027 leaves 0640, and
    // 022 in the next row leaves 0644.
    QTest::newRow("nothing there: the bits of a new file")
        << "nothing" << mode_t(0) << mode_t(027) << FileSync::BeforeRename << input << mode_t(0640);
    QTest::newRow("nothing there, no sync")
        << "nothing" << mode_t(0) << mode_t(022) << FileSync::None << input << mode_t(0644);
    QTest::newRow("a file hands its bits on")
        << "file" << mode_t(0751) << mode_t(022) << FileSync::BeforeRename << input << mode_t(0751);
    // Mode 0444 bars opening the file for writing, but putting another file at its name takes
    // write permission on the folder, not on the file.
    QTest::newRow("a read-only file is replaced all the same")
        << "file" << mode_t(0444) << mode_t(022) << FileSync::None << input << mode_t(0444);
    QTest::newRow("a longer file is cut to the new bytes")
        << "file" << mode_t(0644) << mode_t(022) << FileSync::None << QByteArray("$end")
        << mode_t(0644);
    QTest::newRow("empty bytes") << "file" << mode_t(0600) << mode_t(022) << FileSync::BeforeRename
                                 << QByteArray() << mode_t(0600);
    // The target's 0755 differs from the 0644 of a new file under this umask, so bits read through
    // the link would show up in the comparison.
    QTest::newRow("a link: a new file in its place, not the target's bits")
        << "link" << mode_t(0755) << mode_t(022) << FileSync::BeforeRename << input << mode_t(0644);
    QTest::newRow("a link, no sync")
        << "link" << mode_t(0600) << mode_t(002) << FileSync::None << input << mode_t(0664);
    QTest::newRow("a link that leads nowhere")
        << "dangling link" << mode_t(0) << mode_t(022) << FileSync::None << input << mode_t(0644);
}

void TestReplacementFile::replacesWhatIsThere()
{
    QFETCH(QString, there);
    QFETCH(mode_t, oldMode);
    QFETCH(mode_t, umask);
    QFETCH(FileSync, sync);
    QFETCH(QByteArray, bytes);
    QFETCH(mode_t, mode);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(QStringLiteral("job_1"));
    const QString path = folder + QStringLiteral("/input.inp");
    const QString target = root.filePath(QStringLiteral(".bashrc"));
    QVERIFY(QDir().mkpath(folder));
    if (there == QLatin1String("file")) {
        QVERIFY(writeFile(path, "an earlier job's input, longer than the new one\n"));
        QVERIFY(setMode(path, oldMode));
    } else if (there == QLatin1String("link")) {
        QVERIFY(plantLink(path, target));
        // chmod() follows links, so the mode is set on the target by its own name; the end of the
        // test expects to find it there unchanged.
        QVERIFY(setMode(target, oldMode));
    } else if (there == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(target, path));
    }

    std::optional<QString> error;
    {
        Umask mask(umask);
        error = replaceFile(path, bytes, sync);
    }
    QCOMPARE(error.value_or(QString()), QString());
    QCOMPARE(entryKind(path), QStringLiteral("file"));
    QCOMPARE(readFile(path), bytes);
    QCOMPARE(ownModeBits(path), mode);
    // Nothing else is left in the folder, no temporary file either.
    QCOMPARE(treeOf(folder), QStringList{"input.inp"});
    if (there == QLatin1String("link")) {
        QCOMPARE(readFile(target), linkTargetBytes);
        QCOMPARE(modeBits(target), oldMode);
    } else if (there == QLatin1String("dangling link")) {
        QCOMPARE(entryKind(target), QStringLiteral("nothing"));
    }
}

void TestReplacementFile::failedWriteLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("name");  // in the job folder
    QTest::addColumn<QString>("there"); // "folder", "file in a read-only folder", "nothing"
    QTest::addColumn<int>("error");

    QTest::newRow("a folder at the name") << "input.inp"
                                          << "folder" << EISDIR;
    QTest::newRow("a file in a folder that cannot be written")
        << "input.inp"
        << "file in a read-only folder" << EACCES;
    QTest::newRow("a folder that is not there") << "missing/input.inp"
                                                << "nothing" << ENOENT;
}

void TestReplacementFile::failedWriteLeavesTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(QString, there);
    QFETCH(int, error);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(QStringLiteral("job_1"));
    const QString path = folder + QLatin1Char('/') + name;
    const QByteArray old = "$chrg\n    0\n$end";
    QVERIFY(QDir().mkpath(folder));
    QStringList tree;
    if (there == QLatin1String("folder")) {
        // The folder at the name gets a folder inside it, so the listing afterwards also shows
        // that its contents survived.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/results")));
        tree << name << name + QStringLiteral("/results");
    } else if (there == QLatin1String("file in a read-only folder")) {
        QVERIFY(writeFile(path, old));
        // Set after the old file is written, as 0555 lets no new entry be made in the folder.
        QVERIFY(setMode(folder, 0555));
        tree << name;
    }

    std::optional<QString> failed;
    {
        // Root is not held back by mode 0555, so a test run as root would see the write succeed
        // unless the bits are made to apply.
        const PermissionBitsApply asAnOrdinaryUser;
        QVERIFY(asAnOrdinaryUser.isValid());
        failed = replaceFile(path, input, FileSync::BeforeRename);
    }
    // Writable again before the comparisons: a failing one leaves the function at once, and
    // QTemporaryDir must still be able to delete the folder's contents.
    QVERIFY(setMode(folder, 0755));
    // A write that wrongly succeeds holds no error and becomes an empty string here, which does
    // not match the system's text for the expected error.
    QCOMPARE(failed.value_or(QString()), QString::fromLocal8Bit(std::strerror(error)));
    QCOMPARE(treeOf(folder), tree);
    if (there == QLatin1String("file in a read-only folder"))
        QCOMPARE(readFile(path), old);
}

QTEST_APPLESS_MAIN(TestReplacementFile)
#include "tst_replacement_file.moc"

/*
 * Checks copyFileWithMode against real files: on success the destination holds the source's bytes
 * and permission bits, and on failure the returned text names the cause. Each test builds its
 * files in a fresh case folder, makes the copy, then looks at the disk with plain system calls
 * instead of relying on the return value alone. Most tests run in pairs, where a _data function
 * supplies the rows and its namesake runs once per row. One test forks, because the case it needs
 * does not arise for root.
 */
#include "jobs/file_copy.h"
#include "support/file_access.h"
#include "support/planted_link.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The bytes come back by value, so a pointer taken with constData() is good only within the same
// full expression. Code that needs the path for longer keeps the QByteArray itself, as the forked
// test does.
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Makes a file with exactly these bits, whatever the umask. The mode is set last, so a read-only
// file such as 0444 can still be filled first.
bool writeFile(const QString &path, const QByteArray &content, mode_t mode)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure, so no test starts from a truncated file.
    if (file.write(content) != content.size())
        return false;
    // QFile buffers its writes; closing hands the bytes to the system before the mode changes.
    file.close();
    return ::chmod(encoded(path).constData(), mode) == 0;
}

// Permission bits, or -1 when nothing is there.
int modeOf(const QString &path)
{
    struct stat info;
    // lstat looks at the entry itself, so a dangling link still counts as something being there.
    // With stat it would pass for a missing file.
    if (::lstat(encoded(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type and keeps the setuid, setgid and sticky bits beside the usual
    // nine.
    return int(info.st_mode & 07777);
}

// Builds the expected text from the errno value at run time, so the tests hold no message wording
// of their own.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Fills the buffer with a pattern whose 256-byte blocks differ from their neighbours: i * 131
// repeats every 256 bytes, but i / 7 has grown by 36 or 37 by then. A block copied twice or out of
// place therefore shows up in the comparison. Bytes 0, 1, 2 and 7 are 0, 131, 6 and 150. The int
// product limits size to about 16 million.
QByteArray manyBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 7) & 0xff);
    return bytes;
}

// Sets the umask for the life of the object.
class Umask
{
  public:
    // umask() sets the new mask and returns the old one in a single call, so the initialiser does
    // both. The mask belongs to the whole process, not to this object.
    explicit Umask(mode_t mask) : previous(::umask(mask)) {}
    ~Umask() { ::umask(previous); }

  private:
    mode_t previous;
};

} // namespace

// The fixture behind the tests: one working folder for the whole run, and inside it a new case
// folder for each test function and each data row, so no row sees another's files.
class TestFileCopy : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void copiesContentAndMode_data();
    void copiesContentAndMode();
    void overwritesExistingFile_data();
    void overwritesExistingFile();
    void replacesReadOnlyCopyOfAnEarlierRun_data();
    void replacesReadOnlyCopyOfAnEarlierRun();
    void refusesToCopyOntoItself_data();
    void refusesToCopyOntoItself();
    void reportsWhatFailed_data();
    void reportsWhatFailed();
    void replacesALinkAtTheDestination();
    void copyThatFailsLeavesTheEarlierCopy();

  private:
    // Valid only after init() has made the case folder. The name may contain subfolders, which the
    // test must create itself.
    QString at(const QString &name) const { return caseDir->filePath(name); }

    // Made with the test object and removed by its destructor, which runs after cleanupTestCase()
    // has left the folder.
    QTemporaryDir workingDir;
    QString previousDir;
    std::unique_ptr<QTemporaryDir> caseDir;
};

void TestFileCopy::initTestCase()
{
    QVERIFY(workingDir.isValid());
    previousDir = QDir::currentPath();
    // The case folders are created below the current directory, so this has to succeed before the
    // first init().
    QVERIFY(QDir::setCurrent(workingDir.path()));
}

void TestFileCopy::cleanupTestCase()
{
    caseDir.reset();
    // Leaves the working folder before its destructor deletes it.
    QDir::setCurrent(previousDir);
}

void TestFileCopy::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which deletes that case's
    // files. The X's are replaced by a unique suffix.
    caseDir =
        std::make_unique<QTemporaryDir>(QDir::current().filePath(QStringLiteral("case-XXXXXX")));
    QVERIFY(caseDir->isValid());
}

void TestFileCopy::copiesContentAndMode_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<mode_t>("mode");
    QTest::addColumn<mode_t>("umask");

    QTest::newRow("executable for owner, group read, others run")
        << QByteArray("3\n\nO 0 0 0\nH 0 0.76 0.59\nH 0 -0.76 0.59\n") << mode_t(0751)
        << mode_t(022);
    QTest::newRow("private file") << QByteArray("$coord\n$end\n") << mode_t(0600) << mode_t(022);
    QTest::newRow("read-only for everyone")
        << QByteArray("frozen\n") << mode_t(0444) << mode_t(022);
    // Passing the mode to open() alone would not be enough here: 0775 under umask 077 comes out as
    // 0700. The copy has to set its bits explicitly.
    QTest::newRow("group-writable, not narrowed by a strict umask")
        << QByteArray("shared\n") << mode_t(0775) << mode_t(077);
    QTest::newRow("empty file") << QByteArray() << mode_t(0644) << mode_t(022);
    // The length 6 is needed, since without it the QByteArray would end at the first NUL and hold
    // only "a".
    QTest::newRow("NUL bytes and no final newline")
        << QByteArray("a\0b\0\xff\xfe", 6) << mode_t(0640) << mode_t(022);
    // 204817 bytes, 17 more than a multiple of 1024, so a copy working in power-of-two blocks of 1
    // KiB or more also has a partial last block.
    QTest::newRow("larger than one read")
        << manyBytes(200 * 1024 + 17) << mode_t(0640) << mode_t(022);
}

void TestFileCopy::copiesContentAndMode()
{
    QFETCH(QByteArray, content);
    QFETCH(mode_t, mode);
    // This local hides the umask() function inside the test; the Umask class calls ::umask and is
    // not affected.
    QFETCH(mode_t, umask);

    const QString source = at(QStringLiteral("water.xyz"));
    QVERIFY(writeFile(source, content, mode));
    QVERIFY(QDir(caseDir->path()).mkdir(QStringLiteral("job_1")));
    const QString destination = at(QStringLiteral("job_1/water.xyz"));

    std::optional<QString> error;
    {
        // Only the copy runs under the row's mask. The guard restores the old one at the end of
        // the block, before a failing check can return from the test.
        Umask mask(umask);
        error = copyFileWithMode(source, destination);
    }
    QVERIFY2(!error, error ? qPrintable(*error) : "");
    QCOMPARE(modeOf(destination), int(mode));
    QCOMPARE(readFile(destination), content);
    // The source is only read.
    QCOMPARE(modeOf(source), int(mode));
    QCOMPARE(readFile(source), content);
}

void TestFileCopy::overwritesExistingFile_data()
{
    QTest::addColumn<QByteArray>("oldContent");
    QTest::addColumn<mode_t>("oldMode");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<mode_t>("mode");

    // A copy that wrote over the old bytes without cutting the file would leave the tail of the
    // old text behind "new".
    QTest::newRow("longer old content is cut off")
        << QByteArray("an old structure that is much longer than the new one\n") << mode_t(0644)
        << QByteArray("new\n") << mode_t(0644);
    QTest::newRow("shorter old content")
        << QByteArray("old\n") << mode_t(0644) << QByteArray("a new and longer structure\n")
        << mode_t(0644);
    // This row and the next catch a copy that keeps the bits of the file already there: 0777 must
    // become 0600, and 0600 must become 0755.
    QTest::newRow("wider old mode is narrowed")
        << QByteArray("old\n") << mode_t(0777) << QByteArray("new\n") << mode_t(0600);
    QTest::newRow("narrower old mode is widened")
        << QByteArray("old\n") << mode_t(0600) << QByteArray("new\n") << mode_t(0755);
    QTest::newRow("new content is empty")
        << QByteArray("old content\n") << mode_t(0644) << QByteArray() << mode_t(0644);
}

void TestFileCopy::overwritesExistingFile()
{
    QFETCH(QByteArray, oldContent);
    QFETCH(mode_t, oldMode);
    QFETCH(QByteArray, content);
    QFETCH(mode_t, mode);

    const QString source = at(QStringLiteral("water.xyz"));
    const QString destination = at(QStringLiteral("copy.xyz"));
    QVERIFY(writeFile(source, content, mode));
    QVERIFY(writeFile(destination, oldContent, oldMode));

    const auto error = copyFileWithMode(source, destination);
    QVERIFY2(!error, error ? qPrintable(*error) : "");
    QCOMPARE(readFile(destination), content);
    QCOMPARE(modeOf(destination), int(mode));
}

// A read-only structure gives a read-only copy in the job folder; running the job
// again (the window asks first, then goes on) copies over it. This runs in a child
// process as an ordinary user, since root writes into read-only files anyway.
void TestFileCopy::replacesReadOnlyCopyOfAnEarlierRun_data()
{
    QTest::addColumn<mode_t>("mode");

    // None of the three modes has the owner's write bit, so an ordinary user cannot simply open
    // the first copy for writing the second time.
    QTest::newRow("read-only for everyone") << mode_t(0444);
    QTest::newRow("read-only for the owner alone") << mode_t(0400);
    QTest::newRow("read and run, no write") << mode_t(0555);
}

void TestFileCopy::replacesReadOnlyCopyOfAnEarlierRun()
{
    QFETCH(mode_t, mode);

    const uid_t nobody = 65534;
    // Started by an ordinary user, the test skips the ownership and identity changes, and the
    // child copies as that same user.
    const bool asRoot = ::geteuid() == 0;
    const QString folder = at(QStringLiteral("user"));
    QVERIFY(QDir(caseDir->path()).mkdir(QStringLiteral("user")));
    if (asRoot) {
        // Let the ordinary user reach its folder.
        for (const QString &dir : {workingDir.path(), caseDir->path()})
            QCOMPARE(::chmod(encoded(dir).constData(), 0711), 0);
        // The child creates its source, job folder and result file in here after giving up root,
        // so the folder must belong to it.
        QCOMPARE(::chown(encoded(folder).constData(), nobody, nobody), 0);
    }
    const QByteArray source = encoded(folder + QStringLiteral("/water.xyz"));
    const QByteArray jobFolder = encoded(folder + QStringLiteral("/job_1"));
    const QString destination = folder + QStringLiteral("/job_1/water.xyz");
    const QString resultFile = folder + QStringLiteral("/result");
    const QByteArray result = encoded(resultFile);

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The child reports through a file, as a failed QVERIFY there would not reach the parent's
        // test log. It leaves with _exit, which skips destructors and exit handlers; otherwise the
        // child could delete the temporary folders the parent still uses.
        auto finish = [&](const QByteArray &text) {
            const int fd = ::open(result.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                (void)!::write(fd, text.constData(), size_t(text.size()));
                ::close(fd);
            }
            ::_exit(0);
        };
        // The order matters: once setuid has dropped root, the process may no longer change its
        // groups. Exit code 3 is what the parent reports as "could not become an ordinary user".
        if (asRoot &&
            (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(3);
        const int fd = ::open(source.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The text is 11 bytes long. The descriptor was opened for writing, and fchmod, unlike
        // open, ignores the umask, so the source ends up with exactly the row's mode.
        if (fd < 0 || ::write(fd, "3\n\nO 0 0 0\n", 11) != 11 || ::fchmod(fd, mode) != 0 ||
            ::close(fd) != 0 || ::mkdir(jobFolder.constData(), 0755) != 0)
            finish("setup failed: " + QByteArray(std::strerror(errno)));
        const QString sourcePath = QFile::decodeName(source);
        if (const auto error = copyFileWithMode(sourcePath, destination))
            finish("first run: " + error->toLocal8Bit());
        // The first run left a read-only copy; this second one is the case under test.
        if (const auto error = copyFileWithMode(sourcePath, destination))
            finish("second run: " + error->toLocal8Bit());
        finish("copied twice");
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Exit code 0 only means the child got as far as finish(); whether the copies worked is in the
    // text compared next.
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
             "the child could not become an ordinary user");
    QCOMPARE(readFile(resultFile), QByteArray("copied twice"));
    QCOMPARE(readFile(destination), QByteArray("3\n\nO 0 0 0\n"));
    QCOMPARE(modeOf(destination), int(mode));
}

// A job folder that is the structure's own folder leads to a copy onto the structure
// itself; it must fail and leave the structure as it was, byte for byte.
void TestFileCopy::refusesToCopyOntoItself_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("destinationName");
    QTest::addColumn<QString>("link"); // "hard" or "symbolic": destinationName made as such
    QTest::addColumn<QString>("linkTarget");

    QTest::newRow("same path") << "water.xyz"
                               << "water.xyz"
                               << ""
                               << "";
    // Comparing the two paths as strings would miss this one. The system resolves "sub/..", so the
    // test creates sub.
    QTest::newRow("same file by another spelling of the path") << "water.xyz"
                                                               << "./sub/../water.xyz"
                                                               << ""
                                                               << "";
    // Opening the destination with truncation would empty the source too, as both names lead to
    // one inode.
    QTest::newRow("destination is a hard link to the source") << "water.xyz"
                                                              << "job_1/water.xyz"
                                                              << "hard"
                                                              << "water.xyz";
    // A relative link target is resolved from the link's own folder, so from job_1 the source is
    // "../water.xyz".
    QTest::newRow("destination is a symbolic link to the source") << "water.xyz"
                                                                  << "job_1/water.xyz"
                                                                  << "symbolic"
                                                                  << "../water.xyz";
    // "folder" is a third value of link: job_1 itself becomes a link to ".", the case folder, so
    // job_1/water.xyz is the source although neither file is a link.
    QTest::newRow("destination folder is a symbolic link to the source's folder")
        << "water.xyz"
        << "job_1/water.xyz"
        << "folder"
        << ".";
}

void TestFileCopy::refusesToCopyOntoItself()
{
    QFETCH(QString, sourceName);
    QFETCH(QString, destinationName);
    QFETCH(QString, link);
    QFETCH(QString, linkTarget);

    const QByteArray content(
        "3\nwater\nO 0.0 0.0 0.117\nH 0.0 0.757 -0.467\nH 0.0 -0.757 -0.467\n");
    const mode_t mode = 0640;
    const QString source = at(sourceName);
    QVERIFY(writeFile(source, content, mode));
    QDir dir(caseDir->path());
    QVERIFY(dir.mkdir(QStringLiteral("sub")));
    if (link == QLatin1String("folder")) {
        QVERIFY(QFile::link(linkTarget, at(QStringLiteral("job_1"))));
    } else {
        QVERIFY(dir.mkdir(QStringLiteral("job_1")));
        // The hard link needs the real path of its target, hence at(linkTarget). The symbolic link
        // stores the target text as it stands.
        if (link == QLatin1String("hard"))
            QCOMPARE(::link(encoded(at(linkTarget)).constData(),
                            encoded(at(destinationName)).constData()),
                     0);
        else if (link == QLatin1String("symbolic"))
            QCOMPARE(::symlink(encoded(linkTarget).constData(),
                               encoded(at(destinationName)).constData()),
                     0);
    }
    struct stat before;
    QCOMPARE(::stat(encoded(source).constData(), &before), 0);

    const auto error = copyFileWithMode(source, at(destinationName));
    QVERIFY(error);
    QCOMPARE(*error, QStringLiteral("source and destination are the same file"));

    QCOMPARE(readFile(source), content);
    QCOMPARE(modeOf(source), int(mode));
    struct stat after;
    QCOMPARE(::stat(encoded(source).constData(), &after), 0);
    // The same inode number shows the source was not swapped for a new file with equal content.
    QCOMPARE(after.st_ino, before.st_ino);
    // In the hard link row the count is 2; replacing the destination with a separate file would
    // bring it down to 1.
    QCOMPARE(after.st_nlink, before.st_nlink);
    QCOMPARE(after.st_size, before.st_size);
}

void TestFileCopy::reportsWhatFailed_data()
{
    // Words separated by spaces, each naming one thing to make: "folder destination" makes both
    // the folder and an earlier copy.xyz.
    QTest::addColumn<QString>("setup"); // what is made before the copy
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("destinationName");
    QTest::addColumn<int>("error");

    QTest::newRow("missing source") << ""
                                    << "missing.xyz"
                                    << "copy.xyz" << ENOENT;
    QTest::newRow("missing source leaves an existing destination alone") << "destination"
                                                                         << "missing.xyz"
                                                                         << "copy.xyz" << ENOENT;
    QTest::newRow("source is a dangling symbolic link") << "dangling"
                                                        << "dangling.xyz"
                                                        << "copy.xyz" << ENOENT;
    // On Linux a folder can be opened for reading and fails only when read, so a copy that checks
    // nothing but the open would miss this.
    QTest::newRow("source is a folder") << "folder"
                                        << "folder"
                                        << "copy.xyz" << EISDIR;
    QTest::newRow("source is a folder, destination exists") << "folder destination"
                                                            << "folder"
                                                            << "copy.xyz" << EISDIR;
    QTest::newRow("destination folder missing") << "source"
                                                << "water.xyz"
                                                << "no_such_folder/water.xyz" << ENOENT;
    QTest::newRow("destination is a folder") << "source folder"
                                             << "water.xyz"
                                             << "folder" << EISDIR;
    // water.xyz is a plain file used as if it were a folder, which gives ENOTDIR, not the ENOENT
    // of a missing folder.
    QTest::newRow("destination below a file") << "source"
                                              << "water.xyz"
                                              << "water.xyz/copy.xyz" << ENOTDIR;
}

void TestFileCopy::reportsWhatFailed()
{
    QFETCH(QString, setup);
    QFETCH(QString, sourceName);
    QFETCH(QString, destinationName);
    QFETCH(int, error);

    const QStringList steps = setup.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QByteArray oldContent("the result of an earlier job\n");
    if (steps.contains(QLatin1String("source")))
        QVERIFY(writeFile(at(QStringLiteral("water.xyz")), "3\n\nO 0 0 0\n", 0644));
    if (steps.contains(QLatin1String("destination")))
        QVERIFY(writeFile(at(QStringLiteral("copy.xyz")), oldContent, 0644));
    if (steps.contains(QLatin1String("folder")))
        QVERIFY(QDir(caseDir->path()).mkdir(QStringLiteral("folder")));
    if (steps.contains(QLatin1String("dangling")))
        QVERIFY(QFile::link(QStringLiteral("nowhere.xyz"), at(QStringLiteral("dangling.xyz"))));

    const auto reason = copyFileWithMode(at(sourceName), at(destinationName));
    QVERIFY(reason);
    // The reason must be the system's text alone, with no path or prefix added.
    QCOMPARE(*reason, systemError(error));

    // An earlier result must survive a failed copy. The rows with another destination name are
    // checked by their reason alone, since there the destination is a folder or cannot exist.
    if (steps.contains(QLatin1String("destination"))) {
        QCOMPARE(readFile(at(QStringLiteral("copy.xyz"))), oldContent);
    } else if (destinationName == QLatin1String("copy.xyz")) {
        // A copy that cannot read its source creates nothing.
        QCOMPARE(modeOf(at(destinationName)), -1);
    }
}

// A job folder used again may hold a link where the copy goes: the copy takes the
// link's place, and the file the link leads to stays as it was.
void TestFileCopy::replacesALinkAtTheDestination()
{
    const QByteArray content("3\n\nO 0 0 0\nH 0 0.76 0.59\nH 0 -0.76 0.59\n");
    const QString source = at(QStringLiteral("water.xyz"));
    QVERIFY(writeFile(source, content, 0640));
    QVERIFY(QDir(caseDir->path()).mkdir(QStringLiteral("job_1")));
    const QString destination = at(QStringLiteral("job_1/water.xyz"));
    // This .bashrc lies in the case folder and stands for a file outside the job folder that a
    // copy following the link would overwrite.
    const QString target = at(QStringLiteral(".bashrc"));
    QVERIFY(plantLink(destination, target));

    const auto error = copyFileWithMode(source, destination);
    QVERIFY2(!error, error ? qPrintable(*error) : "");
    // The content check alone would also pass if the copy had written through the link, so the
    // kind of entry is checked first.
    QCOMPARE(entryKind(destination), QStringLiteral("file"));
    QCOMPARE(readFile(destination), content);
    QCOMPARE(modeOf(destination), 0640);
    QCOMPARE(readFile(target), linkTargetBytes);
    // The listing includes hidden entries, so a temporary file left beside the copy would show up
    // here.
    QCOMPARE(treeOf(at(QStringLiteral("job_1"))), QStringList{"water.xyz"});
}

// A source that opens but cannot be read to its end (here the process's own memory,
// whose first page is not mapped): the copy of an earlier run stays as it was, and no
// half copy is left beside it.
void TestFileCopy::copyThatFailsLeavesTheEarlierCopy()
{
    QVERIFY(QDir(caseDir->path()).mkdir(QStringLiteral("job_1")));
    const QString destination = at(QStringLiteral("job_1/water.xyz"));
    const QByteArray earlier("3\n\nO 0 0 0\nH 0 0.76 0.59\nH 0 -0.76 0.59\n");
    QVERIFY(writeFile(destination, earlier, 0644));

    // The /proc entry reports a size of 0, so a copy that went by the size would take this for an
    // empty file and wipe the earlier result.
    const auto reason = copyFileWithMode(QStringLiteral("/proc/self/mem"), destination);
    // If the copy wrongly succeeds there is no reason to read; value_or turns that into a failed
    // comparison instead of reading an empty optional.
    QCOMPARE(reason.value_or(QString()), systemError(EIO));
    QCOMPARE(readFile(destination), earlier);
    QCOMPARE(treeOf(at(QStringLiteral("job_1"))), QStringList{"water.xyz"});
}

// Runs the tests without creating an application object; nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestFileCopy)
#include "tst_file_copy.moc"

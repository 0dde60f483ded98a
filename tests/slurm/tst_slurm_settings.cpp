// The Slurm settings in settings.ini: stored and read back as they were, every other
// key of the file kept, and the problems that would break a job caught before it is
// submitted.

#include "config/xtb_folder.h"
#include "slurm/slurm_settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks how Slurm settings travel through an INI file and what two pure functions say about them.
// The storage tests write to a fresh temporary folder, read back through the settings functions,
// and also look at the raw bytes, since a parsed value cannot show a duplicated section or a
// rewritten neighbour. The table tests change one field of a fully filled, valid SlurmSettings and
// compare the resulting text word for word, so changing a message means changing its row here too.
// No state is shared between tests.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened looks the same as an empty one. Without the Text flag the bytes
    // come as they are on disk, which the byte comparisons below rely on.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The common starting point of most tests. It has to stay free of problems, because problems()
// blames whatever is reported on the one field it changed. Several values hold characters that
// have a meaning of their own in an INI file.
SlurmSettings everythingSet()
{
    SlurmSettings s;
    // An unquoted comma would make QSettings read a list of two strings instead of one text.
    s.partition = QStringLiteral("short,long");
    s.timeLimit = QStringLiteral("1-12:00:00");
    s.cpusPerTask = QStringLiteral("8");
    s.memory = QStringLiteral("16G");
    s.account = QStringLiteral("chem-lab");
    s.qos = QStringLiteral("high");
    // Line breaks, quotes, a semicolon and an equals sign in one value: each has to be escaped or
    // quoted in the file to come back unchanged.
    s.extraLines = QStringLiteral("#SBATCH --mail-type=END\n#SBATCH --comment=\"a; b = c\"\n");
    s.xtbFolder = QStringLiteral("/cluster/apps/xtb 6.5/bin");
    s.overSsh = true;
    s.host = QStringLiteral("login.example.org");
    s.port = 2222;
    s.user = QStringLiteral("jdoe");
    // Blanks and a non-ASCII letter are allowed in this path, unlike the blank in a partition,
    // account or QOS name.
    s.remoteFolder = QStringLiteral("/scratch/jdoe/tovalin jobs/ü");
    s.sharedFilesystem = false;
    return s;
}

} // namespace

class TestSlurmSettings : public QObject
{
    Q_OBJECT
  private slots:
    void missingFileGivesTheDefaults();
    void storedSettingsReadBack();
    void otherKeysStayAsTheyWere();
    void unwritableFileSaysWhy();
    void problems_data();
    void problems();
    void whereJobsRun_data();
    void whereJobsRun();
};

void TestSlurmSettings::missingFileGivesTheDefaults()
{
    QTemporaryDir dir;
    QCOMPARE(readSlurmSettings(dir.filePath(QStringLiteral("settings.ini"))), SlurmSettings{});
    // Reading cannot tell "never stored" from "stored with default values", as both give a default
    // SlurmSettings; this second function can.
    QVERIFY(!slurmSettingsStored(dir.filePath(QStringLiteral("settings.ini"))));
}

void TestSlurmSettings::storedSettingsReadBack()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    const SlurmSettings settings = everythingSet();
    // No value means success; on failure the optional holds the reason as text.
    QCOMPARE(storeSlurmSettings(file, settings), std::nullopt);
    QCOMPARE(readSlurmSettings(file), settings);

    // A second store over the first, with both flags turned round and the port at 0, shows that
    // old values are replaced. The host, user and remote folder stay filled in although SSH is now
    // off, and must still be read back.
    SlurmSettings back = settings;
    back.overSsh = false;
    back.sharedFilesystem = true;
    back.port = 0;
    QCOMPARE(storeSlurmSettings(file, back), std::nullopt);
    QCOMPARE(readSlurmSettings(file), back);
    QVERIFY(readAll(file).contains("[slurm]"));
    // Storing twice must reuse the section; a second [slurm] header would mean that it was
    // appended.
    QCOMPARE(readAll(file).count("[slurm]"), 1);
}

void TestSlurmSettings::otherKeysStayAsTheyWere()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    // As "Define xtb path" writes it, plus keys of other groups.
    QCOMPARE(storeXtbFolder(file, QStringLiteral("/opt/xtb 6.5/bin")), std::nullopt);
    {
        // The inner block matters: QSettings writes pending changes at the latest in its
        // destructor, so the raw read further down sees both keys only because this object is gone
        // by then.
        QSettings other(file, QSettings::IniFormat);
        other.setValue(QStringLiteral("window/geometry"), QStringLiteral("1,2,3"));
        other.setValue(QStringLiteral("history/last"), QStringLiteral("a=b; c"));
    }
    // The file exists and holds keys by now, but none of them are Slurm settings, so the existence
    // of the file alone must not count as stored.
    QVERIFY(!slurmSettingsStored(file));
    const QByteArray before = readAll(file);
    // Cuts from the start up to and including the line break before the next section header.
    // Without a second section indexOf gives -1, the length becomes 0, and the check on the next
    // line fails on the empty text.
    const QByteArray generalSection = before.left(before.indexOf("\n[", 1) + 1);
    QVERIFY(generalSection.startsWith("[General]\nxtb_path="));

    QCOMPARE(storeSlurmSettings(file, everythingSet()), std::nullopt);
    QVERIFY(slurmSettingsStored(file));
    const QByteArray after = readAll(file);
    // Compares bytes rather than values, so even a different way of quoting the xtb path in
    // [General] fails the test.
    QVERIFY2(after.startsWith(generalSection), after.constData());
    QCOMPARE(readXtbFolder(file), QStringLiteral("/opt/xtb 6.5/bin"));
    QSettings read(file, QSettings::IniFormat);
    QCOMPARE(read.value(QStringLiteral("window/geometry")).toString(), QStringLiteral("1,2,3"));
    QCOMPARE(read.value(QStringLiteral("history/last")).toString(), QStringLiteral("a=b; c"));
    // 3 keys from before (xtb_path, window/geometry, history/last) plus one for each of the 14
    // fields of SlurmSettings set in everythingSet(). A new stored field raises the 14.
    QCOMPARE(read.allKeys().size(), 3 + 14);
}

void TestSlurmSettings::unwritableFileSaysWhy()
{
    QTemporaryDir dir;
    // Under a plain file no folder can be made, not even by root.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    // Opening for writing creates the empty file that then stands where the settings path needs a
    // folder.
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QCOMPARE(
        storeSlurmSettings(dir.filePath(QStringLiteral("plain/settings.ini")), everythingSet()),
        QStringLiteral("the file cannot be written"));
}

// Each row names the field to change, its new value and the exact message expected; an empty
// problem means the value is accepted.
void TestSlurmSettings::problems_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("problem");

    // An empty field name matches no branch in problems(), so this row tests everythingSet()
    // itself, on which the other rows depend.
    QTest::newRow("everything set is fine") << ""
                                            << ""
                                            << "";
    QTest::newRow("partition with a blank")
        << "partition"
        << "short long"
        << "Partition: \"short long\" holds a blank or a line break";
    QTest::newRow("time in minutes") << "timeLimit"
                                     << "30"
                                     << "";
    QTest::newRow("time as minutes:seconds") << "timeLimit"
                                             << "30:00"
                                             << "";
    QTest::newRow("time as days-hours") << "timeLimit"
                                        << "2-12"
                                        << "";
    QTest::newRow("time unlimited") << "timeLimit"
                                    << "UNLIMITED"
                                    << "";
    QTest::newRow("time as hours with a unit")
        << "timeLimit"
        << "2h"
        << "Time limit: \"2h\" is not a Slurm time such as 30, 2:00:00 or 1-12 (days-hours)";
    QTest::newRow("zero CPUs") << "cpusPerTask"
                               << "0"
                               << "CPUs per task: \"0\" is not a whole number of at least 1";
    QTest::newRow("memory in megabytes") << "memory"
                                         << "500M"
                                         << "";
    QTest::newRow("memory with a blank") << "memory"
                                         << "4 GB"
                                         << "Memory: \"4 GB\" is not a size such as 500M or 4G";
    QTest::newRow("account with a line break") << "account"
                                               << "a\nb"
                                               << "Account: \"a\nb\" holds a blank or a line break";
    QTest::newRow("qos with a blank") << "qos"
                                      << "x y"
                                      << "QOS: \"x y\" holds a blank or a line break";
    // The first line is valid, so the check has to go through the text line by line and quote only
    // the line at fault.
    QTest::newRow("extra line that would be a command")
        << "extraLines"
        << "#SBATCH --hold\nrm -rf ~\n"
        << "Extra #SBATCH lines: \"rm -rf ~\" is not an #SBATCH line";
    QTest::newRow("extra lines with blanks and comments") << "extraLines"
                                                          << "\n#SBATCH --hold\n\n# a note\n"
                                                          << "";
    QTest::newRow("no host") << "host"
                             << ""
                             << "Host: the name of the cluster's login node is needed";
    // ssh takes an argument with a leading dash as an option, and this one would name a command to
    // run for the connection.
    QTest::newRow("host that ssh would read as an option")
        << "host"
        << "-oProxyCommand=x"
        << "Host: \"-oProxyCommand=x\" is not a host name";
    QTest::newRow("user that rsync would read as an option") << "user"
                                                             << "-x"
                                                             << "User: \"-x\" is not a user name";
    QTest::newRow("user with a host in it") << "user"
                                            << "a@b"
                                            << "User: \"a@b\" is not a user name";
    // The column is text, so problems() turns it into a number first; 65535 is the highest port
    // there is.
    QTest::newRow("port out of range") << "port"
                                       << "70000"
                                       << "Port: 70000 is not a port number";
    QTest::newRow("relative remote folder")
        << "remoteFolder"
        << "jobs"
        << "Remote folder: \"jobs\" is not a full path starting with /";
}

void TestSlurmSettings::problems()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, problem);
    SlurmSettings s = everythingSet();
    // A field name without a branch here leaves the settings valid. A row expecting no problem
    // would then pass without testing its value, so a new field needs a branch as well as rows.
    if (field == QLatin1String("partition"))
        s.partition = value;
    else if (field == QLatin1String("timeLimit"))
        s.timeLimit = value;
    else if (field == QLatin1String("cpusPerTask"))
        s.cpusPerTask = value;
    else if (field == QLatin1String("memory"))
        s.memory = value;
    else if (field == QLatin1String("account"))
        s.account = value;
    else if (field == QLatin1String("qos"))
        s.qos = value;
    else if (field == QLatin1String("extraLines"))
        s.extraLines = value;
    else if (field == QLatin1String("host"))
        s.host = value;
    else if (field == QLatin1String("user"))
        s.user = value;
    else if (field == QLatin1String("port"))
        s.port = value.toInt();
    else if (field == QLatin1String("remoteFolder"))
        s.remoteFolder = value;
    // No problem becomes an empty text, to match the empty column of the accepted rows.
    QCOMPARE(slurmSettingsProblem(s).value_or(QString()), problem);
    // The SSH fields count only over SSH.
    s.overSsh = false;
    // The same value that was refused above, such as port 70000, must now give no problem at all,
    // since the job would not go through SSH.
    if (QStringList{"host", "user", "port", "remoteFolder"}.contains(field))
        QCOMPARE(slurmSettingsProblem(s), std::nullopt);
}

void TestSlurmSettings::whereJobsRun_data()
{
    QTest::addColumn<bool>("ssh");
    QTest::addColumn<QString>("partition");
    QTest::addColumn<QString>("text");
    QTest::newRow("login node") << false << ""
                                << "Jobs run on the Slurm cluster";
    QTest::newRow("login node, partition") << false << "short"
                                           << "Jobs run on the Slurm cluster (partition short)";
    QTest::newRow("over ssh") << true << ""
                              << "Jobs run on the Slurm cluster at login.example.org (over SSH)";
    QTest::newRow("over ssh, partition")
        << true << "short"
        << "Jobs run on the Slurm cluster at login.example.org (partition short, over SSH)";
}

void TestSlurmSettings::whereJobsRun()
{
    QFETCH(bool, ssh);
    QFETCH(QString, partition);
    QFETCH(QString, text);
    // The host is set in every row, so the rows without SSH also show that a leftover host is not
    // mentioned.
    SlurmSettings s = everythingSet();
    s.overSsh = ssh;
    s.partition = partition;
    // The leading :: is needed: inside the class the plain name finds the test slot, which takes
    // no arguments and hides the function under test.
    QCOMPARE(::whereJobsRun(s), text);
}

QTEST_APPLESS_MAIN(TestSlurmSettings)
#include "tst_slurm_settings.moc"

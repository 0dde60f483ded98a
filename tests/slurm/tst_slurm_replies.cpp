// The readers of Slurm's answers, from tables of what sbatch, squeue, sacct and
// scancel (Slurm 22.05) printed on the local test cluster, also after what a login
// shell prints first over SSH.

#include "slurm/slurm_replies.h"

#include <QtTest>

// Checks the command lines built for squeue, sacct and scancel, and the readers of what these,
// sbatch and scontrol answer, without calling Slurm: a reader gets a CommandResult, and exited()
// and timedOut() build such results from literals. A slot ending in _data fills a table, and Qt
// Test runs the slot of the same name without that ending once per row. QFETCH finds a column by
// its name, so names and types have to agree between the two. Job references come first because
// the tests of sacct and scancel build on them.
Q_DECLARE_METATYPE(CommandResult::Status)

namespace {

// Stands for a command that ran to its end, whatever its exit code. The words of a failure then
// come from standardError, so result.error is not set here.
CommandResult exited(int exitCode, const QByteArray &out, const QByteArray &err = {})
{
    CommandResult result;
    result.status = CommandResult::Exited;
    result.exitCode = exitCode;
    result.standardOutput = out;
    result.standardError = err;
    return result;
}

// Stands for a command stopped before it ended. The error has no subject: the readers are expected
// to put the command's name in front, which gives "squeue gave no answer within 30 s and was
// stopped" in the tables below.
CommandResult timedOut()
{
    CommandResult result;
    result.status = CommandResult::TimedOut;
    result.error = QStringLiteral("gave no answer within 30 s and was stopped");
    return result;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order of their
// declaration. A slot whose name ends in _data is taken as the table of its partner, not as a
// test, so renaming one of a pair parts them.
class TestSlurmReplies : public QObject
{
    Q_OBJECT
  private slots:
    void jobRef_data();
    void jobRef();
    void recordedRef_data();
    void recordedRef();
    void sbatch_data();
    void sbatch();
    void squeueArgumentsNameEveryJob();
    void squeue_data();
    void squeue();
    void squeueSearchArgumentsNameTheJob();
    void squeueSearch_data();
    void squeueSearch();
    void sacct_data();
    void sacct();
    void sacctAndScancelNameTheTask();
    void sacctOfSeveral_data();
    void sacctOfSeveral();
    void scancel_data();
    void scancel();
    void clusterName_data();
    void clusterName();
};

// fromText() takes digits and, after a semicolon, a cluster: "9;local" gives id 9 and cluster
// local, which turns into the option --clusters=local. "5;" is refused rather than read as job 5
// without a cluster. In refused rows the columns after valid are fillers that jobRef() does not
// fetch.
void TestSlurmReplies::jobRef_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("cluster");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("plain id") << "42" << true << "42"
                              << "" << QStringList{};
    QTest::newRow("id with cluster") << "9;local" << true << "9"
                                     << "local" << QStringList{"--clusters=local"};
    // White space after the id is dropped before the id is judged. This is why jobRef() compares
    // the reference read back and not the text, which need not come out the same.
    QTest::newRow("new line after it") << "7\n"
                                       << true << "7"
                                       << "" << QStringList{};
    QTest::newRow("empty") << "" << false << ""
                           << "" << QStringList{};
    QTest::newRow("not a number") << "abc" << false << ""
                                  << "" << QStringList{};
    // fromRecord() accepts this same text, and "?" too. The two entry points are not
    // interchangeable: a task let through here would be taken for the id of a new submission.
    QTest::newRow("array task is not ours") << "12_3" << false << ""
                                            << "" << QStringList{};
    QTest::newRow("empty cluster") << "5;" << false << ""
                                   << "" << QStringList{};
    QTest::newRow("an id not known is no answer of sbatch's") << "?" << false << ""
                                                              << "" << QStringList{};
}

void TestSlurmReplies::jobRef()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto ref = SlurmJobRef::fromText(text);
    QCOMPARE(ref.has_value(), valid);
    // QCOMPARE leaves the slot on a mismatch, so past this line ref is known to hold a value and
    // may be dereferenced.
    if (!valid)
        return;
    QFETCH(QString, id);
    QFETCH(QString, cluster);
    QFETCH(QStringList, options);
    QCOMPARE(ref->id, id);
    QCOMPARE(ref->cluster, cluster);
    QCOMPARE(ref->clusterOptions(), options);
    // Round trip: what toText() writes has to be read back as an equal reference, cluster
    // included.
    QCOMPARE(SlurmJobRef::fromText(ref->toText()), ref);
}

// Records are wider than sbatch's answers: they add a task after an underscore, and "?" for an id
// not known. No task is -1, because 0 is a real one: "12_0" has to give task 0 and the job id
// "12_0", not "12".
void TestSlurmReplies::recordedRef_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("task");
    QTest::addColumn<QString>("cluster");
    QTest::addColumn<QString>("jobId");
    QTest::newRow("plain id") << "42" << true << "42" << -1 << ""
                              << "42";
    QTest::newRow("array task") << "12_3" << true << "12" << 3 << ""
                                << "12_3";
    QTest::newRow("task 0") << "12_0" << true << "12" << 0 << ""
                            << "12_0";
    // The cluster stands after the task and is left out of jobId(): a command gets it as
    // --clusters= and not as part of the id.
    QTest::newRow("task with cluster") << "7_999;local" << true << "7" << 999 << "local"
                                       << "7_999";
    QTest::newRow("job with cluster") << "9;local" << true << "9" << -1 << "local"
                                      << "9";
    // A range means several tasks, which one reference cannot hold. readSqueueReply() spreads such
    // ranges out into single tasks instead.
    QTest::newRow("sum of tasks") << "12_[1-3]" << false << "" << -1 << ""
                                  << "";
    QTest::newRow("empty task") << "12_" << false << "" << -1 << ""
                                << "";
    // The task is checked for its size as well as its shape. 4000001 is all digits and fits an
    // int, yet the whole record is refused rather than read as job 12 without a task.
    QTest::newRow("task past Slurm's largest") << "12_4000001" << false << "" << -1 << ""
                                               << "";
    QTest::newRow("two tasks") << "12_3_4" << false << "" << -1 << ""
                               << "";
    // A valid reference may have an empty id, so has_value() alone does not tell that there is a
    // job to ask Slurm about.
    QTest::newRow("job whose id is not known") << "?" << true << "" << -1 << ""
                                               << "";
    // The task is kept although the id is missing. jobId() then gives "_3", a shape that names no
    // job in Slurm's answers: squeue_data() has "_4" among the rows to skip.
    QTest::newRow("task whose array's id is not known") << "?_3" << true << "" << 3 << ""
                                                        << "_3";
    QTest::newRow("unknown id twice") << "??" << false << "" << -1 << ""
                                      << "";
}

// A task is what the history keeps of each job of a study, so that a restart follows
// it again; sbatch's own answer is never a task.
void TestSlurmReplies::recordedRef()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto ref = SlurmJobRef::fromRecord(text);
    QCOMPARE(ref.has_value(), valid);
    if (!valid)
        return;
    QFETCH(QString, id);
    QFETCH(int, task);
    QFETCH(QString, cluster);
    QFETCH(QString, jobId);
    QCOMPARE(ref->id, id);
    QCOMPARE(ref->task, task);
    QCOMPARE(ref->cluster, cluster);
    QCOMPARE(ref->jobId(), jobId);
    // Stricter than in jobRef(): the valid rows hold no white space to drop, so the text has to
    // come back character for character, "?_3" included.
    QCOMPARE(ref->toText(), text);
    QCOMPARE(SlurmJobRef::fromRecord(ref->toText()), ref);
    // Ties the two readers together: of the valid records, fromText() takes those with no task and
    // a known id. "9;local" passes with task -1 and id 9, "12_0" fails because 0 is not below 0,
    // and "?" fails for its empty id.
    QCOMPARE(SlurmJobRef::fromText(text).has_value(), task < 0 && !id.isEmpty());
}

// accepted and the job id are separate answers. Exit status 0 means that Slurm took the job even
// where no id could be read, and a caller that went by the id alone could submit the same job
// twice.
void TestSlurmReplies::sbatch_data()
{
    QTest::addColumn<CommandResult>("result");
    QTest::addColumn<QString>("jobId");
    QTest::addColumn<QString>("cluster");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("accepted"); // Slurm has the job, its id read or not

    QTest::newRow("job id") << exited(0, "1\n") << "1"
                            << ""
                            << "" << true;
    QTest::newRow("job id with cluster") << exited(0, "9;local\n") << "9"
                                         << "local"
                                         << "" << true;
    // Standard error does not decide about success: with exit status 0 a warning there leaves the
    // error empty.
    QTest::newRow("warning beside the id")
        << exited(0, "12\n", "sbatch: warning: can't honor --ntasks-per-node set to 2\n") << "12"
        << ""
        << "" << true;
    // The two lines of standard error become one message: "sbatch: error: " is taken off each,
    // they are joined with "; ", and "sbatch: " is put in front once.
    QTest::newRow("partition that does not exist")
        << exited(1, "",
                  "sbatch: error: invalid partition specified: nosuch\n"
                  "sbatch: error: Batch job submission failed: Invalid partition name "
                  "specified\n")
        << ""
        << ""
        << "sbatch: invalid partition specified: nosuch; Batch job submission failed: Invalid "
           "partition name specified"
        << false;
    QTest::newRow("bad time limit, exit 255")
        << exited(255, "", "sbatch: error: Invalid --time specification\n") << ""
        << ""
        << "sbatch: Invalid --time specification" << false;
    QTest::newRow("memory the node does not have")
        << exited(1, "",
                  "sbatch: error: Memory specification can not be satisfied\n"
                  "sbatch: error: Batch job submission failed: Requested node configuration is "
                  "not available\n")
        << ""
        << ""
        << "sbatch: Memory specification can not be satisfied; Batch job submission failed: "
           "Requested node configuration is not available"
        << false;
    QTest::newRow("no controller")
        << exited(1, "",
                  "sbatch: error: Batch job submission failed: Unable to contact slurm "
                  "controller (connect failure)\n")
        << ""
        << ""
        << "sbatch: Batch job submission failed: Unable to contact slurm controller (connect "
           "failure)"
        << false;
    QTest::newRow("script missing")
        << exited(1, "", "sbatch: error: Unable to open file nofile.sh\n") << ""
        << ""
        << "sbatch: Unable to open file nofile.sh" << false;
    // This line comes from the shell and does not begin with "sbatch: error: ", so it is passed on
    // as it stands, with no second "sbatch: " before it.
    QTest::newRow("not found on the login node")
        << exited(127, "", "bash: line 1: sbatch: command not found\n") << ""
        << ""
        << "bash: line 1: sbatch: command not found" << false;
    // With nothing on standard error, the exit status is all there is to report.
    QTest::newRow("failure without words") << exited(1, "") << ""
                                           << ""
                                           << "sbatch failed with exit status 1" << false;
    // A line counts only if the whole of it is an id; the 5 inside a sentence is not picked out.
    // The line is quoted in the error instead, and accepted stays true because of the exit status.
    QTest::newRow("exit 0 without an id")
        << exited(0, "Submitted batch job 5\n") << ""
        << ""
        << "sbatch gave no job id but \"Submitted batch job 5\"" << true;
    QTest::newRow("no answer") << timedOut() << ""
                               << ""
                               << "sbatch gave no answer within 30 s and was stopped" << false;
    // Over SSH the login shell's start-up files print before sbatch does.
    QTest::newRow("banner lines before the id")
        << exited(0, "Welcome to the cluster\n\n  Quota: 80% used\n31\n") << "31"
        << ""
        << "" << true;
    // 4242 has the shape of an id too. The last line of that shape wins, since start-up output
    // comes before the command's own; taking the first would follow a job of somebody else.
    QTest::newRow("a banner that is a bare number before the id")
        << exited(0, "4242\nmodules loaded\n32\n") << "32"
        << ""
        << "" << true;
    // These lines end in a carriage return and a line feed. The carriage return must not become
    // part of the cluster, which would then be no longer "hpc2".
    QTest::newRow("id with cluster after a banner")
        << exited(0, "Welcome\r\n17\r\n33;hpc2\r\n") << "33"
        << "hpc2"
        << "" << true;
    QTest::newRow("trailing blank lines") << exited(0, "34\n\n  \n\n") << "34"
                                          << ""
                                          << "" << true;
    // The last line is not simply taken as the answer: 12_3 is passed over and the search goes on
    // upwards to 35.
    QTest::newRow("a task's shape is no id") << exited(0, "35\n12_3\n") << "35"
                                             << ""
                                             << "" << true;
    QTest::newRow("exit 0 with no output at all") << exited(0, "") << ""
                                                  << ""
                                                  << "sbatch printed no job id" << true;
    // The line quoted is the last one with text in it, so the empty line at the end does not lead
    // to an empty quotation.
    QTest::newRow("exit 0 with a banner and no id")
        << exited(0, "Welcome to the cluster\nNews: maintenance on Friday\n\n") << ""
        << ""
        << "sbatch gave no job id but \"News: maintenance on Friday\"" << true;
}

void TestSlurmReplies::sbatch()
{
    QFETCH(CommandResult, result);
    QFETCH(QString, jobId);
    QFETCH(QString, cluster);
    QFETCH(QString, error);
    QFETCH(bool, accepted);
    const SubmitReply reply = readSbatchReply(result);
    QCOMPARE(reply.error, error);
    QCOMPARE(reply.accepted, accepted);
    // An empty jobId column stands for no job at all, not for a job with an empty id.
    QCOMPARE(reply.job.has_value(), !jobId.isEmpty());
    if (reply.job) {
        QCOMPARE(reply.job->id, jobId);
        QCOMPARE(reply.job->cluster, cluster);
    }
}

// The ids go into one -j, joined by commas, so a single call answers for the whole list. -t all
// keeps ended jobs in the answer and -r gives array tasks a row each. readSqueueReply() relies on
// the order id, state, reason of the format, so the two have to change together. Cluster options
// come first.
void TestSlurmReplies::squeueArgumentsNameEveryJob()
{
    QCOMPARE(squeueArguments({"3", "17"}, {}),
             (QStringList{"-h", "-r", "-t", "all", "-j", "3,17", "-o", "%i|%T|%r"}));
    QCOMPARE(
        squeueArguments({"9"}, {"--clusters=local"}),
        (QStringList{"--clusters=local", "-h", "-r", "-t", "all", "-j", "9", "-o", "%i|%T|%r"}));
}

using Entries = QMap<QString, QString>; // id -> "STATE|reason"
// The alias is needed because the comma in QMap<QString, QString> would split the macro's
// argument. Accounted further down is the same type, so this declaration serves it as well.
Q_DECLARE_METATYPE(Entries)

void TestSlurmReplies::squeue_data()
{
    QTest::addColumn<CommandResult>("result");
    QTest::addColumn<Entries>("jobs");
    QTest::addColumn<QString>("error");

    QTest::newRow("pending jobs")
        << exited(0, "1|PENDING|None\n2|PENDING|Priority\n3|PENDING|Priority\n")
        << Entries{{"1", "PENDING|None"}, {"2", "PENDING|Priority"}, {"3", "PENDING|Priority"}}
        << "";
    // States come through as squeue prints them, running and ended alike. The reader does not
    // judge whether a job is over; that is left to its caller.
    QTest::newRow("ended jobs with -t all")
        << exited(0, "3|CANCELLED|None\n1|COMPLETED|None\n2|FAILED|NonZeroExitCode\n"
                     "4|FAILED|JobLaunchFailure\n8|TIMEOUT|TimeLimit\n11|PENDING|JobHeldUser\n"
                     "12|RUNNING|None\n13|COMPLETING|None\n")
        << Entries{{"3", "CANCELLED|None"},         {"1", "COMPLETED|None"},
                   {"2", "FAILED|NonZeroExitCode"}, {"4", "FAILED|JobLaunchFailure"},
                   {"8", "TIMEOUT|TimeLimit"},      {"11", "PENDING|JobHeldUser"},
                   {"12", "RUNNING|None"},          {"13", "COMPLETING|None"}}
        << "";
    // A job that squeue no longer lists is no error: its key is simply absent, and the caller has
    // to look for that.
    QTest::newRow("a job gone from a list of several is left out")
        << exited(0, "1|PENDING|None\n") << Entries{{"1", "PENDING|None"}} << "";
    QTest::newRow("list of several, all gone") << exited(0, "") << Entries{} << "";
    // Asked for one job that is gone, squeue fails instead of printing an empty list. This message
    // has to come out like the empty list of the row before, or the end of a lone job would look
    // like a broken connection.
    QTest::newRow("list of one, gone: exit 1")
        << exited(1, "", "slurm_load_jobs error: Invalid job id specified\n") << Entries{} << "";
    QTest::newRow("no controller")
        << exited(1, "",
                  "slurm_load_jobs error: Unable to contact slurm controller (connect "
                  "failure)\n")
        << Entries{}
        << "slurm_load_jobs error: Unable to contact slurm controller (connect failure)";
    // Close to the words for a job that is gone, but an error. A match on "Invalid job id" alone
    // would turn a malformed question into "no longer listed".
    QTest::newRow("bad id") << exited(1, "", "squeue: error: Invalid job id: abc\n") << Entries{}
                            << "squeue: error: Invalid job id: abc";
    QTest::newRow("failure without words")
        << exited(2, "") << Entries{} << "squeue failed with exit status 2";
    QTest::newRow("no answer") << timedOut() << Entries{}
                               << "squeue gave no answer within 30 s and was stopped";
    // The first line has no bars and the last has no id. Both are dropped without an error, and
    // the job between them is still read.
    QTest::newRow("lines of another shape are skipped")
        << exited(0, "CLUSTER: local\n5|RUNNING|None\n|RUNNING|None\n")
        << Entries{{"5", "RUNNING|None"}} << "";
    // squeue -r of an array of six, two at once, beside a job of its own.
    QTest::newRow("array tasks, one row each")
        << exited(0, "1_2|PENDING|JobArrayTaskLimit\n1_3|PENDING|JobArrayTaskLimit\n"
                     "1_1|RUNNING|None\n1_0|COMPLETED|None\n4|RUNNING|None\n")
        << Entries{{"1_2", "PENDING|JobArrayTaskLimit"},
                   {"1_3", "PENDING|JobArrayTaskLimit"},
                   {"1_1", "RUNNING|None"},
                   {"1_0", "COMPLETED|None"},
                   {"4", "RUNNING|None"}}
        << "";
    // squeue without -r sums up the pending tasks.
    QTest::newRow("pending range with a limit")
        << exited(0, "1_[2-5%2]|PENDING|JobArrayTaskLimit\n1_1|RUNNING|None\n")
        << Entries{{"1_2", "PENDING|JobArrayTaskLimit"},
                   {"1_3", "PENDING|JobArrayTaskLimit"},
                   {"1_4", "PENDING|JobArrayTaskLimit"},
                   {"1_5", "PENDING|JobArrayTaskLimit"},
                   {"1_1", "RUNNING|None"}}
        << "";
    // One row becomes five entries: 1 and 3 stand alone, 5-7 gives 5, 6 and 7, and each takes over
    // the state and reason of the row. The 2 after the percent sign limits how many run at once
    // and is not a task.
    QTest::newRow("pending list and ranges") << exited(0, "123_[1,3,5-7%2]|PENDING|Priority\n")
                                             << Entries{{"123_1", "PENDING|Priority"},
                                                        {"123_3", "PENDING|Priority"},
                                                        {"123_5", "PENDING|Priority"},
                                                        {"123_6", "PENDING|Priority"},
                                                        {"123_7", "PENDING|Priority"}}
                                             << "";
    // A range includes both its ends and may begin at 0.
    QTest::newRow("pending range without a limit")
        << exited(0, "123_[0-1]|PENDING|Priority\n9|PENDING|None\n")
        << Entries{{"123_0", "PENDING|Priority"},
                   {"123_1", "PENDING|Priority"},
                   {"9", "PENDING|None"}}
        << "";
    // A sum of tasks is taken whole or not at all: [1,3,...] does not give tasks 1 and 3, as the
    // rest of its list is cut off. 5-3 runs backwards, and "%" lacks its number. 1-99999999 is
    // well formed but would fill the map with almost a hundred million entries.
    QTest::newRow("rows of no job's shape are skipped")
        << exited(0, "123_[1,3,...]|PENDING|Priority\n123_[5-3]|PENDING|None\n"
                     "123_[]|PENDING|None\n123_[1-2%]|PENDING|None\n123_x|RUNNING|None\n"
                     "_4|RUNNING|None\nabc|RUNNING|None\n12 3|RUNNING|None\n"
                     "123_[1-99999999]|PENDING|None\n8_1|RUNNING|None\n")
        << Entries{{"8_1", "RUNNING|None"}} << "";
}

void TestSlurmReplies::squeue()
{
    QFETCH(CommandResult, result);
    QFETCH(Entries, jobs);
    QFETCH(QString, error);
    const QueueReply reply = readSqueueReply(result);
    QCOMPARE(reply.error, error);
    // State and reason are joined as in the table, so that one comparison of the maps covers keys
    // and values, and a job too many fails like a missing one. The order of squeue's rows does not
    // matter, since QMap sorts by key.
    Entries read;
    for (auto it = reply.jobs.cbegin(); it != reply.jobs.cend(); ++it)
        read.insert(it.key(), it->state + '|' + it->reason);
    QCOMPARE(read, jobs);
}

// The name is one argument with its blank and quotes unchanged, as this is a list of arguments and
// not a shell line. There is no -j, because the id is what is being looked for; name and folder
// are asked for so that readSqueueSearch() can compare them.
void TestSlurmReplies::squeueSearchArgumentsNameTheJob()
{
    QCOMPARE(
        squeueSearchArguments("my 'job'"),
        (QStringList{"--me", "-h", "-r", "-t", "all", "--name=my 'job'", "-o", "%i|%T|%j|%Z"}));
    // squeue would read the name as two: every job of the user, and the folder decides.
    QCOMPARE(squeueSearchArguments("a,b"),
             (QStringList{"--me", "-h", "-r", "-t", "all", "-o", "%i|%T|%j|%Z"}));
}

// The search finds the id of a job of which only name and folder are known. Both have to match,
// and exactly one id may be left over: none and several both give an empty id, and neither is an
// error.
void TestSlurmReplies::squeueSearch_data()
{
    QTest::addColumn<CommandResult>("result");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("id"); // empty: none found
    QTest::addColumn<QString>("error");

    QTest::newRow("the job") << exited(0, "41|PENDING|water|/scratch/u/water\n") << "water"
                             << "/scratch/u/water"
                             << "41"
                             << "";
    // The folder is compared whole. 40 ends alike and 42 begins alike, and a looser match on
    // either end would make the answer ambiguous or wrong.
    QTest::newRow("namesakes in other folders are not it")
        << exited(0, "40|RUNNING|water|/scratch/u/old/water\n41|PENDING|water|/scratch/u/water\n"
                     "42|PENDING|water|/scratch/u/water/sub\n")
        << "water"
        << "/scratch/u/water"
        << "41"
        << "";
    // An ended job counts as much as a pending one. Nothing in the rows tells which of 39 and 41
    // was meant, so neither the higher number nor the state is used to choose.
    QTest::newRow("two jobs of that name and folder: neither yet")
        << exited(0, "39|COMPLETED|water|/scratch/u/water\n41|PENDING|water|/scratch/u/water\n")
        << "water"
        << "/scratch/u/water"
        << ""
        << "";
    QTest::newRow("not listed") << exited(0, "") << "water"
                                << "/scratch/u/water"
                                << ""
                                << "";
    // Tasks are reduced to the id of their array before ids are counted. Otherwise these three
    // rows would look like three jobs, and the search would give up as it does for two namesakes.
    QTest::newRow("an array's tasks, its id once")
        << exited(0, "50_2|PENDING|study|/s/study\n50_1|RUNNING|study|/s/study\n"
                     "50_0|COMPLETED|study|/s/study\n")
        << "study"
        << "/s/study"
        << "50"
        << "";
    QTest::newRow("a sum of pending tasks")
        << exited(0, "51_[3-9%2]|PENDING|study|/s/study\n") << "study"
        << "/s/study"
        << "51"
        << "";
    // Bars may belong to name and folder, so a row cannot be split at each bar. After its state,
    // 60 reads " a|b |/s/x|y ", which is the name, a bar and the folder. 61 ends in the right
    // folder too, but what stands before it is " a|/s/x|b ", another name. Blanks at the ends
    // count, so lines must not be trimmed.
    QTest::newRow("blanks and bars in name and folder")
        << exited(0, "60|RUNNING| a|b |/s/x|y \n61|RUNNING| a|/s/x|b |/s/x|y \n") << " a|b "
        << "/s/x|y "
        << "60"
        << "";
    QTest::newRow("a banner before the list")
        << exited(0, "Welcome to the cluster\n4242\n70|PENDING|water|/w\n") << "water"
        << "/w"
        << "70"
        << "";
    // The carriage return after "/w" belongs to the line's end and is dropped, unlike a blank
    // there, which is part of the folder.
    QTest::newRow("rows of no job's shape are skipped")
        << exited(0, "abc|PENDING|water|/w\n|PENDING|water|/w\n71|PENDING|water|/w\r\n") << "water"
        << "/w"
        << "71"
        << "";
    QTest::newRow("no controller")
        << exited(1, "",
                  "slurm_load_jobs error: Unable to contact slurm controller (connect "
                  "failure)\n")
        << "water"
        << "/w"
        << ""
        << "slurm_load_jobs error: Unable to contact slurm controller (connect failure)";
    QTest::newRow("no answer") << timedOut() << "water"
                               << "/w"
                               << ""
                               << "squeue gave no answer within 30 s and was stopped";
}

void TestSlurmReplies::squeueSearch()
{
    QFETCH(CommandResult, result);
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QString, id);
    QFETCH(QString, error);
    const SearchReply reply = readSqueueSearch(result, name, folder);
    QCOMPARE(reply.error, error);
    // An absent id shows as the empty string of the table. The error compared above is what tells
    // "not found" from "could not ask".
    QCOMPARE(reply.id.value_or(QString()), id);
}

Q_DECLARE_METATYPE(AccountingReply::Kind)

void TestSlurmReplies::sacct_data()
{
    // Ended brings the final state and both codes, NotYet means there is no usable record so far,
    // and Unavailable brings an error. exitStatus is -1 for the last two, so that a missing record
    // cannot pass for exit status 0.
    QTest::addColumn<CommandResult>("result");
    QTest::addColumn<AccountingReply::Kind>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("error");

    const auto ended = AccountingReply::Ended;
    const auto notYet = AccountingReply::NotYet;
    const auto unavailable = AccountingReply::Unavailable;
    QTest::newRow("completed") << exited(0, "COMPLETED|0:0\n") << ended << "COMPLETED"
                               << "" << 0 << 0 << "";
    QTest::newRow("xtb failed") << exited(0, "FAILED|1:0\n") << ended << "FAILED"
                                << "" << 1 << 0 << "";
    // sacct writes the exit code as status and signal: 0:11 is exit status 0 with signal 11. An
    // exit status of 0 is therefore no proof of success, and the state and signal have to be read
    // with it.
    QTest::newRow("script killed by a signal") << exited(0, "FAILED|0:11\n") << ended << "FAILED"
                                               << "" << 0 << 11 << "";
    QTest::newRow("could not launch") << exited(0, "FAILED|0:53\n") << ended << "FAILED"
                                      << "" << 0 << 53 << "";
    // The state is cut after its first word, so that it can be compared with plain "CANCELLED";
    // the rest, "by 0", goes into detail.
    QTest::newRow("cancelled by a user id")
        << exited(0, "CANCELLED by 0|0:15\n") << ended << "CANCELLED"
        << "by 0" << 0 << 15 << "";
    QTest::newRow("timeout") << exited(0, "TIMEOUT|0:0\n") << ended << "TIMEOUT"
                             << "" << 0 << 0 << "";
    QTest::newRow("out of memory") << exited(0, "OUT_OF_MEMORY|0:125\n") << ended << "OUT_OF_MEMORY"
                                   << "" << 0 << 125 << "";
    QTest::newRow("node failure") << exited(0, "NODE_FAIL|0:0\n") << ended << "NODE_FAIL"
                                  << "" << 0 << 0 << "";
    QTest::newRow("not recorded yet") << exited(0, "") << notYet << ""
                                      << "" << -1 << 0 << "";
    // Accounting can lag behind squeue. The 0:0 of such a record is not a result yet, so neither
    // its state nor its exit status is passed on.
    QTest::newRow("still pending in accounting after the end")
        << exited(0, "PENDING|0:0\n") << notYet << ""
        << "" << -1 << 0 << "";
    QTest::newRow("still running in accounting after the end")
        << exited(0, "RUNNING|0:0\n") << notYet << ""
        << "" << -1 << 0 << "";
    // A record needs both of its fields. COMPLETED without a code is not taken as exit status 0
    // but as no record so far.
    QTest::newRow("exit code missing") << exited(0, "COMPLETED|\n") << notYet << ""
                                       << "" << -1 << 0 << "";
    QTest::newRow("state missing") << exited(0, "|0:0\n") << notYet << ""
                                   << "" << -1 << 0 << "";
    QTest::newRow("a login shell's banner before the record")
        << exited(0, "Welcome to the cluster\n4242\nCOMPLETED|0:0\n") << ended << "COMPLETED"
        << "" << 0 << 0 << "";
    QTest::newRow("accounting is off")
        << exited(1, "", "Slurm accounting storage is disabled\n") << unavailable << ""
        << "" << -1 << 0 << "Slurm accounting storage is disabled";
    QTest::newRow("bad id") << exited(1, "", "sacct: fatal: Bad job/step specified: abc\n")
                            << unavailable << ""
                            << "" << -1 << 0 << "sacct: fatal: Bad job/step specified: abc";
    QTest::newRow("no answer") << timedOut() << unavailable << ""
                               << "" << -1 << 0
                               << "sacct gave no answer within 30 s and was stopped";
}

void TestSlurmReplies::sacct()
{
    QFETCH(CommandResult, result);
    QFETCH(AccountingReply::Kind, kind);
    QFETCH(QString, state);
    QFETCH(QString, detail);
    QFETCH(int, exitStatus);
    QFETCH(int, signal);
    QFETCH(QString, error);
    const AccountingReply reply = readSacctReply(result);
    QCOMPARE(reply.kind, kind);
    QCOMPARE(reply.state, state);
    QCOMPARE(reply.detail, detail);
    QCOMPARE(reply.exitStatus, exitStatus);
    QCOMPARE(reply.signal, signal);
    QCOMPARE(reply.error, error);
}

// A task is named with its array's id; a whole array, or a job, by its id alone.
void TestSlurmReplies::sacctAndScancelNameTheTask()
{
    // The values are id, cluster and task, in that order; -1 makes the reference mean the whole
    // job or array.
    const SlurmJobRef task{"12", "", 3};
    const SlurmJobRef array{"12", "", -1};
    // -X leaves out the rows of the job's steps, -n the heading, and -P puts bars between the
    // fields. readSacctReply() expects the state before the exit code, as asked for here.
    QCOMPARE(sacctArguments(task),
             (QStringList{"-n", "-P", "-X", "-j", "12_3", "-o", "State,ExitCode"}));
    QCOMPARE(scancelArguments({task}), QStringList{"12_3"});
    QCOMPARE(scancelArguments({array}), QStringList{"12"});
    // References of one cluster share a single --clusters option in front of the ids. Task 0 has
    // to be named as 5_0: a plain 5 would cancel the whole array.
    QCOMPARE(scancelArguments({SlurmJobRef{"5", "local", 0}, SlurmJobRef{"5", "local", 2}}),
             (QStringList{"--clusters=local", "5_0", "5_2"}));
}

// Each job as "<id>=<kind> <state>|<detail>|<exit status>|<signal>|<error>".
using Accounted = QMap<QString, QString>;

// Several jobs are asked about in one call. Tasks are asked for by their array, so the answer may
// hold other tasks as well, and a JobID column is needed to match rows to jobs. Each job asked
// about gets an entry, also where sacct printed no row for it.
void TestSlurmReplies::sacctOfSeveral_data()
{
    QTest::addColumn<QStringList>("jobs"); // as toText() gives them
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandResult>("result");
    QTest::addColumn<Accounted>("accounted");

    const QStringList rows{"-n", "-P", "-X", "-j"};
    const QStringList withId{"-o", "JobID,State,ExitCode"};
    // A single job without a task keeps the short form: the row carries no id, and the entry's key
    // comes from the request.
    QTest::newRow("one job of its own: as for one")
        << QStringList{"40"} << (rows + QStringList{"40", "-o", "State,ExitCode"})
        << exited(0, "FAILED|1:0\n") << Accounted{{"40", "ended FAILED||1|0|"}};
    // What the local cluster recorded for an array of ten, two at once, cancelled.
    QTest::newRow("tasks cancelled running and pending")
        << QStringList{"1_0", "1_1", "1_5"} << (rows + QStringList{"1"} + withId)
        << exited(0, "1_0|CANCELLED by 0|0:15\n1_1|CANCELLED by 0|0:15\n"
                     "1_[2-9%2]|CANCELLED by 0|0:0\n")
        << Accounted{{"1_0", "ended CANCELLED|by 0|0|15|"},
                     {"1_1", "ended CANCELLED|by 0|0|15|"},
                     {"1_5", "ended CANCELLED|by 0|0|0|"}};
    // Even one task is asked for through its array, unlike a single job. 7_4 then comes along in
    // the answer but was not asked about, so it gets no entry.
    QTest::newRow("a lone task: its array")
        << QStringList{"7_3"} << (rows + QStringList{"7"} + withId)
        << exited(0, "7_3|COMPLETED|0:0\n7_4|RUNNING|0:0\n")
        << Accounted{{"7_3", "ended COMPLETED||0|0|"}};
    // Three rows cover 1_4: a pending sum, its own and a cancelled sum. Its own wins although it
    // stands neither first nor last. A sum decides only for a task without a row, as for 1_5 in
    // the cancelled array above, which lies within 1_[2-9%2].
    QTest::newRow("a task's own row before its array's")
        << QStringList{"1_4"} << (rows + QStringList{"1"} + withId)
        << exited(0, "1_[2-9]|PENDING|0:0\n1_4|COMPLETED|0:0\n1_[4-5]|CANCELLED|0:0\n")
        << Accounted{{"1_4", "ended COMPLETED||0|0|"}};
    // 5_0 and 5_2 both lead to array 5, which is named once. The keys of the replies leave out the
    // cluster. 9 has no row and still gets an entry, as not recorded yet.
    QTest::newRow("jobs and arrays of one cluster, each once")
        << QStringList{"5_0;c2", "5_2;c2", "8;c2", "9;c2"}
        << (QStringList{"--clusters=c2"} + rows + QStringList{"5,8,9"} + withId)
        << exited(0, "5_0|TIMEOUT|0:0\n5_2|RUNNING|0:0\n8|OUT_OF_MEMORY|0:125\n")
        << Accounted{{"5_0", "ended TIMEOUT||0|0|"},
                     {"5_2", "not yet ||-1|0|"},
                     {"8", "ended OUT_OF_MEMORY||0|125|"},
                     {"9", "not yet ||-1|0|"}};
    // 3 lacks its exit code, abc is no id, and 4 has one field too many. None of them is read in
    // part, so both jobs stay as not recorded yet.
    QTest::newRow("rows of another shape are no record")
        << QStringList{"3", "4"} << (rows + QStringList{"3,4"} + withId)
        << exited(0, "3|COMPLETED\nabc|COMPLETED|0:0\n4|COMPLETED|0:0|x\n")
        << Accounted{{"3", "not yet ||-1|0|"}, {"4", "not yet ||-1|0|"}};
    // A failed call concerns all jobs in it, so each gets the same error under its own key, the
    // task as 4_1 and not as its array.
    QTest::newRow("accounting is off: for each")
        << QStringList{"3", "4_1"} << (rows + QStringList{"3,4"} + withId)
        << exited(1, "", "Slurm accounting storage is disabled\n")
        << Accounted{{"3", "unavailable ||-1|0|Slurm accounting storage is disabled"},
                     {"4_1", "unavailable ||-1|0|Slurm accounting storage is disabled"}};
    QTest::newRow("no answer: for each")
        << QStringList{"3", "4"} << (rows + QStringList{"3,4"} + withId) << timedOut()
        << Accounted{{"3", "unavailable ||-1|0|sacct gave no answer within 30 s and was stopped"},
                     {"4", "unavailable ||-1|0|sacct gave no answer within 30 s and was stopped"}};
}

void TestSlurmReplies::sacctOfSeveral()
{
    QFETCH(QStringList, jobs);
    QFETCH(QStringList, arguments);
    QFETCH(CommandResult, result);
    QFETCH(Accounted, accounted);
    // fromRecord() is needed because tasks are among the jobs and fromText() refuses them. The
    // dereference below relies on each text in the table being a valid record.
    QVector<SlurmJobRef> refs;
    for (const QString &job : jobs)
        refs << *SlurmJobRef::fromRecord(job);
    QCOMPARE(sacctArguments(refs), arguments);
    const QHash<QString, AccountingReply> replies = readSacctReplies(refs, result);
    // Indexed by the kind, so the order has to follow the enumeration, and a kind added there
    // needs a name here, or the index runs past the end.
    static const char *const kinds[] = {"ended", "not yet", "unavailable"};
    // The replies come in a QHash, which has no order; the QMap sorts them like the table. The
    // error is filled in last, so that a percent sign and digit in Slurm's words is not taken for
    // a place marker by a later arg().
    Accounted read;
    for (auto it = replies.cbegin(); it != replies.cend(); ++it)
        read.insert(it.key(), QStringLiteral("%1 %2|%3|%4|%5|%6")
                                  .arg(kinds[it->kind], it->state, it->detail)
                                  .arg(it->exitStatus)
                                  .arg(it->signal)
                                  .arg(it->error));
    // The keys are compared first, which catches jobs too many or missing. The loop could not: it
    // visits expected jobs only, and read[job] would quietly add an empty entry for a missing one.
    QCOMPARE(read.keys(), accounted.keys());
    for (const QString &job : accounted.keys())
        QCOMPARE(read[job], accounted[job]);
}

void TestSlurmReplies::scancel_data()
{
    QTest::addColumn<CommandResult>("result");
    QTest::addColumn<QString>("error");
    QTest::newRow("running job") << exited(0, "") << "";
    // scancel says nothing about a job it does not know: the state has to confirm.
    QTest::newRow("unknown job, exit 0 all the same") << exited(0, "") << "";
    // "error: " is taken out and the command's name stays, as for sbatch. The messages of squeue
    // and sacct are kept whole instead, see "squeue: error: Invalid job id: abc" above.
    QTest::newRow("no controller")
        << exited(8, "",
                  "scancel: error: Kill job error on job id 6: Unable to contact slurm "
                  "controller (connect failure)\n")
        << "scancel: Kill job error on job id 6: Unable to contact slurm controller (connect "
           "failure)";
    QTest::newRow("bad id") << exited(1, "", "scancel: error: Invalid job id abc\n")
                            << "scancel: Invalid job id abc";
    QTest::newRow("no answer") << timedOut()
                               << "scancel gave no answer within 30 s and was stopped";
}

void TestSlurmReplies::scancel()
{
    QFETCH(CommandResult, result);
    QFETCH(QString, error);
    // No value means that scancel reported no failure, which the table writes as an empty string.
    QCOMPARE(readScancelReply(result).value_or(QString()), error);
}

// readClusterName() returns just a name. A missing line, a failed command and a timeout all give
// the empty string, so an empty name means "not known" and carries no reason.
void TestSlurmReplies::clusterName_data()
{
    QTest::addColumn<CommandResult>("result");
    QTest::addColumn<QString>("name");
    // The name is found among other settings, and the padding around the equals sign is not part
    // of key or value.
    QTest::newRow("scontrol show config")
        << exited(0, "Configuration data as of 2027-01-03T01:00:00\n"
                     "AccountingStorageType   = (null)\n"
                     "ClusterName             = hpc-2\n"
                     "CompleteWait            = 0 sec\n")
        << "hpc-2";
    // The key has to match whole. The longer key comes first here, so a test for its beginning
    // alone would return x.
    QTest::newRow("a key that only begins alike")
        << exited(0, "ClusterNameSuffix = x\nClusterName = hpc\n") << "hpc";
    QTest::newRow("no name") << exited(0, "AccountingStorageType = (null)\n") << "";
    QTest::newRow("no controller") << exited(1, "",
                                             "slurm_load_ctl_conf error: Unable to contact "
                                             "slurm controller (connect failure)\n")
                                   << "";
    QTest::newRow("timed out") << timedOut() << "";
}

void TestSlurmReplies::clusterName()
{
    QFETCH(CommandResult, result);
    QFETCH(QString, name);
    QCOMPARE(readClusterName(result), name);
}

// No application object is created, which is enough as long as the tests need no event loop. The
// include after it brings in moc's output, needed because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_APPLESS_MAIN(TestSlurmReplies)
#include "tst_slurm_replies.moc"

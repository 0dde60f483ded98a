/*
 * Plays a machine that runs jobs by recording calls in public lists and answering with signals; no
 * process is started. A job enters the table of processes through start or attach and leaves it
 * through stop, and run and stop act only on ids found there. The settings page and the functions
 * of the backend kind share one key in the settings file. The backend sees a new host only once
 * readSettings has copied it over, so that has to happen before start.
 */
#include "fake_backend.h"

#include "config/settings_file.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>

namespace {

const QString hostKey = QStringLiteral("fake/host");

QString storedHost(const QString &settingsFile)
{
    // A missing file or key gives an empty string, which isSetUp takes as not set up.
    return QSettings(settingsFile, QSettings::IniFormat).value(hostKey).toString();
}

} // namespace

QString FakeBackend::jobLabel(const JobProcess &process) const
{
    return QStringLiteral("Fake job %1").arg(process.schedulerJobId);
}

void FakeBackend::start(const JobRequest &request)
{
    startRequests << request;
    if (host == QLatin1String("refuse")) {
        emit ended(request.id, JobOutcome::couldNotStart(QStringLiteral("refused by ") + host));
        return;
    }
    JobProcess process;
    // The list already holds this request, so the first job gets "1". Refused requests count too:
    // after one refusal the next accepted job gets "2".
    process.schedulerJobId = QString::number(startRequests.size());
    processes.insert(request.id, process);
    emit started(request.id, process);
    emit stateChanged(request.id, JobState::Queued);
}

void FakeBackend::attach(const JobRequest &request, const JobProcess &process)
{
    attached.insert(request.id, process);
    processes.insert(request.id, process);
    emit started(request.id, process);
    emit stateChanged(request.id, JobState::Running);
}

void FakeBackend::run(const JobId &id)
{
    if (processes.contains(id))
        emit stateChanged(id, JobState::Running);
}

Result<JobBackend::StopResult> FakeBackend::stop(const JobId &id)
{
    if (!processes.contains(id))
        return StopResult::NotRunning;
    stopped << id;
    // Removed before any signal goes out, so a second stop of the same id returns NotRunning and
    // cannot cause a second end.
    processes.remove(id);
    emit stateChanged(id, JobState::Stopping);
    // With this object as context, the pending end is dropped if the backend is destroyed first.
    QTimer::singleShot(0, this, [this, id] { emit ended(id, JobOutcome::stoppedByUser()); });
    return StopResult::Requested;
}

FakeSettingsPage::FakeSettingsPage(const QString &settingsFile, QWidget *parent)
    : BackendSettingsPage(parent), host(new QLineEdit(storedHost(settingsFile)))
{
    host->setObjectName(QStringLiteral("fakeHost"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Host:"), host);
}

std::optional<QString> FakeSettingsPage::problem() const
{
    if (host->text().trimmed().isEmpty())
        return QStringLiteral("Host: the fake machine needs a name");
    return std::nullopt;
}

std::optional<QString> FakeSettingsPage::store(const QString &settingsFile) const
{
    QSettings file(settingsFile, QSettings::IniFormat);
    file.setValue(hostKey, host->text().trimmed());
    return writeSettingsFile(file);
}

BackendKind fakeBackendKind()
{
    BackendKind kind;
    kind.name = QStringLiteral("fake");
    kind.menuEntryName = QStringLiteral("actionRunJobsOnFake");
    kind.choiceName = QStringLiteral("onFakeMachine");
    kind.choiceText = QStringLiteral("On the fake machine");
    kind.settingsGroup = QStringLiteral("fake");
    kind.make = [] { return new FakeBackend; };
    kind.whereJobsRun = [](const QString &settingsFile) {
        const QString host = storedHost(settingsFile);
        return QStringLiteral("Jobs run on the fake machine") +
               (host.isEmpty() ? QString() : QLatin1Char(' ') + host);
    };
    kind.isSetUp = [](const QString &settingsFile) { return !storedHost(settingsFile).isEmpty(); };
    kind.readSettings = [](JobBackend &backend, const QString &settingsFile) {
        // The cast is unchecked: it relies on the backend being one that make of this same kind
        // created.
        static_cast<FakeBackend &>(backend).host = storedHost(settingsFile);
    };
    kind.settingsPage = [](const QString &settingsFile, const SettingsSnapshot &,
                           QWidget *parent) -> BackendSettingsPage * {
        return new FakeSettingsPage(settingsFile, parent);
    };
    return kind;
}

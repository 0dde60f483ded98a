// A third way of running jobs, for the tests: a machine that exists only in memory. A
// job there starts queued, runs when the test says so, and stops when asked; jobs of
// an earlier window are found again by their id. Its settings are one host name in
// [fake] of settings.ini, set on its page in "Where jobs run…".
#pragma once

#include "job_controls/backend_settings_page.h"
#include "jobs/job_backends.h"

#include <QHash>

class QLineEdit;

class FakeBackend : public JobBackend
{
    Q_OBJECT
  public:
    QString name() const override { return QStringLiteral("fake"); }
    QString jobLabel(const JobProcess &process) const override;
    // Queued at once; a host named "refuse" refuses every job.
    void start(const JobRequest &request) override;
    void attach(const JobRequest &request, const JobProcess &process) override;
    // Requested; the end follows from the event loop.
    Result<StopResult> stop(const JobId &id) override;

    // The job starts running on the machine.
    void run(const JobId &id);

    QString host;                       // as settings.ini had it at the last start
    QVector<JobRequest> startRequests;  // every start() in order
    QHash<JobId, JobProcess> attached;  // every attach()
    QVector<JobId> stopped;             // every stop() of a job it runs
    QHash<JobId, JobProcess> processes; // the jobs it runs
};

class FakeSettingsPage : public BackendSettingsPage
{
    Q_OBJECT
  public:
    FakeSettingsPage(const QString &settingsFile, QWidget *parent);

    std::optional<QString> problem() const override;
    std::optional<QString> store(const QString &settingsFile) const override;

  private:
    QLineEdit *host;
};

BackendKind fakeBackendKind();

// Every way of running jobs, each registered once with what the window needs to offer
// it: its name, its entry in the Jobs menu and its choice in "Where jobs run…", its
// group in settings.ini, whether it is set up, and its optional settings page. The
// window, its menus, reattach and stop go through this list and never name a backend.
#pragma once

#include "command/settings_snapshot.h"
#include "job_backend.h"

#include <QHash>
#include <QObject>
#include <QVector>

#include <functional>
#include <vector>

class BackendSettingsPage;
class QWidget;

struct BackendKind
{
    // Stored with each job and, when chosen, in settings.ini: "local", "slurm".
    QString name;
    // The object names of its entry in the Jobs menu and of its choice in "Where jobs
    // run…", and the choice's text ("On a Slurm cluster").
    QString menuEntryName;
    QString choiceName;
    QString choiceText;
    // Its own group in settings.ini; empty when it keeps no settings.
    QString settingsGroup;

    // Makes the one backend of a window; the registry owns it.
    std::function<JobBackend *()> make;
    // Where jobs run on it, one line for the Jobs menu, as settings.ini has it ("Jobs
    // run on the Slurm cluster (partition short)").
    std::function<QString(const QString &settingsFile)> whereJobsRun;
    // Whether settings.ini has what it needs to take jobs; none: always.
    std::function<bool(const QString &settingsFile)> isSetUp;
    // Takes settings.ini's settings before each new job; none: it keeps none.
    std::function<void(JobBackend &backend, const QString &settingsFile)> readSettings;
    // Its page in "Where jobs run…", filled from settings.ini; none: it has none. The
    // job's settings give the defaults the page shows.
    std::function<BackendSettingsPage *(const QString &settingsFile,
                                        const SettingsSnapshot &jobSettings, QWidget *parent)>
        settingsPage;
};

class JobBackends : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;
    // Deletes the backends, the last registered first.
    ~JobBackends() override;

    // Registers the kind and makes its backend; added() follows.
    JobBackend *add(const BackendKind &kind);

    // In the order of registration.
    QVector<const BackendKind *> kinds() const;
    QVector<JobBackend *> backends() const;
    // Null for a name none has.
    JobBackend *backend(const QString &name) const;
    const BackendKind *kind(const QString &name) const;
    QHash<QString, JobBackend *> byName() const;

    // The name of the backend settings.ini chooses for new jobs: the first registered
    // (this computer) when the choice names none that is set up.
    QString chosen(const QString &settingsFile) const;
    // That backend, its settings read from the file.
    JobBackend *forNewJobs(const QString &settingsFile) const;
    // The named backend, its settings read from the file; null for a name none has.
    JobBackend *readyToRun(const QString &name, const QString &settingsFile) const;

  signals:
    void added(JobBackend *backend);

  private:
    struct Entry
    {
        BackendKind kind;
        JobBackend *backend;
    };
    std::vector<Entry> entries;
};

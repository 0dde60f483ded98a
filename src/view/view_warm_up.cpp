#include "view_warm_up.h"

#include "common/helper_programs.h"
#include "slurm/command_runner.h"
#include "view_module.h"

#include <QFileInfo>

namespace {

QString warmUpProgram()
{
    QString chosen = qEnvironmentVariable(viewWarmUpVariable);
    if (!chosen.isEmpty())
        return chosen;
    return helperProgram(runningProgramFolder(), QStringLiteral("tovalin-view-warm-up"));
}

} // namespace

ViewWarmUp::ViewWarmUp(QObject *parent, std::chrono::milliseconds delayBeforeStart)
    : QObject(parent)
{
    delay.setSingleShot(true);
    connect(&delay, &QTimer::timeout, this, &ViewWarmUp::start);
    delay.start(delayBeforeStart);
}

void ViewWarmUp::start()
{
    const QString program = warmUpProgram();
    const QString module = viewModuleFile();
    if (module.isEmpty() || !QFileInfo(program).isExecutable())
        return;
    // A failed warm-up leaves the cache as it was: the first opening says why it
    // cannot draw, if it cannot.
    CommandRun::start(Command{program, {module}}, viewWarmUpTimeLimit, this,
                      [this](const CommandResult &result) { emit finished(result.succeeded()); });
}

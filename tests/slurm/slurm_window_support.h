// What the tests of Slurm jobs in the window share: the fields of the "Where jobs run"
// dialog by name, the dialog filled in and saved as a user does it, the Jobs menu's
// entries, and a job set up in the window.
#pragma once

#include "jobs/job_backends.h"
#include "slurm/slurm_backend.h"
#include "slurm/slurm_settings.h"
#include "support/job_in_window.h"
#include "support/steady_md.h"
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace slurmwindow {

template <typename Widget> Widget *field(QDialog &dialog, const char *name)
{
    Widget *found = dialog.findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("the dialog has no %s named %s", Widget::staticMetaObject.className(), name);
    return found;
}

inline void typeInto(QDialog &dialog, const char *name, const QString &text)
{
    QLineEdit *edit = field<QLineEdit>(dialog, name);
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Clicks a choice on its text, where a user clicks: the button stretches across the
// dialog, and its middle may be empty space.
inline void choose(QDialog &dialog, const char *name)
{
    QAbstractButton *button = field<QAbstractButton>(dialog, name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

inline void press(QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(field<QDialogButtonBox>(dialog, "buttons")->button(which), Qt::LeftButton);
}

inline QAction *entry(MainWindowFixture &f, const char *name)
{
    QAction *action = f.window.findChild<QAction *>(QLatin1String(name));
    if (!action)
        qFatal("the window has no action %s", name);
    return action;
}

// Jobs > "Where jobs run…": "On a Slurm cluster", the fields as fill sets them, Save.
// True when the settings were saved (the dialog closed as accepted).
inline bool setUpCluster(MainWindowFixture &f, const std::function<void(QDialog &)> &fill = {})
{
    bool saved = false;
    f.dialogs.onModal = [&](QDialog &dialog) {
        choose(dialog, "onSlurmCluster");
        if (fill)
            fill(dialog);
        press(dialog, QDialogButtonBox::Save);
        saved = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    };
    entry(f, "actionWhereJobsRun")->trigger();
    f.dialogs.onModal = nullptr;
    return saved;
}

// The window's Slurm backend.
inline SlurmBackend *slurmBackendOf(Ui_MainWindow &ui)
{
    return qobject_cast<SlurmBackend *>(ui.backends->backend(QStringLiteral("slurm")));
}

// Polls four times a second, so that a short job's running is seen.
inline void pollQuickly(Ui_MainWindow &ui)
{
    SlurmBackend::Timing timing;
    timing.pollInterval = std::chrono::milliseconds(250);
    slurmBackendOf(ui)->setTiming(timing);
}

// Copies the structure from the test data into the folder and loads it, chooses the
// task, names the job and presses "Load settings", as a user does. False when the
// structure could not be copied or the task is not offered.
inline bool prepareJob(MainWindowFixture &f, const QString &folder, const QString &structure,
                       const QString &task, const QString &jobName)
{
    const QString path = folder + QLatin1Char('/') + structure;
    if (!QDir().mkpath(folder) ||
        !QFile::copy(qEnvironmentVariable("TOVALIN_TEST_DATA") + QLatin1Char('/') + structure,
                     path))
        return false;
    pickStructure(f, path);
    f.ui.comboBox->setCurrentIndex(f.ui.comboBox->findText(task));
    f.ui.lineEdit->setText(jobName);
    if (task == QLatin1String("MD simulation"))
        f.ui.lineEdit_13->setText(steadyWaterMdStep);
    QTest::mouseClick(f.ui.pushButton_2, Qt::LeftButton);
    return f.ui.comboBox->currentText() == task;
}

} // namespace slurmwindow

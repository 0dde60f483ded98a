#include "test_support.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

TempWorkingDir::TempWorkingDir() : previous(QDir::currentPath())
{
    QDir::setCurrent(dir.path());
}

TempWorkingDir::~TempWorkingDir()
{
    QDir::setCurrent(previous);
}

StdoutCapture::StdoutCapture() : fileName(dir.filePath(QStringLiteral("stdout")))
{
    std::fflush(stdout);
    savedFd = dup(STDOUT_FILENO);
    const int fd =
        open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    close(fd);
}

StdoutCapture::~StdoutCapture()
{
    std::fflush(stdout);
    dup2(savedFd, STDOUT_FILENO);
    close(savedFd);
}

QByteArray StdoutCapture::text()
{
    std::fflush(stdout);
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QStringList ScriptedDialogs::openFileNames(const QString &caption, const QString &filter)
{
    captions << caption;
    filters << filter;
    return nextFileNames.isEmpty() ? QStringList() : nextFileNames.dequeue();
}

QString ScriptedDialogs::existingFolder(const QString &caption)
{
    captions << caption;
    return nextFolders.isEmpty() ? QString() : nextFolders.dequeue();
}

QString ScriptedDialogs::saveFileName(const QString &caption, const QString &suggestedPath,
                                      const QString &filter)
{
    captions << caption;
    filters << filter;
    suggestedPaths << suggestedPath;
    return nextSaveNames.isEmpty() ? QString() : nextSaveNames.dequeue();
}

bool ScriptedDialogs::askYesNo(const QString &title, const QString &text)
{
    questions << title + QLatin1Char('|') + text;
    return !nextAnswers.isEmpty() && nextAnswers.dequeue();
}

void ScriptedDialogs::runModal(QDialog &dialog)
{
    if (onModal)
        onModal(dialog);
}

bool ScriptedDialogs::runModalAccepted(QDialog &dialog)
{
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (onModal)
        onModal(dialog);
    const bool accepted = dialog.result() == QDialog::Accepted;
    dialog.hide();
    return accepted;
}

#include <QtTest>

MainWindowFixture::MainWindowFixture(Indicators indicators)
{
    ui.setupUi(&window);
    jobsMenu = new JobsMenu(&window, &ui);
    if (indicators == Indicators::Still) {
        for (QTimer *timer : {ui.cpu_timer, ui.ram_timer, ui.hdd_timer})
            timer->stop();
    }
    ui.dialogs = &dialogs;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

QWidget *placedWidget(const QMainWindow &window, const QString &name, const QString &className,
                      const QString &parentName, const QRect &geometry)
{
    const auto found = window.findChildren<QWidget *>(name);
    [&] {
        QCOMPARE(found.size(), 1);
        QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), className);
        QCOMPARE(found.first()->parentWidget()->objectName(), parentName);
        QCOMPARE(found.first()->geometry(), geometry);
    }();
    return QTest::currentTestFailed() ? nullptr : found.first();
}

void clickItem(QListWidget *list, QListWidgetItem *item)
{
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(item).center());
}

void WindowTest::openWindow(Indicators indicators)
{
    workingDir = std::make_unique<TempWorkingDir>();
    output = std::make_unique<StdoutCapture>();
    f = std::make_unique<MainWindowFixture>(indicators);
}

void WindowTest::closeWindow()
{
    f.reset();
    output.reset();
    workingDir.reset();
}

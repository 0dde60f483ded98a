/*
 * Builds the surroundings of a window test and acts on the window as a user would. openWindow sets
 * up the working directory, the capture of standard output and the window fixture, and closeWindow
 * takes them down in reverse. The fixture connects the window to scripted dialogs, which answer
 * from queues the test fills beforehand. The remaining helpers find and check widgets, click list
 * items and turn lists or captured output into texts to compare.
 */
#include "test_support.h"

#include "app/desktop_integration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    // Flushed first, or text printed before the capture would end up in it.
    std::fflush(stdout);
    savedFd = dup(STDOUT_FILENO);
    const int fd =
        open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Redirecting the descriptor itself also catches output that bypasses stdio's buffer, such as
    // that of child processes.
    dup2(fd, STDOUT_FILENO);
    close(fd);
}

StdoutCapture::~StdoutCapture()
{
    // What is still buffered must reach the file before descriptor 1 is put back.
    std::fflush(stdout);
    dup2(savedFd, STDOUT_FILENO);
    close(savedFd);
}

QByteArray StdoutCapture::text()
{
    // Printed text may still sit in stdio's buffer, where reading the file would miss it.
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
    // The short-circuit keeps dequeue from running on an empty queue, which Qt does not allow.
    return !nextAnswers.isEmpty() && nextAnswers.dequeue();
}

void ScriptedDialogs::runModal(QDialog &dialog)
{
    if (onModal)
        onModal(dialog);
}

bool ScriptedDialogs::runModalAccepted(QDialog &dialog)
{
    // Clears any earlier result, so only an acceptance during this call counts.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (onModal)
        onModal(dialog);
    const bool accepted = dialog.result() == QDialog::Accepted;
    dialog.hide();
    return accepted;
}

#include <QtTest>

// Within the initialiser, history means the parameter; an empty one selects jobs.sqlite in
// dataFolder, which is declared earlier and so already exists.
MainWindowFixture::MainWindowFixture(Indicators indicators, const QString &history)
    : history(history.isEmpty() ? dataFolder.filePath(QStringLiteral("jobs.sqlite")) : history)
{
    ui.setupUi(&window);
    jobsMenu = new JobsMenu(&window, &ui, historyPath());
    addDesktopIntegration(&window, ui);
    if (indicators == Indicators::Still) {
        for (QTimer *timer : {ui.cpu_timer, ui.ram_timer, ui.hdd_timer})
            timer->stop();
    }
    // Must come before a test acts on the window, so that its choosers and questions reach the
    // scripted queues.
    ui.dialogs = &dialogs;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

QWidget *placedWidget(const QMainWindow &window, const QString &name, const QString &className,
                      const QString &parentName, const QRect &geometry)
{
    const auto found = window.findChildren<QWidget *>(name);
    // QCOMPARE returns without a value when it fails, which a function returning a pointer cannot
    // do; inside the lambda it leaves only the lambda, and skips the later checks that need
    // found.first().
    [&] {
        QCOMPARE(found.size(), 1);
        QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), className);
        QCOMPARE(found.first()->parentWidget()->objectName(), parentName);
        QCOMPARE(found.first()->geometry(), geometry);
    }();
    // The flag covers the whole test function, so an earlier failure there also gives null.
    return QTest::currentTestFailed() ? nullptr : found.first();
}

void clickItem(QListWidget *list, QListWidgetItem *item)
{
    // An item scrolled out of view has its rectangle outside the viewport, where the click would
    // miss it.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(item).center());
}

void doubleClickItem(QListWidget *list, QListWidgetItem *item)
{
    clickItem(list, item);
    // Taken after clickItem, whose scrolling may have moved the item.
    const QPoint centre = list->visualItemRect(item).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

QStringList rows(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

QStringList lines(const QByteArray &printed)
{
    QStringList result = QString::fromUtf8(printed).split(QLatin1Char('\n'));
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

QString WindowTest::makeFile(const QString &relativePath) const
{
    const QString path = QDir(workingDir->path()).filePath(relativePath);
    QFile file(path);
    // Opening a file does not create its folders, so they are made first. A failure only prints a
    // warning, and the path is returned all the same.
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly))
        qWarning("could not make %s", qPrintable(path));
    return path;
}

void WindowTest::openWindow(Indicators indicators, const QString &history)
{
    // The directory comes first so that relative paths used while the window is built fall inside
    // it; the capture precedes the window to catch what its construction prints.
    workingDir = std::make_unique<TempWorkingDir>();
    output = std::make_unique<StdoutCapture>();
    f = std::make_unique<MainWindowFixture>(indicators, history);
}

void WindowTest::closeWindow()
{
    // The window goes while its output is still captured and its working directory still exists.
    f.reset();
    output.reset();
    workingDir.reset();
}

// Files dropped on the window from a file manager: real QMimeData with file URLs,
// delivered as drag-enter, drag-move and drop events, onto the structure list and
// onto other parts of the window.

#include "support/stream_capture.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QMimeData>
#include <QtTest>

namespace {

// The reason expected for an existing file whose name does not fit. It is compared word for word
// with what the window prints, so a change to that message has to be made here too.
const QString notAStructure =
    QStringLiteral("only XYZ files (*.xyz) and files named coord are structures");

// Only for local paths. fromLocalFile() takes the path as plain text, so blanks and characters
// such as those in "CH₂Cl₂ run.xyz" need no escaping by the caller.
QList<QUrl> fileUrls(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

// What a file manager offers: the URLs, and their paths as text beside them.
std::unique_ptr<QMimeData> filesFromAFileManager(const QList<QUrl> &urls)
{
    // The caller owns the data and has to keep it until dragAndDrop() returns, since drag and drop
    // events hold only a pointer to it.
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    QStringList paths;
    for (const QUrl &url : urls)
        paths << url.toString();
    data->setText(paths.join(QLatin1Char('\n')));
    return data;
}

// Drags the data over the middle of the widget and drops it there. The action the
// window answered with; IgnoreAction when it refused the drag or the drop.
Qt::DropAction dragAndDrop(QWidget *target, const QMimeData &data,
                           Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction |
                                                     Qt::LinkAction)
{
    // In the target's own coordinates. sendEvent() does no search for the widget under the point,
    // so the caller has to name the one that takes drops: for a list or a text editor that is its
    // viewport.
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // QApplication offers the enter event to the target and then to its parents until one accepts,
    // and that one gets the move and the drop. Without an accepted enter event the other two would
    // reach nobody.
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // A drop event carries a proposed action even when nobody takes it, so dropAction() counts
    // only once the event is accepted.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

} // namespace

// QtTest calls init() and cleanup() around each case and each data row, so every row of a table
// opens a window of its own.
class TestStructureDrops : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void severalFilesOntoTheListAreAppendedInOrder();
    void refusedOnesGetOneLineEachAndTheOthersGoIn();
    void filesDroppedAnywhereOnTheWindow_data();
    void filesDroppedAnywhereOnTheWindow();
    void textDraggedIntoAFieldStaysText();
    void theOriginalIsNeverMoved_data();
    void theOriginalIsNeverMoved();
};

void TestStructureDrops::init()
{
    openWindow();
}

void TestStructureDrops::cleanup()
{
    closeWindow();
}

// The row loaded beforehand shows that a drop appends instead of replacing. The dropped names are
// out of alphabetical order, hold b.xyz twice, and include an upper-case suffix and a coord in a
// subfolder: all five have to follow the first row as given, six rows in the end.
void TestStructureDrops::severalFilesOntoTheListAreAppendedInOrder()
{
    // Queued before the click, because the click on the load button takes its file names from
    // here.
    f->dialogs.nextFileNames << QStringList{"/m/first.xyz"};
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    const QStringList files{makeFile("b.xyz"), makeFile("mols/coord"), makeFile("A.XYZ"),
                            makeFile("my mols/CH₂Cl₂ run.xyz"), makeFile("b.xyz")};

    const auto data = filesFromAFileManager(fileUrls(files));
    QCOMPARE(dragAndDrop(f->ui.listWidget->viewport(), *data), Qt::CopyAction);
    QCOMPARE(rows(f->ui.listWidget), QStringList{"/m/first.xyz"} + files);
    QCOMPARE(lines(output->text()), QStringList());
    // Like the load dialog, a drop fills no field: that waits for a click.
    QCOMPARE(f->ui.lineEdit_18->text(), QString());
}

// Seven URLs are dropped: the first and the last become rows, and the five between them give one
// line each, in the order of the drop.
void TestStructureDrops::refusedOnesGetOneLineEachAndTheOthersGoIn()
{
    const QString a = makeFile("a.xyz");
    // The file is made only so that its folder exists; the folder's own path is what gets dropped.
    const QString folder = QFileInfo(makeFile("mols/x.xyz")).path();
    const QString pdb = makeFile("water.pdb");
    // The name fits a structure but no such file is made, so the refusal has to come from the
    // missing file and not from the name.
    const QString gone = QDir(workingDir->path()).filePath(QStringLiteral("gone.xyz"));
    const QString c = makeFile("c.xyz");
    QList<QUrl> urls = fileUrls({a, folder});
    // The path ends in .xyz, so only the scheme can be the reason for refusing it.
    urls << QUrl(QStringLiteral("https://example.org/mols/x.xyz"));
    urls << fileUrls({pdb, gone});
    // The scheme is file but the URL names a host. QUrl::isLocalFile() looks at the scheme alone
    // and is true here, so the host has to be checked as well.
    urls << QUrl(QStringLiteral("file://server/share/y.xyz"));
    urls << fileUrls({c});

    const auto data = filesFromAFileManager(urls);
    // The drop as a whole is answered with copy even though five of its seven URLs are refused.
    QCOMPARE(dragAndDrop(f->ui.listWidget->viewport(), *data), Qt::CopyAction);
    QCOMPARE(rows(f->ui.listWidget), (QStringList{a, c}));
    // Both places are filled by one arg() call, so a percent sign in a path could not be taken for
    // the second place.
    const QString line = QStringLiteral("Error: could not open structure %1: %2");
    QCOMPARE(lines(output->text()),
             (QStringList{line.arg(folder, QStringLiteral("it is a folder")),
                          line.arg(QStringLiteral("https://example.org/mols/x.xyz"),
                                   QStringLiteral("not a local file")),
                          line.arg(pdb, notAStructure),
                          line.arg(gone, QStringLiteral("No such file or directory")),
                          line.arg(QStringLiteral("file://server/share/y.xyz"),
                                   QStringLiteral("not a local file"))}));
}

void TestStructureDrops::filesDroppedAnywhereOnTheWindow_data()
{
    QTest::addColumn<QString>("target");
    // The window itself takes what lands on its labels, frames, buttons and menus.
    QTest::newRow("the window") << "MainWindow";
    QTest::newRow("the Input file editor") << "textEdit_5";
    QTest::newRow("the Monitor output pane") << "textEdit_3";
    QTest::newRow("the Final command field") << "lineEdit_2";
    QTest::newRow("the Job name field") << "lineEdit";
    QTest::newRow("a field of the settings tabs") << "lineEdit_6";
}

void TestStructureDrops::filesDroppedAnywhereOnTheWindow()
{
    QFETCH(QString, target);
    // findChild() searches below the window and would not find the window itself, hence the
    // separate branch.
    QWidget *widget = target == QLatin1String("MainWindow")
                          ? static_cast<QWidget *>(&f->window)
                          : f->window.findChild<QWidget *>(target);
    // An object name that no longer exists in the window stops the case here, before the null
    // pointer is used.
    QVERIFY(widget);
    // Text editors take drops on their viewport.
    if (auto *editor = qobject_cast<QTextEdit *>(widget))
        widget = editor->viewport();
    // The texts of all five fields in one string, joined in the same order again after the drop,
    // so a name typed into a neighbouring field would show too.
    const QString before = f->ui.textEdit_5->toPlainText() + f->ui.textEdit_3->toPlainText() +
                           f->ui.lineEdit_2->text() + f->ui.lineEdit->text() +
                           f->ui.lineEdit_6->text();
    const QStringList files{makeFile("a.xyz"), makeFile("coord")};

    // This data also holds the paths as text, which an editor or a line edit would insert by
    // itself if the window did not step in first.
    const auto data = filesFromAFileManager(fileUrls(files));
    QCOMPARE(dragAndDrop(widget, *data), Qt::CopyAction);
    QCOMPARE(rows(f->ui.listWidget), files);
    QCOMPARE(lines(output->text()), QStringList());
    // The file names are not typed into the field they were dropped on.
    QCOMPARE(f->ui.textEdit_5->toPlainText() + f->ui.textEdit_3->toPlainText() +
                 f->ui.lineEdit_2->text() + f->ui.lineEdit->text() + f->ui.lineEdit_6->text(),
             before);
}

void TestStructureDrops::textDraggedIntoAFieldStaysText()
{
    // With an empty field the result is the dropped text alone, wherever in the field the drop
    // lands.
    f->ui.lineEdit->clear();
    QMimeData text;
    text.setText(QStringLiteral("opt_run"));
    QCOMPARE(dragAndDrop(f->ui.lineEdit, text, Qt::CopyAction), Qt::CopyAction);
    QCOMPARE(f->ui.lineEdit->text(), QStringLiteral("opt_run"));
    QCOMPARE(rows(f->ui.listWidget), QStringList());

    // Text dropped on the list is no file: refused, with nothing printed.
    QCOMPARE(dragAndDrop(f->ui.listWidget->viewport(), text, Qt::CopyAction), Qt::IgnoreAction);
    QCOMPARE(rows(f->ui.listWidget), QStringList());
    QCOMPARE(lines(output->text()), QStringList());
}

// In a drag, answering with move tells the source that it may delete its original. So copy wins
// over move, link wins over move, and move alone is refused and leaves the list empty.
void TestStructureDrops::theOriginalIsNeverMoved_data()
{
    // The actions are stored as int, a type that QtTest columns take without registration, and are
    // turned back into Qt::DropActions for the drag.
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("answered");
    QTest::addColumn<bool>("listed");
    QTest::newRow("copy or move offered: copy")
        << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::CopyAction) << true;
    QTest::newRow("link or move offered: link")
        << int(Qt::LinkAction | Qt::MoveAction) << int(Qt::LinkAction) << true;
    QTest::newRow("only move offered: refused")
        << int(Qt::MoveAction) << int(Qt::IgnoreAction) << false;
}

void TestStructureDrops::theOriginalIsNeverMoved()
{
    QFETCH(int, offered);
    QFETCH(int, answered);
    QFETCH(bool, listed);
    const QString file = makeFile("a.xyz");
    const auto data = filesFromAFileManager(fileUrls({file}));
    QCOMPARE(int(dragAndDrop(f->ui.listWidget->viewport(), *data, Qt::DropActions(offered))),
             answered);
    QCOMPARE(rows(f->ui.listWidget), listed ? QStringList{file} : QStringList());
    // Refusing the move is silent, unlike refusing a single file of an accepted drop.
    QCOMPARE(lines(output->text()), QStringList());
}

QTEST_MAIN(TestStructureDrops)
#include "tst_structure_drops.moc"

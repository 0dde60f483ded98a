/*
 * Opens the program's main window afresh and compares its starting state with fixed expectations:
 * field values, menus, widget places, creation order, texts, fonts, scrolling, the project link
 * and the embedded pictures. The base class supplies the window as f and the captured printing as
 * output, which the tests share. The larger comparisons are driven by tables: a function ending in
 * _data fills the rows, and its namesake runs once per row. In the tables for places, order and
 * texts the row's tag is itself the object name by which the widget is looked up, so renaming a
 * widget means renaming its row.
 */
#include "app/embedded_images.h"
#include "support/holds_throughout.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QResource>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

#include <memory>

// QtTest finds the tests through the meta-object: private slots run in the order declared here,
// and a slot ending in _data is paired with its namesake instead of being run as a test. A new
// test must be declared among the slots, or it does not run.
class TestMainWindow : public WindowTest
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithEmptyFieldsAndDefaults();
    void startsWithoutPrintingOrRunningHandlers();
    void menusHoldTheirEntries();
    void widgetsSitWhereTheTableSays_data();
    void widgetsSitWhereTheTableSays();
    void widgetsAreCreatedInPanelOrder_data();
    void widgetsAreCreatedInPanelOrder();
    void textsAndFonts_data();
    void textsAndFonts();
    void monitorPaneStartsWithOneEmptyParagraph();
    void tabInsertsATabInTheEditors();
    void smallWindowScrollsInsteadOfMovingWidgets();
    void projectLinkOpensExternally();
    void imagesAreEmbeddedAsStored_data();
    void imagesAreEmbeddedAsStored();

  private:
};

// QtTest calls this once, ahead of the first init(), so the pictures are registered before a
// window is opened.
void TestMainWindow::initTestCase()
{
    registerEmbeddedImages();
}

// Runs before each test and again before each row of a table. Tests may therefore resize the
// window or type into it without putting anything back.
void TestMainWindow::init()
{
    openWindow();
}

void TestMainWindow::cleanup()
{
    closeWindow();
}

void TestMainWindow::startsWithEmptyFieldsAndDefaults()
{
    Ui_MainWindow &ui = f->ui;
    QCOMPARE(f->window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(f->window.windowTitle(), QStringLiteral("Tovalin by Velmora"));
    // smallWindowScrollsInsteadOfMovingWidgets relies on this starting size: it expects no scroll
    // bars until it shrinks the window itself.
    QCOMPARE(f->window.size(), QSize(1600, 931));
    QCOMPARE(ui.listWidget->count(), 0);
    QCOMPARE(ui.listWidget_2->count(), 0);
    QCOMPARE(ui.textEdit_5->toPlainText(), QString());
    QCOMPARE(ui.textEdit_3->toPlainText(), QString());
    QCOMPARE(ui.lineEdit_2->text(), QString());
    QCOMPARE(ui.lineEdit_15->text(), QString());
    QCOMPARE(ui.lineEdit_17->text(), QString());
    QCOMPARE(ui.lineEdit_18->text(), QString());
    QCOMPARE(ui.lineEdit->text(), QStringLiteral("job_1"));
    QCOMPARE(ui.lineEdit_16->text(), QStringLiteral("job_1"));
    QCOMPARE(ui.label_48->text(), QString());
    QCOMPARE(ui.label_49->text(), QString());
    QCOMPARE(ui.label_50->text(), QString());
    QCOMPARE(ui.statusbar->currentMessage(), QString());

    QCOMPARE(ui.tabWidget->count(), 3);
    QCOMPARE(ui.tabWidget->currentIndex(), 0);
    QCOMPARE(ui.tabWidget->tabText(0), QStringLiteral("General settings"));
    QCOMPARE(ui.tabWidget->tabText(1), QStringLiteral("QM settings"));
    QCOMPARE(ui.tabWidget->tabText(2), QStringLiteral("MD settings"));
    QCOMPARE(ui.tabWidget->tabPosition(), QTabWidget::North);
    QCOMPARE(ui.tabWidget->tabShape(), QTabWidget::Triangular);
    QVERIFY(ui.tabWidget->isTabEnabled(0));
    QVERIFY(ui.tabWidget->isTabEnabled(1));
    // The tab and the widget are asked separately: isTabEnabled tells of the entry in the tab bar,
    // isEnabled of tab_3 itself.
    QVERIFY(!ui.tabWidget->isTabEnabled(2));
    QVERIFY(!ui.tab_3->isEnabled());

    // The search goes through the whole widget tree, so it also reaches editors on tab pages that
    // are not showing and line edits inside compound widgets. The object name is printed on
    // failure because the loop gives no other hint which widget it was.
    for (QWidget *w : f->window.findChildren<QWidget *>(QString(), Qt::FindChildrenRecursively)) {
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            QVERIFY2(!edit->isReadOnly(), qPrintable(w->objectName()));
        if (auto *edit = qobject_cast<QTextEdit *>(w))
            QVERIFY2(!edit->isReadOnly(), qPrintable(w->objectName()));
    }
    // The buttons are enabled although both lists are still empty: having nothing selected does
    // not grey them out.
    for (QPushButton *button :
         {ui.pushButton, ui.pushButton_2, ui.pushButton_3, ui.pushButton_4, ui.pushButton_5})
        QVERIFY(button->isEnabled());
}

void TestMainWindow::startsWithoutPrintingOrRunningHandlers()
{
    // A handler run at the start would print from the event loop's first turns;
    // nothing marks that none will, so the loop runs a while.
    QVERIFY_THROUGHOUT(output->text().isEmpty(), 50);
    // A file dialog asked for through the fixture leaves its caption here, so an empty list means
    // that the start asked for none.
    QCOMPARE(f->dialogs.captions, QStringList());
}

namespace {

// Turns a menu into a list that one comparison can check. Separators become "---", so their number
// and place count too: menuAbout gives three entries, "Velmora", "---" and "How to cite".
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

} // namespace

void TestMainWindow::menusHoldTheirEntries()
{
    Ui_MainWindow &ui = f->ui;
    QStringList bar;
    for (const QAction *action : ui.menubar->actions())
        bar << action->text();
    // The window's own three menus, in their order; the "Jobs" menu comes after them.
    QCOMPARE(bar, (QStringList{"File", "About", "Help", "Jobs"}));
    QCOMPARE(actionTexts(ui.menuFile), (QStringList{"Define xtb path", "---"}));
    QCOMPARE(actionTexts(ui.menuAbout), (QStringList{"Velmora", "---", "How to cite"}));
    QCOMPARE(actionTexts(ui.menuHelp), (QStringList{"Instructions"}));
    QCOMPARE(ui.menubar->geometry().topLeft(), QPoint(0, 0));
    // QMainWindow::menuBar() makes an empty bar when none is set, so a non-null result would prove
    // little; comparing pointers shows that the form's own bar is installed. The same goes for the
    // status bar.
    QCOMPARE(f->window.menuBar(), ui.menubar);
    QCOMPARE(f->window.statusBar(), ui.statusbar);
    // With the window as parent the actions live as long as it does, not just as long as the menu
    // that lists them.
    for (QAction *action :
         {ui.actionDefine_xtb_path, ui.actionvelmora, ui.actionHow_to_cite, ui.actionInstructions})
        QCOMPARE(action->parent(), &f->window);
}

void TestMainWindow::widgetsSitWhereTheTableSays_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");

    struct Row
    {
        // A C string streamed into a test row is stored as a QString, which is the type the first
        // two columns declare.
        const char *name, *className, *parent;
        int x, y, w, h;
    };
    // Positions count from the top left corner of the row's parent, not of the window. For example
    // label_48 at (80, 26) in frame_17, itself at (6, 720), lies at (86, 746) in frame_new. A
    // widget missing from this table goes unnoticed here, but a new direct child of a listed panel
    // breaks the order test, so extend both tables together.
    const Row rows[] = {
        {"textEdit_3", "QTextEdit", "frame_new", 996, 64, 511, 631},
        {"label", "QLabel", "frame_new", 6, 39, 141, 21},
        {"pushButton_4", "QPushButton", "frame_new", 206, 4, 131, 28},
        {"label_9", "QLabel", "frame_new", 996, 44, 131, 16},
        {"pushButton", "QPushButton", "frame_new", 58, 4, 111, 28},
        {"tabWidget", "QTabWidget", "frame_new", 421, 40, 571, 331},
        {"label_4", "QLabel", "frame_new", 546, 4, 331, 31},
        {"listWidget", "QListWidget", "frame_new", 6, 64, 411, 291},
        {"label_15", "QLabel", "frame_new", 446, 417, 181, 20},
        {"pushButton_3", "QPushButton", "frame_new", 646, 745, 111, 28},
        {"pushButton_5", "QPushButton", "frame_new", 776, 745, 111, 28},
        {"label_2", "QLabel", "frame_new", 6, 363, 111, 20},
        {"lineEdit_2", "QLineEdit", "frame_new", 326, 782, 701, 22},
        {"pushButton_2", "QPushButton", "frame_new", 646, 708, 111, 28},
        {"listWidget_2", "QListWidget", "frame_new", 6, 387, 411, 311},
        {"textEdit_5", "QTextEdit", "frame_new", 446, 437, 521, 261},
        {"frame_17", "QFrame", "frame_new", 6, 720, 201, 91},
        {"frame_9", "QFrame", "frame_new", 1036, 708, 471, 101},
        {"label_7", "QLabel", "frame_new", 446, 399, 91, 16},
        {"lineEdit", "QLineEdit", "frame_new", 526, 397, 441, 22},
        {"label_13", "QLabel", "frame_new", 206, 783, 111, 20},
        {"label_14", "QLabel", "frame_new", 526, 367, 331, 31},
        {"label_51", "QLabel", "frame_new", 450, 700, 71, 70},
        {"label_52", "QLabel", "frame_new", 330, 700, 101, 71},
        {"label_53", "QLabel", "frame_new", 554, 807, 271, 31},
        {"label_44", "QLabel", "frame_17", 40, 4, 141, 16},
        {"label_45", "QLabel", "frame_17", 40, 25, 41, 16},
        {"label_46", "QLabel", "frame_17", 40, 45, 41, 16},
        {"label_47", "QLabel", "frame_17", 40, 65, 41, 16},
        {"label_48", "QLabel", "frame_17", 80, 26, 71, 16},
        {"label_49", "QLabel", "frame_17", 80, 46, 61, 16},
        {"label_50", "QLabel", "frame_17", 80, 66, 61, 16},
        {"lineEdit_16", "QLineEdit", "frame_9", 170, 2, 291, 22},
        {"label_37", "QLabel", "frame_9", 11, 81, 151, 16},
        {"label_35", "QLabel", "frame_9", 11, 9, 141, 16},
        {"label_34", "QLabel", "frame_9", 11, 31, 141, 16},
        {"lineEdit_17", "QLineEdit", "frame_9", 170, 53, 291, 22},
        {"lineEdit_18", "QLineEdit", "frame_9", 170, 78, 291, 22},
        {"lineEdit_15", "QLineEdit", "frame_9", 170, 28, 291, 22},
        {"label_36", "QLabel", "frame_9", 11, 56, 141, 16},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.className << row.parent << QRect(row.x, row.y, row.w, row.h);
}

void TestMainWindow::widgetsSitWhereTheTableSays()
{
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QWidget *widget = placedWidget(f->window, QString::fromLatin1(QTest::currentDataTag()),
                                   className, parentName, geometry);
    // A check that fails inside a helper cannot return from this function, so the null pointer has
    // to be caught here before it is used.
    if (!widget)
        return;
    // isVisible() is true only when the ancestors are shown as well, so the window must be up. It
    // also means that a widget on a tab page not in front could not pass as a row.
    QVERIFY(widget->isVisible());
}

void TestMainWindow::widgetsAreCreatedInPanelOrder_data()
{
    // Here the tag names the parent and the column lists its direct child widgets. The labels
    // inside frame_17 thus have a row of their own and do not appear under frame_new.
    QTest::addColumn<QStringList>("order");
    QTest::newRow("frame_new") << QStringList{
        "textEdit_3",   "label",    "pushButton_4", "label_9",      "pushButton",
        "tabWidget",    "label_4",  "listWidget",   "label_15",     "pushButton_3",
        "pushButton_5", "label_2",  "lineEdit_2",   "pushButton_2", "listWidget_2",
        "textEdit_5",   "frame_17", "frame_9",      "label_7",      "lineEdit",
        "label_13",     "label_14", "label_51",     "label_52",     "label_53"};
    QTest::newRow("frame_17") << QStringList{"label_44", "label_45", "label_46", "label_47",
                                             "label_48", "label_49", "label_50"};
    QTest::newRow("frame_9") << QStringList{"lineEdit_16", "label_37",    "label_35",
                                            "label_34",    "lineEdit_17", "lineEdit_18",
                                            "lineEdit_15", "label_36"};
    QTest::newRow("scrollAreaWidgetContents") << QStringList{"frame_new"};
}

// Children keep their creation order, which is also the stacking order.
void TestMainWindow::widgetsAreCreatedInPanelOrder()
{
    QFETCH(QStringList, order);
    auto *parent = f->window.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(parent);
    QStringList children;
    // children() also returns objects that are not widgets, such as layouts; these are skipped.
    // Calling raise() or lower() on a child reorders this list too, and would fail the comparison.
    for (QObject *child : parent->children())
        if (child->isWidgetType())
            children << child->objectName();
    QCOMPARE(children, order);
}

void TestMainWindow::textsAndFonts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("heading");
    const std::pair<const char *, const char *> texts[] = {
        {"label", "Loaded structures"},
        {"pushButton_4", "Remove structure"},
        {"label_9", "Monitor output"},
        {"pushButton", "Load structure"},
        {"label_4", "CALCULATION SETTINGS"},
        {"label_15", "Input file"},
        {"pushButton_3", "RUN JOB"},
        {"pushButton_5", "STOP JOB"},
        {"label_2", "Running jobs"},
        {"pushButton_2", "Load settings"},
        {"label_44", "Resource monitor"},
        {"label_45", "CPU:"},
        {"label_46", "RAM:"},
        {"label_47", "HDD:"},
        {"label_37", "Full path to structure:"},
        {"label_35", "Job folder:"},
        {"label_34", "Selected structure:"},
        {"label_36", "Path to structure:"},
        {"label_7", "Job name"},
        {"label_13", "Final command"},
        {"label_14", "I/O settings"},
    };
    // Only label_4 and label_14 count as headings: the row for label_4 carries "CALCULATION
    // SETTINGS" and true, the one for label_7 carries "Job name" and false.
    for (const auto &[name, text] : texts)
        QTest::newRow(name) << QString::fromUtf8(text)
                            << (qstrcmp(name, "label_4") == 0 || qstrcmp(name, "label_14") == 0);
}

void TestMainWindow::textsAndFonts()
{
    QFETCH(QString, text);
    QFETCH(bool, heading);
    QWidget *widget = f->window.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    // Rows may name only labels and push buttons, since what is not a QLabel is taken for a
    // QPushButton. Another kind of widget needs its own branch.
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(qobject_cast<QPushButton *>(widget)->text(), text);

    const QFont font = widget->font();
    if (heading) {
        QCOMPARE(font.pointSize(), 12);
        QVERIFY(font.bold());
        // 75 is QFont::Bold on the weight scale that runs from 0 to 99.
        QCOMPARE(font.weight(), 75);
        QCOMPARE(font.family(), QApplication::font().family());
        QCOMPARE(qobject_cast<QLabel *>(widget)->alignment(), Qt::AlignCenter);
    } else {
        // The default font is asked for this very widget because an application can set different
        // ones for different widget classes.
        QCOMPARE(font, QApplication::font(widget));
    }
}

void TestMainWindow::monitorPaneStartsWithOneEmptyParagraph()
{
    const QTextDocument *document = f->ui.textEdit_3->document();
    // Even an empty document has one block, so the count only rules out extra paragraphs; the
    // format checks below show that the paragraph was set up.
    QCOMPARE(document->blockCount(), 1);
    const QTextBlock block = document->firstBlock();
    QVERIFY(block.text().isEmpty());
    QCOMPARE(block.blockFormat().topMargin(), 0.0);
    QCOMPARE(block.blockFormat().bottomMargin(), 0.0);
    QCOMPARE(block.blockFormat().leftMargin(), 0.0);
    QCOMPARE(block.blockFormat().rightMargin(), 0.0);
    // This is the family the format asks for, not the one the system finds for it, so the font
    // need not be installed.
    QCOMPARE(block.charFormat().font().family(), QStringLiteral("MS Shell Dlg 2"));
    // The size has a fraction, which the whole-number pointSize() could not show.
    QCOMPARE(block.charFormat().font().pointSizeF(), 8.25);
    // The body's weight and style reach the paragraph; its own family and size win.
    QCOMPARE(block.charFormat().font().weight(), int(QFont::Normal));
    QVERIFY(!block.charFormat().font().italic());
}

void TestMainWindow::tabInsertsATabInTheEditors()
{
    for (QTextEdit *editor : {f->ui.textEdit_5, f->ui.textEdit_3}) {
        editor->clear();
        // keyClick sends the key straight to the editor whatever has the focus. The focus is set
        // first so that the last check can tell whether Tab moved it on.
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(editor->toPlainText(), QStringLiteral("\t"));
        QVERIFY(editor->hasFocus());
    }
}

void TestMainWindow::smallWindowScrollsInsteadOfMovingWidgets()
{
    Ui_MainWindow &ui = f->ui;
    QVERIFY(!ui.scrollArea->horizontalScrollBar()->isVisible());
    QVERIFY(!ui.scrollArea->verticalScrollBar()->isVisible());
    // geometry() counts from the parent widget, so scrolling the whole panel leaves it unchanged,
    // while a layout that moved or shrank the editor would alter it.
    const QRect editorAtStart = ui.textEdit_3->geometry();

    f->window.resize(800, 500);
    // The new layout may take some turns of the event loop, hence the retrying check; once it has
    // passed, the remaining ones can be made at once.
    QTRY_VERIFY(ui.scrollArea->horizontalScrollBar()->isVisible());
    QVERIFY(ui.scrollArea->verticalScrollBar()->isVisible());
    // The panel must stay wider than the 800 pixel window instead of shrinking with it: textEdit_3
    // alone reaches to 996 + 511 = 1507.
    QVERIFY(ui.frame_new->width() >= 1530);
    QVERIFY(ui.frame_new->height() >= 800);
    QCOMPARE(ui.textEdit_3->geometry(), editorAtStart);

    ui.scrollArea->horizontalScrollBar()->setValue(ui.scrollArea->horizontalScrollBar()->maximum());
    QCOMPARE(ui.textEdit_3->geometry(), editorAtStart);
}

void TestMainWindow::projectLinkOpensExternally()
{
    QLabel *link = f->ui.label_53;
    // With this property set, QLabel opens the link itself instead of emitting linkActivated.
    // Reading the property avoids a click that would start a browser.
    QVERIFY(link->openExternalLinks());
    QVERIFY(link->text().contains(QStringLiteral("href=\"https://tovalin.example.org\"")));
    QVERIFY(link->text().contains(QStringLiteral("color:#0000ff")));
    QVERIFY(link->text().contains(QStringLiteral("p align=\"center\"")));
}

void TestMainWindow::imagesAreEmbeddedAsStored_data()
{
    // The tags are free descriptions this time, so the label's object name has its own column.
    // Both pictures fit their labels: 91 x 67 in label_52 of 101 x 71, and 65 x 67 in label_51 of
    // 71 x 70.
    QTest::addColumn<QString>("resourcePath");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("label");
    QTest::newRow("brand mark") << ":/newPrefix/Figure 1 - Velmora logo for Tovalin22.png"
                                << QSize(91, 67) << "label_52";
    QTest::newRow("program badge")
        << ":/newPrefix/Tovalin for APP.png" << QSize(65, 67) << "label_51";
}

void TestMainWindow::imagesAreEmbeddedAsStored()
{
    QFETCH(QString, resourcePath);
    QFETCH(QSize, size);
    QFETCH(QString, label);

    const QPixmap pixmap(resourcePath);
    // A picture that is missing or cannot be read gives a null pixmap of size 0 x 0, so this
    // comparison catches it as well.
    QCOMPARE(pixmap.size(), size);
    QVERIFY(pixmap.hasAlphaChannel());
    // The resource compiler can compress what it embeds; this makes sure that the picture's bytes
    // were stored as they are.
    QCOMPARE(QResource(resourcePath).compressionAlgorithm(), QResource::NoCompression);

    // IHDR: 8 bits per channel, colour type 6 (RGBA), not interlaced; and a colour profile.
    QFile file(resourcePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    // The signature takes 8 bytes and the chunk's length 4, so its name starts at 12 and its data
    // at 16. Width and height fill 16 to 23, which puts the bit depth at 24, the colour type at 25
    // and the interlace method at 28.
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(int(png.at(24)), 8);
    QCOMPARE(int(png.at(25)), 6);
    QCOMPARE(int(png.at(28)), 0);
    QVERIFY(png.contains("iCCP"));

    auto *shownBy = f->window.findChild<QLabel *>(label);
    // The label shows the picture through rich text, not through a pixmap, so its text must hold
    // exactly the path that was loaded above.
    QCOMPARE(shownBy->text(),
             QStringLiteral("<html><head/><body><p><img src=\"%1\"/></p></body></html>")
                 .arg(resourcePath));
    QCOMPARE(shownBy->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

// Supplies main() with the QApplication that widgets need. The .moc is included after it because a
// Q_OBJECT class defined in a source file needs its generated code in the same file.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"

/*
 * Checks the three information dialogs, opened from the window's menu actions and built directly.
 * For most menu tests the fixture's onModal hook receives the dialog instead of a user, and
 * describe copies out what is to be compared. One test puts qtDialogs() in its place so that a
 * dialog really blocks until it is closed. The directly built dialogs are checked for their layout
 * and their scrolling.
 */
#include "info/info_dialogs.h"
#include "support/window_fixture.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

// Holds copies and no pointer to the dialog, because the dialog no longer exists when the values
// are compared after the trigger.
struct ModalSeen
{
    QString className;
    QString title;
    QRect geometry;
    bool parentless = false;
    Qt::WindowModality modality = Qt::NonModal;
    QString text;
};

ModalSeen describe(QDialog &dialog)
{
    ModalSeen seen;
    seen.className = QString::fromLatin1(dialog.metaObject()->className());
    seen.title = dialog.windowTitle();
    seen.geometry = dialog.geometry();
    seen.parentless = dialog.parent() == nullptr;
    seen.modality = dialog.windowModality();
    // Takes the first label found. Without one the text stays empty, so a later search for a line
    // in it fails.
    if (auto *label = dialog.findChild<QLabel *>())
        seen.text = label->text();
    return seen;
}

} // namespace

class TestInfoDialogs : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void menuEntryBuildsAFreshModalDialog_data();
    void menuEntryBuildsAFreshModalDialog();
    void dialogShowsOneScrollableWrappedText_data();
    void dialogShowsOneScrollableWrappedText();
    void escapeClosesTheRealDialog();
    void textsHoldTheirFixedLines_data();
    void textsHoldTheirFixedLines();

  private:
};

void TestInfoDialogs::init()
{
    openWindow();
}

void TestInfoDialogs::cleanup()
{
    closeWindow();
}

void TestInfoDialogs::menuEntryBuildsAFreshModalDialog_data()
{
    // The action column holds an object name, by which the test finds the menu entry in the
    // window.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Help > Instructions")
        << "actionInstructions"
        << "InstructionsDialog"
        << "Instructions for using Tovalin" << QRect(100, 100, 1000, 800);
    QTest::newRow("About > How to cite")
        << "actionHow_to_cite"
        << "CitationsDialog"
        << "Instructions for citations" << QRect(100, 100, 1200, 500);
    QTest::newRow("About > Velmora") << "actionvelmora"
                                     << "VelmoraDialog"
                                     << "About Velmora Tovalin" << QRect(100, 100, 1400, 900);
}

void TestInfoDialogs::menuEntryBuildsAFreshModalDialog()
{
    QFETCH(QString, action);
    QFETCH(QString, className);
    QFETCH(QString, title);
    QFETCH(QRect, geometry);

    QList<ModalSeen> seen;
    // A QPointer turns null when its object is destroyed, which is how the end of the test can
    // tell that both dialogs are gone.
    QList<QPointer<QDialog>> dialogs;
    // The hook refers to the two lists above, so it is of use only while this function runs.
    f->dialogs.onModal = [&](QDialog &dialog) {
        seen << describe(dialog);
        dialogs << &dialog;
        // What the user does to this one must not show in the next.
        dialog.setGeometry(300, 300, 200, 200);
        dialog.setWindowTitle(QStringLiteral("changed"));
    };
    auto *trigger = f->window.findChild<QAction *>(action);
    // Triggered twice on purpose: a dialog kept and shown again would bring the changed title and
    // the geometry 300, 300, 200, 200 to the second description.
    trigger->trigger();
    trigger->trigger();

    // One entry for each trigger, so the hook ran exactly once each time; the checks on dialogs[0]
    // and dialogs[1] rely on this too.
    QCOMPARE(seen.size(), 2);
    for (const ModalSeen &one : seen) {
        QCOMPARE(one.className, className);
        QCOMPARE(one.title, title);
        QCOMPARE(one.geometry, geometry);
        QVERIFY(one.parentless);
        QCOMPARE(one.modality, Qt::ApplicationModal);
    }
    QVERIFY(dialogs[0].isNull());
    QVERIFY(dialogs[1].isNull());
}

void TestInfoDialogs::dialogShowsOneScrollableWrappedText_data()
{
    // A class cannot be a table value, so a number stands for it; the test maps 0 and 1 to the
    // first two classes and anything else to the third.
    QTest::addColumn<int>("which");
    QTest::newRow("instructions") << 0;
    QTest::newRow("citations") << 1;
    QTest::newRow("about") << 2;
}

void TestInfoDialogs::dialogShowsOneScrollableWrappedText()
{
    QFETCH(int, which);
    std::unique_ptr<QDialog> dialog;
    if (which == 0)
        dialog = std::make_unique<InstructionsDialog>();
    else if (which == 1)
        dialog = std::make_unique<CitationsDialog>();
    else
        dialog = std::make_unique<VelmoraDialog>();

    auto *layout = qobject_cast<QVBoxLayout *>(dialog->layout());
    QVERIFY(layout);
    // The scroll area is the only item, so no row of buttons lies beneath it.
    QCOMPARE(layout->count(), 1);
    auto *scrollArea = qobject_cast<QScrollArea *>(layout->itemAt(0)->widget());
    QVERIFY(scrollArea);
    // The content has to follow the width of the view, or the label would keep its own width and
    // not wrap to the dialog.
    QVERIFY(scrollArea->widgetResizable());
    QVERIFY(qobject_cast<QVBoxLayout *>(scrollArea->widget()->layout()));
    const auto labels = dialog->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 1);
    QVERIFY(labels[0]->wordWrap());
    QVERIFY(labels[0]->openExternalLinks());
    // With AutoText the label decides from the text itself whether to render tags, so the next
    // check is needed as well: if the text stopped looking like rich text, the tags would appear
    // as plain characters.
    QCOMPARE(labels[0]->textFormat(), Qt::AutoText);
    QVERIFY(Qt::mightBeRichText(labels[0]->text()));
    QVERIFY(dialog->findChildren<QAbstractButton *>().isEmpty());

    // Narrower than its text, the dialog scrolls vertically and rewraps.
    dialog->resize(400, 300);
    dialog->show();
    // Scroll bars count as visible only in a window that is shown, and the layout settles through
    // events, hence the wait here and the retry below.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTRY_VERIFY(scrollArea->verticalScrollBar()->isVisible());
    QVERIFY(!scrollArea->horizontalScrollBar()->isVisible());
    // The text opens at its top, even though the dialog is too small to show all of it.
    QCOMPARE(scrollArea->verticalScrollBar()->value(), 0);
}

// The program's own dialogs run through exec(): application-modal until Escape.
void TestInfoDialogs::escapeClosesTheRealDialog()
{
    // Replaces the fixture's hook with the program's own way of running dialogs, for this window
    // only.
    f->ui.dialogs = &qtDialogs();
    QString title;
    bool mainWindowBlocked = false;
    // Has to be set up before the trigger, which does not return while the dialog is open. The
    // timer then fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        title = modal->windowTitle();
        mainWindowBlocked = !f->window.isEnabled() || QApplication::activeModalWidget() != nullptr;
        // Escape rejects the dialog and so ends exec(); without it the trigger below would never
        // return.
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    f->ui.actionInstructions->trigger();
    QCOMPARE(title, QStringLiteral("Instructions for using Tovalin"));
    QVERIFY(mainWindowBlocked);
    // The trigger has returned by now, so no dialog may still hold the application modal.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestInfoDialogs::textsHoldTheirFixedLines_data()
{
    QTest::addColumn<QString>("action");
    // Each entry is a piece of text that must occur somewhere in the dialog's label; neither the
    // order nor the text in between is checked.
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("instructions")
        << "actionInstructions"
        << QStringList{"<b>GUI for the xTB Program by Velmora</b>",
                       "<b>Short Instructions for Using Tovalin</b>",
                       "<b>Somewhat More Detailed Instructions</b>",
                       "<b>Step 0: Define the xtb Path and copy “param_gfn0-xtb.txt” file</b>",
                       "<b>Step 1: Load Your Molecule(s)</b>",
                       "<b>Step 2: Setting Up Your Calculation</b>",
                       "<b>Step 3: Naming the Job</b>",
                       "<b>Step 4: Loading the Settings and Running the Calculation</b>",
                       "<b>Step 5: Manual Setup of the Input File</b>",
                       "<b>Step 6: Monitor the Progress of the Calculation</b>",
                       "<b>Important notice",
                       "<b>Important",
                       "font-size:12pt"};
    QTest::newRow("citations") << "actionHow_to_cite"
                               << QStringList{"<b>GUI for the xTB program by Velmora</b>",
                                              "<b>Instructions for Citations</b>",
                                              "https://github.com/grimme-lab/xtb"};
    QTest::newRow("about")
        << "actionvelmora"
        << QStringList{"<b>GUI by Velmora for the xTB program</b>", "font-size:14pt",
                       "Welcome to the Tovalin program.", "<b>Important:</b>",
                       "<b>Version info:</b>", "Version: 1.02",
                       "Version date: December 26th, 2023.",
                       // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line, split
                       "Version notice: Added functions to detect shell type "
                       "of loaded molecule and to suggest the number of "
                       "unpaired electrons",
                       "https://xtb-docs.readthedocs.io/en/latest/"};
}

void TestInfoDialogs::textsHoldTheirFixedLines()
{
    QFETCH(QString, action);
    QFETCH(QStringList, lines);
    QString text;
    // The text is copied inside the hook, while the dialog still exists. If the hook were not
    // called, it would stay empty and the first line looked for would fail.
    f->dialogs.onModal = [&](QDialog &dialog) { text = describe(dialog).text; };
    f->window.findChild<QAction *>(action)->trigger();
    // The line itself is the failure message, so a failing row names the piece that is missing.
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(line));
}

QTEST_MAIN(TestInfoDialogs)
#include "tst_info_dialogs.moc"

/*
 * Replays short scripts of user actions on a settings window and checks which controls end up
 * enabled, checked or filled in. act() turns an action string into a widget change and expect()
 * reads a state string back, so the window itself carries all state from one to the other. The
 * order of actions matters, because each starts from what the one before it left. Two tests stand
 * apart from that table: one shows that choosing the current item again triggers nothing, the
 * other calls the task and method lookups directly.
 */
#include "settings/setting_rules.h"
#include "support/window_fixture.h"

#include <QtTest>

#include <memory>

// Each case is a list of user actions and a list of expected states.
// Actions:  "task:<item>", "method:<item>", "click:<check box>", "type:<field>=<text>",
//           "page:<index>".
// Expected: "<widget>:usable" / ":unusable" (effective enabled state),
//           "<box>:checked" / ":unchecked", "<field>:text=<text>", "<selector>:item=<text>",
//           "md page:usable" / ":unusable", "current page=<index>".
class TestInterlocks : public WindowTest
{
    Q_OBJECT
  private slots:
    // Qt Test finds init and cleanup by name and runs them around each data row, not just around
    // each test method. Rows may therefore assume start-up states and need not undo their changes.
    void init();
    void cleanup();

    // Qt Test pairs this with the method of the same name without "_data" and runs that method
    // once for each row added here.
    void rulesFollowTheUsersActions_data();
    void rulesFollowTheUsersActions();
    void reselectingTheSameTaskFiresNothing();
    void rulesCompareWholeTexts_data();
    void rulesCompareWholeTexts();

  private:
    // The check macros inside act and expect return from the helper alone, not from the test that
    // called it. A caller that must stop after a failure has to ask QTest::currentTestFailed().
    void act(const QString &action);
    void expect(const QString &state);
    template <typename Widget> Widget *named(const QString &name);
};

void TestInterlocks::init()
{
    openWindow();
}

void TestInterlocks::cleanup()
{
    closeWindow();
}

// Looks the widget up by object name and by type, so a name that exists on a widget of another
// class counts as not found. The check macros cannot be used here because they return without a
// value; qFatal ends the whole run instead, which spares callers a null test.
template <typename Widget> Widget *TestInterlocks::named(const QString &name)
{
    auto *widget = f->window.findChild<Widget *>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

void TestInterlocks::act(const QString &action)
{
    // Only the first colon separates kind from argument, and the rest is kept whole.
    // "type:lineEdit_8=350" gives the kind "type" and the argument "lineEdit_8=350", which the
    // type branch splits again at "=".
    const QString kind = action.section(QLatin1Char(':'), 0, 0);
    const QString what = action.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("task") || kind == QLatin1String("method")) {
        QComboBox *combo = kind == QLatin1String("task") ? f->ui.comboBox : f->ui.comboBox_2;
        const int index = combo->findText(what);
        // findText gives -1 for a text that is not in the list, and setCurrentIndex(-1) would
        // clear the selection, so a misspelt item must fail before that call.
        QVERIFY2(index >= 0, qPrintable(what));
        combo->setCurrentIndex(index);
    } else if (kind == QLatin1String("click")) {
        // Clicking has a side effect: the page that holds the box becomes the current one. A row
        // that expects a certain "current page" has to take its clicks into account.
        auto *box = named<QCheckBox>(what);
        // A user can only click what is on the page shown.
        for (int page = 0; page < f->ui.tabWidget->count(); ++page)
            if (f->ui.tabWidget->widget(page)->isAncestorOf(box))
                f->ui.tabWidget->setCurrentIndex(page);
        // A check box reacts only around its indicator and text, so the click goes 8 pixels from
        // the left edge at half height. The centre of a wide box could miss that area.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    } else if (kind == QLatin1String("type")) {
        auto *field = named<QLineEdit>(what.section(QLatin1Char('='), 0, 0));
        // setText works on a disabled or hidden field too, so rows can fill in MD values without
        // opening that page first.
        field->setText(what.section(QLatin1Char('='), 1));
    } else if (kind == QLatin1String("page")) {
        f->ui.tabWidget->setCurrentIndex(what.toInt());
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    }
}

void TestInterlocks::expect(const QString &state)
{
    // This form has no colon, so it must be handled before the state is split into name and
    // property.
    if (state.startsWith(QLatin1String("current page="))) {
        QCOMPARE(f->ui.tabWidget->currentIndex(), state.section(QLatin1Char('='), 1).toInt());
        return;
    }
    const QString name = state.section(QLatin1Char(':'), 0, 0);
    const QString property = state.section(QLatin1Char(':'), 1);
    // "md page" is a label of this test and not an object name. It has to be caught before the
    // general usable branch, where named() would end the run. Both the tab at index 2 and the page
    // widget tab_3 must agree.
    if (name == QLatin1String("md page")) {
        QCOMPARE(f->ui.tabWidget->isTabEnabled(2), property == QLatin1String("usable"));
        QCOMPARE(f->ui.tab_3->isEnabled(), property == QLatin1String("usable"));
    } else if (property == QLatin1String("usable") || property == QLatin1String("unusable")) {
        // isEnabled() is false as soon as an ancestor is disabled, so a widget inside a disabled
        // frame counts as unusable whatever its own setting.
        QVERIFY2(named<QWidget>(name)->isEnabled() == (property == QLatin1String("usable")),
                 qPrintable(state));
    } else if (property == QLatin1String("checked") || property == QLatin1String("unchecked")) {
        QVERIFY2(named<QCheckBox>(name)->isChecked() == (property == QLatin1String("checked")),
                 qPrintable(state));
    } else if (property.startsWith(QLatin1String("text="))) {
        // Both prefixes, "text=" and "item=", are five characters long, so mid(5) leaves the bare
        // value: "item=All bonds" becomes "All bonds".
        QCOMPARE(named<QLineEdit>(name)->text(), property.mid(5));
    } else if (property.startsWith(QLatin1String("item="))) {
        QCOMPARE(named<QComboBox>(name)->currentText(), property.mid(5));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown state ") + state));
    }
}

// The values streamed into a row must follow the column order, actions first. Each row lists just
// the states it is about; a widget that is not named is not checked.
void TestInterlocks::rulesFollowTheUsersActions_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("start-up states")
        << QStringList{}
        << QStringList{"frame:unusable",      "frame_2:unusable",      "frame_3:unusable",
                       "frame_4:unusable",    "frame_14:unusable",     "frame_15:unusable",
                       "frame_16:unusable",   "frame_11:unusable",     "frame_12:unusable",
                       "checkBox_2:unusable", "checkBox_2:unchecked",  "md page:unusable",
                       "checkBox_10:usable",  "checkBox_10:unchecked", "checkBox_4:usable",
                       "checkBox_3:usable"};
    QTest::newRow("solvent box gates the solvent frame")
        << QStringList{"click:checkBox"} << QStringList{"frame:usable", "comboBox_11:usable"};
    QTest::newRow("unchecking the solvent box keeps the solvent")
        << QStringList{"click:checkBox", "click:checkBox"}
        << QStringList{"frame:unusable", "comboBox_11:item=Water"};
    QTest::newRow("property and SCC boxes gate their frames")
        << QStringList{"click:checkBox_3", "click:checkBox_4"}
        << QStringList{"frame_3:usable", "frame_4:usable", "frame_14:unusable"};
    QTest::newRow("MD constrain and confine gate their frames")
        << QStringList{"task:MD simulation", "click:checkBox_5", "click:checkBox_6"}
        << QStringList{"frame_11:usable", "frame_12:usable", "checkBox_5:checked",
                       "checkBox_6:checked"};
    // The task makes the box available without checking it. The frame follows the check mark, so
    // it is still disabled here.
    QTest::newRow("optimization enables the details box only")
        << QStringList{"task:Geometrical optimization"}
        << QStringList{"checkBox_2:usable", "checkBox_2:unchecked", "frame_2:unusable"};
    // Opening the outer frame is not enough for the inner ones: frame_15 needs checkBox_7 and
    // frame_16 needs checkBox_9, and neither has been clicked.
    QTest::newRow("checking details leaves both choose frames disabled")
        << QStringList{"task:Geometrical optimization", "click:checkBox_2"}
        << QStringList{"frame_2:usable", "frame_15:unusable", "frame_16:unusable",
                       "checkBox_7:usable", "checkBox_9:usable"};
    QTest::newRow("optimization to optimization plus frequencies changes nothing")
        << QStringList{"task:Geometrical optimization", "click:checkBox_2",
                       "task:Optimization + Frequencies"}
        << QStringList{"checkBox_2:usable", "checkBox_2:checked", "frame_2:usable",
                       "md page:unusable"};
    // Being enabled and being checked are separate: the box is greyed but its mark stays, so
    // everything that hangs on the mark stays usable, down to frame_16.
    QTest::newRow("frequencies disable the checked details box but keep its frame")
        << QStringList{"task:Geometrical optimization", "click:checkBox_2", "click:checkBox_9",
                       "task:Frequency calculations"}
        << QStringList{"checkBox_2:unusable", "checkBox_2:checked", "frame_2:usable",
                       "checkBox_9:checked", "frame_16:usable"};
    QTest::newRow("fix then constrain leaves constrain only")
        << QStringList{"task:Geometrical optimization", "click:checkBox_2", "click:checkBox_7",
                       "click:checkBox_9"}
        << QStringList{"checkBox_7:unchecked", "checkBox_9:checked", "frame_15:unusable",
                       "frame_16:usable"};
    QTest::newRow("constrain then fix leaves fix only")
        << QStringList{"task:Geometrical optimization", "click:checkBox_2", "click:checkBox_9",
                       "click:checkBox_7"}
        << QStringList{"checkBox_7:checked", "checkBox_9:unchecked", "frame_15:usable",
                       "frame_16:unusable"};
    // Fix and constrain exclude each other but are no radio pair. The second click on checkBox_7
    // must leave both boxes empty instead of moving the mark to checkBox_9.
    QTest::newRow("unchecking fix checks nothing")
        << QStringList{"task:Geometrical optimization", "click:checkBox_2", "click:checkBox_7",
                       "click:checkBox_7"}
        << QStringList{"checkBox_7:unchecked", "checkBox_9:unchecked", "frame_15:unusable",
                       "frame_16:unusable"};
    QTest::newRow("unchecking details clears constrain and disables its frames")
        << QStringList{"task:Geometrical optimization", "click:checkBox_2", "click:checkBox_9",
                       "click:checkBox_2"}
        << QStringList{"checkBox_9:unchecked", "checkBox_7:unchecked", "frame_16:unusable",
                       "frame_2:unusable"};
    QTest::newRow("unchecking details clears fix")
        << QStringList{"task:Optimization + Frequencies", "click:checkBox_2", "click:checkBox_7",
                       "click:checkBox_2"}
        << QStringList{"checkBox_7:unchecked", "frame_15:unusable", "frame_2:unusable"};
    QTest::newRow("re-checking details brings back no constraint")
        << QStringList{"task:Geometrical optimization", "click:checkBox_2", "click:checkBox_7",
                       "click:checkBox_2", "click:checkBox_2"}
        << QStringList{"frame_2:usable", "checkBox_7:unchecked", "frame_15:unusable"};
    QTest::newRow("MD simulation enables the MD page without showing it")
        << QStringList{"task:MD simulation"}
        << QStringList{"md page:usable", "current page=0", "checkBox_2:unusable"};
    // The values 350 and the confine mark are set, then the task goes away from MD and back.
    // frame_12 is usable again because checkBox_6 kept its mark; frame_11 is not, since checkBox_5
    // was not clicked.
    QTest::newRow("MD values survive while the page is disabled")
        << QStringList{"task:MD simulation",
                       "page:2",
                       "type:lineEdit_8=350",
                       "click:checkBox_6",
                       "task:Single Point Energy calculations",
                       "task:MD simulation"}
        << QStringList{"md page:usable", "lineEdit_8:text=350", "checkBox_6:checked",
                       "frame_12:usable", "frame_11:unusable"};
    QTest::newRow("leaving MD disables the page and keeps its values")
        << QStringList{"task:MD simulation", "type:lineEdit_9=20", "task:Frequency calculations"}
        << QStringList{"md page:unusable", "lineEdit_9:text=20", "comboBox_16:item=All bonds"};
    QTest::newRow("GFN0-xTB disables spin polarization without unchecking it")
        << QStringList{"click:checkBox_10", "method:GFN0-xTB"}
        << QStringList{"checkBox_10:unusable", "checkBox_10:checked"};
    QTest::newRow("GFN-FF disables spin polarization")
        << QStringList{"method:GFN-FF"} << QStringList{"checkBox_10:unusable"};
    QTest::newRow("GFN1-xTB enables spin polarization again")
        << QStringList{"method:GFN-FF", "method:GFN1-xTB"}
        << QStringList{"checkBox_10:usable", "checkBox_10:unchecked"};
    // The first click checks the box and GFN-FF then disables it. If the second click counted, the
    // box would end up unchecked.
    QTest::newRow("a disabled box ignores clicks")
        << QStringList{"click:checkBox_10", "method:GFN-FF", "click:checkBox_10"}
        << QStringList{"checkBox_10:checked"};
    // The last two clicks uncheck and check the outer box. The inner mark on checkBox_20 outlives
    // that, so frame_14 opens again with the typed 0.1 and not the initial 0.2.
    QTest::newRow("cube step comes back with the SCC frame")
        << QStringList{"click:checkBox_4", "click:checkBox_20", "type:lineEdit_14=0.1",
                       "click:checkBox_4", "click:checkBox_4"}
        << QStringList{"frame_14:usable", "lineEdit_14:usable", "lineEdit_14:text=0.1"};
    QTest::newRow("inner frame stays disabled when its box is unchecked")
        << QStringList{"click:checkBox_4", "click:checkBox_4"}
        << QStringList{"frame_4:unusable", "frame_14:unusable"};
    QTest::newRow("task changes leave the QM headings alone")
        << QStringList{"click:checkBox_3", "click:checkBox_4", "task:MD simulation",
                       "task:Single Point Energy calculations"}
        << QStringList{"checkBox_3:checked", "checkBox_4:checked", "frame_3:usable"};
}

void TestInterlocks::rulesFollowTheUsersActions()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, expected);
    for (const QString &action : actions) {
        act(action);
        // Stops at the first failed action; later ones would run from a state the row did not
        // intend and hide the real cause.
        if (QTest::currentTestFailed())
            return;
    }
    for (const QString &state : expected) {
        expect(state);
        if (QTest::currentTestFailed())
            return;
    }
}

// Choosing the item already shown emits no change, so no rule runs: a state the
// rules would have overwritten survives.
void TestInterlocks::reselectingTheSameTaskFiresNothing()
{
    act(QStringLiteral("task:Geometrical optimization"));
    QVERIFY(f->ui.checkBox_2->isEnabled());
    // Both values are the opposite of what the rules leave for this task, an enabled box and a
    // disabled MD page. Had the second act() run a rule, at least one of them would have been put
    // back.
    f->ui.checkBox_2->setEnabled(false);
    f->ui.tabWidget->setTabEnabled(2, true);
    act(QStringLiteral("task:Geometrical optimization"));
    QVERIFY(!f->ui.checkBox_2->isEnabled());
    QVERIFY(f->ui.tabWidget->isTabEnabled(2));
}

// Each text is looked up both as a task and as a method, so one row also shows that a task text is
// not taken for a method with spin polarization, and the reverse.
void TestInterlocks::rulesCompareWholeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("md");
    QTest::addColumn<bool>("optimization");
    QTest::addColumn<bool>("spin");
    QTest::newRow("MD task") << "MD simulation" << true << false << false;
    QTest::newRow("optimization") << "Geometrical optimization" << false << true << false;
    QTest::newRow("opt + freq") << "Optimization + Frequencies" << false << true << false;
    QTest::newRow("single point") << "Single Point Energy calculations" << false << false << false;
    QTest::newRow("lower case is another text") << "md simulation" << false << false << false;
    QTest::newRow("trailing blank is another text") << "GFN2-xTB " << false << false << false;
    QTest::newRow("GFN1") << "GFN1-xTB" << false << false << true;
    QTest::newRow("GFN2") << "GFN2-xTB" << false << false << true;
    QTest::newRow("GFN0") << "GFN0-xTB" << false << false << false;
    QTest::newRow("force field") << "GFN-FF" << false << false << false;
}

void TestInterlocks::rulesCompareWholeTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, md);
    QFETCH(bool, optimization);
    QFETCH(bool, spin);
    const std::optional<Task> task = choices::tasks.valueOf(text);
    const std::optional<Method> method = choices::methods.valueOf(text);
    // valueOf gives an empty optional for an unknown text. The && tests that first, so the
    // optional is not dereferenced when empty and the result is plain false, as for "md
    // simulation".
    QCOMPARE(task && isMdTask(*task), md);
    QCOMPARE(task && isOptimizationTask(*task), optimization);
    QCOMPARE(method && hasSpinPolarization(*method), spin);
}

// Supplies main(), which creates the application object that widgets need and then runs the
// private slots. The .moc include below is required because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(TestInterlocks)
#include "tst_interlocks.moc"

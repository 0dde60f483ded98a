/*
 * Pins down how the three settings pages look before the user touches them. The bulk is a table
 * with one row per widget, and a single test method compares each row with the live widget,
 * branching on its class. The MD parameters are checked apart, by grid cell and creation order,
 * because a layout and not a fixed rectangle places them. The remaining tests cover tool tips,
 * free text entry and the absence of start-up effects. The tests share no results, since the
 * window is opened and closed around each test and each row.
 */
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QtTest>

#include <memory>

// The class holds no data of its own. The tests reach the widgets through f, by member as f->ui or
// by object name in f->window, which is valid only between init and cleanup.
class TestSettingsTabs : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void controlsStartAsTabled_data();
    void controlsStartAsTabled();
    void mdParametersSitInTheGridRowByRow();
    void toolTipsArePlainTextWithTheirBlanks();
    void fieldsAndSelectorsAreUnrestricted();
    void startUpRunsNoHandler();

  private:
};

// Runs before each row of the table as well, so every widget is compared in a window that no other
// row has used.
void TestSettingsTabs::init()
{
    openWindow();
}

void TestSettingsTabs::cleanup()
{
    closeWindow();
}

// Adding a control to a page means adding a row here. Rows can stand in any order, as each one is
// looked up by name and does not depend on the row before.
void TestSettingsTabs::controlsStartAsTabled_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    // The meaning depends on the class. It stays empty for frames and plain widgets, where the
    // test does not compare it.
    QTest::addColumn<QString>("value");     // label, box or field text; current item of a selector
    QTest::addColumn<QStringList>("items"); // selectors only
    // Distinguishes a widget's own setting from one inherited from its parent. comboBox_11 is true
    // here although it cannot be used at start-up, because only the frame around it is disabled;
    // that frame's row says false.
    QTest::addColumn<bool>("selfEnabled");  // not disabled by itself

    // Plain aggregate, filled by position. A field added in the middle would shift the values of
    // every row below.
    struct Row
    {
        const char *name, *className, *parent;
        // Position relative to the parent widget, not to the window: label_21 at 0, 8 is measured
        // from the corner of frame, which itself lies at 10, 185 in frame_8.
        int x, y, w, h;
        const char *value;
        QStringList items;
        bool selfEnabled;
    };
    // Shared empty list for the rows of widgets that are not selectors.
    const QStringList none;
    const Row rows[] = {
        // General settings.
        {"frame_8", "QFrame", "tab", 10, 10, 521, 281, "", none, true},
        {"label_3", "QLabel", "frame_8", 10, 7, 101, 21, "Select task", none, true},
        {"label_6", "QLabel", "frame_8", 10, 37, 111, 21, "Select method", none, true},
        {"label_54", "QLabel", "frame_8", 10, 64, 151, 21, "Detected shell type:", none, true},
        {"label_12", "QLabel", "frame_8", 10, 90, 231, 16, "Define no. of unpaired electrons", none,
         true},
        {"label_56", "QLabel", "frame_8", 330, 87, 81, 21, "Multiplicity:", none, true},
        {"label_11", "QLabel", "frame_8", 10, 114, 111, 21, "Define charge", none, true},
        {"label_21", "QLabel", "frame", 0, 8, 151, 22, "Select solvent model", none, true},
        {"label_20", "QLabel", "frame", 0, 34, 121, 22, "Select solvent", none, true},
        {"label_31", "QLabel", "frame_8", 10, 254, 121, 16, "Number of CPUs", none, true},
        {"comboBox",
         "QComboBox",
         "frame_8",
         148,
         5,
         348,
         22,
         "Single Point Energy calculations",
         {"Single Point Energy calculations", "Geometrical optimization", "Frequency calculations",
          "Optimization + Frequencies", "MD simulation"},
         true},
        {"comboBox_2",
         "QComboBox",
         "frame_8",
         148,
         35,
         348,
         22,
         "GFN2-xTB",
         {"GFN1-xTB", "GFN2-xTB", "GFN0-xTB", "GFN-FF"},
         true},
        {"label_55", "QLabel", "frame_8", 170, 64, 141, 21, "", none, true},
        {"comboBox_6",
         "QComboBox",
         "frame_8",
         240,
         87,
         81,
         22,
         "0",
         {"0", "1", "2", "3", "4", "5"},
         true},
        {"label_57", "QLabel", "frame_8", 422, 87, 81, 21, "Singlet", none, true},
        {"comboBox_5",
         "QComboBox",
         "frame_8",
         150,
         113,
         81,
         22,
         "0",
         {"4", "3", "2", "1", "0", "-1", "-2", "-3", "-4"},
         true},
        {"checkBox_10", "QCheckBox", "frame_8", 10, 138, 161, 21, "Spin polarization", none, true},
        {"checkBox", "QCheckBox", "frame_8", 10, 160, 151, 21, "Use solvent", none, true},
        {"frame", "QFrame", "frame_8", 10, 185, 509, 61, "", none, false},
        {"comboBox_12",
         "QComboBox",
         "frame",
         153,
         8,
         351,
         22,
         "Analytical Linearized Poisson-Boltzmann (ALPB)",
         {"Analytical Linearized Poisson-Boltzmann (ALPB)",
          "Generalized Born with SASA model (GBSA)"},
         true},
        {"comboBox_11",
         "QComboBox",
         "frame",
         153,
         36,
         351,
         22,
         "Water",
         {"Water",
          "Acetone",
          "Acetonitrile",
          "Aniline",
          "Benzaldehyde",
          "Benzene",
          "CH\u2082Cl\u2082",
          "CHCl\u2083",
          "CS\u2082",
          "Dioxane",
          "DMF",
          "DMSO",
          "Ether",
          "Ethylacetate",
          "Furane",
          "Hexadecane",
          "Hexane",
          "Methanol",
          "Nitromethane",
          "Octanol",
          "Octanol (wet)",
          "Phenol",
          "Toluene",
          "THF"},
         true},
        {"lineEdit_6", "QLineEdit", "frame_8", 137, 252, 71, 22, "", none, true},

        // QM settings.
        {"frame_6", "QFrame", "tab_2", 0, 10, 561, 291, "", none, true},
        {"label_18", "QLabel", "frame_2", 0, 4, 131, 16, "Opt. engine", none, true},
        {"label_17", "QLabel", "frame_2", 0, 34, 111, 16, "Opt. level", none, true},
        {"label_19", "QLabel", "frame_2", 0, 62, 121, 16, "Number of cycles", none, true},
        {"label_41", "QLabel", "frame_2", 4, 90, 181, 16, "Constrained optimization", none, true},
        {"label_8", "QLabel", "frame_15", 0, 5, 55, 16, "Choose", none, true},
        {"label_40", "QLabel", "frame_16", 2, 3, 55, 16, "Choose", none, true},
        {"label_32", "QLabel", "frame_4", 3, 28, 81, 16, "Accuracy", none, true},
        {"label_39", "QLabel", "frame_4", 3, 55, 81, 16, "Iterations", none, true},
        {"label_43", "QLabel", "frame_4", 3, 81, 81, 21, "El. temp [K]", none, true},
        {"label_22", "QLabel", "frame_14", 2, 3, 71, 16, "Cube step", none, true},
        {"checkBox_4", "QCheckBox", "frame_6", 4, 9, 181, 20, "SCC and file generation", none,
         true},
        {"checkBox_2", "QCheckBox", "frame_6", 194, 9, 181, 20, "Optimization details", none,
         false},
        {"checkBox_3", "QCheckBox", "frame_6", 421, 9, 121, 20, "Properties", none, true},
        {"frame_2", "QFrame", "frame_6", 174, 34, 211, 241, "", none, false},
        {"comboBox_10",
         "QComboBox",
         "frame_2",
         123,
         4,
         81,
         22,
         "ANCopt",
         {"ANCopt", "L-ANCopt", "FIRE"},
         true},
        {"comboBox_9",
         "QComboBox",
         "frame_2",
         123,
         32,
         81,
         22,
         "normal",
         {"crude", "sloppy", "loose", "lax", "normal", "tight", "vtight", "extreeme"},
         true},
        {"lineEdit_4", "QLineEdit", "frame_2", 123, 60, 81, 22, "200", none, true},
        {"frame_7", "QFrame", "frame_2", 0, 110, 201, 101, "", none, true},
        {"checkBox_7", "QCheckBox", "frame_7", 5, 0, 81, 20, "Fix", none, true},
        {"frame_15", "QFrame", "frame_7", 2, 19, 191, 26, "", none, false},
        {"comboBox_15",
         "QComboBox",
         "frame_15",
         51,
         3,
         141,
         22,
         "atoms",
         {"atoms", "elements", "atoms & elements"},
         true},
        {"checkBox_9", "QCheckBox", "frame_7", 5, 49, 111, 20, "Constrain", none, true},
        {"frame_16", "QFrame", "frame_7", 0, 75, 211, 26, "", none, false},
        {"comboBox_18",
         "QComboBox",
         "frame_16",
         55,
         0,
         141,
         22,
         "atoms & elements",
         {"atoms & elements", "internal coordinates"},
         true},
        {"frame_4", "QFrame", "frame_6", 10, 34, 161, 231, "", none, false},
        {"checkBox_8", "QCheckBox", "frame_4", 6, 1, 151, 17, "Calculate gradients", none, true},
        {"lineEdit_7", "QLineEdit", "frame_4", 88, 25, 61, 22, "1", none, true},
        {"lineEdit_11", "QLineEdit", "frame_4", 88, 52, 61, 22, "250", none, true},
        {"lineEdit_12", "QLineEdit", "frame_4", 88, 80, 61, 22, "300", none, true},
        {"checkBox_20", "QCheckBox", "frame_4", 6, 110, 131, 20, "Density cube", none, true},
        {"frame_14", "QFrame", "frame_4", 3, 133, 151, 25, "", none, false},
        {"lineEdit_14", "QLineEdit", "frame_14", 77, 0, 61, 22, "0.2", none, true},
        {"checkBox_18", "QCheckBox", "frame_4", 6, 159, 81, 20, "Molden", none, true},
        {"checkBox_19", "QCheckBox", "frame_4", 6, 180, 141, 20, "ESP and COSMO", none, true},
        {"checkBox_28", "QCheckBox", "frame_4", 6, 202, 141, 20, "Spin density cube", none, true},
        {"frame_3", "QFrame", "frame_6", 388, 34, 171, 251, "", none, false},
        {"checkBox_15", "QCheckBox", "frame_3", 0, 0, 161, 20, "Ionization Potential", none, true},
        {"checkBox_16", "QCheckBox", "frame_3", 0, 20, 141, 20, "Electron Affinity", none, true},
        {"checkBox_13", "QCheckBox", "frame_3", 0, 40, 141, 20, "Electrophilicity", none, true},
        {"checkBox_17", "QCheckBox", "frame_3", 0, 60, 141, 20, "Fukui indexes", none, true},
        {"checkBox_14", "QCheckBox", "frame_3", 0, 80, 141, 20, "ESP charges", none, true},
        {"checkBox_21", "QCheckBox", "frame_3", 0, 100, 141, 16, "Dipole moments", none, true},
        {"checkBox_22", "QCheckBox", "frame_3", 0, 120, 161, 16, "Mulliken population", none, true},
        {"checkBox_23", "QCheckBox", "frame_3", 0, 140, 171, 16, "Shift 2 center of mass", none,
         true},
        {"checkBox_24", "QCheckBox", "frame_3", 0, 160, 161, 16, "Wiberg bond order", none, true},
        {"checkBox_25", "QCheckBox", "frame_3", 0, 180, 171, 16, "Localization of orbitals", none,
         true},
        {"checkBox_26", "QCheckBox", "frame_3", 0, 200, 151, 16, "FOD calculation", none, true},
        {"checkBox_27", "QCheckBox", "frame_3", 0, 219, 151, 21, "Spin population", none, true},

        // MD settings.
        {"frame_5", "QFrame", "tab_3", 20, 10, 501, 301, "", none, true},
        {"label_5", "QLabel", "frame_5", 120, 4, 151, 16, "MD with pre-optimization", none, true},
        {"comboBox_8", "QComboBox", "frame_5", 280, 3, 73, 22, "No", {"Yes", "No"}, true},
        {"gridLayoutWidget", "QWidget", "frame_5", 68, 29, 371, 181, "", none, true},
        {"label_42", "QLabel", "frame_5", 10, 210, 111, 16, "Set constraints", none, true},
        {"frame_13", "QFrame", "frame_5", 11, 231, 121, 51, "", none, true},
        {"checkBox_5", "QCheckBox", "frame_13", 0, 0, 101, 20, "Constrain", none, true},
        {"checkBox_6", "QCheckBox", "frame_13", 0, 27, 111, 20, "Confine", none, true},
        {"frame_10", "QFrame", "frame_5", 140, 224, 351, 71, "", none, true},
        {"frame_11", "QFrame", "frame_10", 2, 4, 331, 25, "", none, false},
        {"label_33", "QLabel", "frame_11", 10, 2, 131, 16, "Choose constrain", none, true},
        {"comboBox_13",
         "QComboBox",
         "frame_11",
         160,
         0,
         131,
         22,
         "atoms",
         {"atoms", "elements", "atoms & elements", "internal coordinates"},
         true},
        {"frame_12", "QFrame", "frame_10", 0, 30, 331, 31, "", none, false},
        {"label_38", "QLabel", "frame_12", 11, 6, 141, 16, "Choose confinement", none, true},
        {"comboBox_14",
         "QComboBox",
         "frame_12",
         162,
         2,
         131,
         22,
         "sphere",
         {"sphere", "ellipsoid"},
         true},
    };
    // The widget name becomes the row's tag. The test reads it back from there, which is why no
    // column holds the name, and a failure report shows at once which control is wrong.
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.className << row.parent << QRect(row.x, row.y, row.w, row.h)
                                << QString::fromUtf8(row.value) << row.items << row.selfEnabled;
}

void TestSettingsTabs::controlsStartAsTabled()
{
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, value);
    QFETCH(QStringList, items);
    QFETCH(bool, selfEnabled);

    // The data tag is the object name. Class, parent and rectangle go to the helper along with it,
    // so the code below deals only with state and content.
    QWidget *widget = placedWidget(f->window, QString::fromLatin1(QTest::currentDataTag()),
                                   className, parentName, geometry);
    // Everything below dereferences the pointer, so the test ends here when there is no widget to
    // look at.
    if (!widget)
        return;
    // Qt sets WA_ForceDisabled on a widget that was disabled explicitly and not on one that is
    // merely inside a disabled parent. isEnabled() could not tell these apart and would report
    // false for each control in a closed frame.
    QCOMPARE(!widget->testAttribute(Qt::WA_ForceDisabled), selfEnabled);

    // QLabel derives from QFrame, so labels must be tried before frames; the other way round they
    // would be tested for a styled panel border. gridLayoutWidget is a bare QWidget, matches no
    // branch and is done after the checks above.
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), value);
    } else if (auto *box = qobject_cast<QCheckBox *>(widget)) {
        QCOMPARE(box->text(), value);
        // Holds for every check box in the table, so there is no column for it. A box that should
        // start checked would need one.
        QVERIFY(!box->isChecked());
        QVERIFY(!box->isTristate());
    } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(field->text(), value);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // Collects the items so that one comparison covers their number, texts and order.
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        QCOMPARE(texts, items);
        // The list does not show which item is selected, so that is checked separately. For
        // comboBox_5 the current item is "0", the fifth of nine, and not the first.
        QCOMPARE(combo->currentText(), value);
    } else if (auto *frame = qobject_cast<QFrame *>(widget)) {
        // Applies to all frames of the table alike, outer and nested.
        QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
        QCOMPARE(frame->frameShadow(), QFrame::Raised);
    }
}

// Walks the expected cells row by row and checks parent, creation order, cell and shown text of
// each widget.
void TestSettingsTabs::mdParametersSitInTheGridRowByRow()
{
    QGridLayout *grid = f->ui.gridLayout;
    QCOMPARE(grid->objectName(), QStringLiteral("gridLayout"));
    QCOMPARE(grid->contentsMargins(), QMargins(0, 0, 0, 0));
    // Five grid rows with four cells each: label, control, label, control. Each pair is an object
    // name and the text shown at start-up, which for a selector is its current item.
    const std::pair<const char *, const char *> rows[][4] = {
        {{"label_25", "Temperature"},
         {"lineEdit_8", "298.15"},
         {"label_24", "Restart"},
         {"comboBox_4", "false"}},
        {{"label_26", "Time [ps]"},
         {"lineEdit_9", "1000"},
         {"label_16", "H atoms mass"},
         {"lineEdit_5", "4"}},
        {{"label_10", "Dump [fs]"},
         {"lineEdit_3", "1000"},
         {"label_27", "xTB accuracy"},
         {"lineEdit_10", "2.0"}},
        {{"label_30", "Step [fs]"},
         {"lineEdit_13", "2"},
         {"label_28", "SHAKE"},
         {"comboBox_16", "All bonds"}},
        {{"label_23", "NVT"},
         {"comboBox_3", "true"},
         {"label_29", "Write velocities"},
         {"comboBox_7", "false"}},
    };
    // Five times four. With the count fixed, the loop below finding twenty different widgets means
    // that the grid holds nothing else.
    QCOMPARE(grid->count(), 20);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 4; ++column) {
            const auto &[name, text] = rows[row][column];
            QWidget *widget = f->window.findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(widget, name);
            // Widgets in a layout belong to the widget that carries the layout, so the parent is
            // the container and not frame_5.
            QCOMPARE(widget->parentWidget(), f->ui.gridLayoutWidget);
            // Creation order follows the grid row by row.
            QCOMPARE(grid->indexOf(widget), row * 4 + column);
            int r, c, rowSpan, columnSpan;
            // The layout returns cell and spans through the four output arguments.
            grid->getItemPosition(grid->indexOf(widget), &r, &c, &rowSpan, &columnSpan);
            // Compared as one list so that a failure covers all four numbers at once. The
            // parentheses around the braces are needed: without them the macro would take the
            // commas inside as argument separators. For comboBox_16 the expected list is 3, 3, 1,
            // 1.
            QCOMPARE(QList<int>({r, c, rowSpan, columnSpan}), QList<int>({row, column, 1, 1}));
            // The last branch uses the cast result without a test, which holds because the table
            // contains only labels, line edits and selectors. An entry of another class needs its
            // own branch.
            QString shown;
            if (auto *label = qobject_cast<QLabel *>(widget))
                shown = label->text();
            else if (auto *field = qobject_cast<QLineEdit *>(widget))
                shown = field->text();
            else
                shown = qobject_cast<QComboBox *>(widget)->currentText();
            QCOMPARE(shown, QString::fromUtf8(text));
        }
    }
    // The loop sees only the current item of each selector. These lines look at the rest of the
    // list: how many entries there are, or the one that is not selected.
    QCOMPARE(f->ui.comboBox_4->count(), 2);
    QCOMPARE(f->ui.comboBox_3->itemText(1), QStringLiteral("false"));
    QCOMPARE(f->ui.comboBox_16->itemText(1), QStringLiteral("Only X-H"));
}

// The texts are compared character by character, including the blank before each line break, the
// one that starts the next line and those at the very end. An editor that trims or rewraps the
// strings would make this fail.
void TestSettingsTabs::toolTipsArePlainTextWithTheirBlanks()
{
    Ui_MainWindow &ui = f->ui;
    QCOMPARE(ui.checkBox_10->toolTip(),
             QStringLiteral("Enable spin-polarized (sp)GFNn-xTB calculations. \n"
                            " Note: GFN1-xTB and GFN2-xTB use restricted open-shell for "
                            "open-shell systems, \n"
                            " typically resulting in higher energy for higher spin "
                            "multiplicities. \n"
                            " Use spin-polarized calculations to address this."));
    QCOMPARE(ui.checkBox->toolTip(),
             QStringLiteral("Perform calculations taking into account solvent effects. \n"
                            " Note: Not all solvents are available for all methods. \n"
                            " Consult the table at "
                            "https://xtb-docs.readthedocs.io/en/latest/gbsa.html  "));
    QCOMPARE(ui.checkBox_5->toolTip(),
             QStringLiteral("Use constraining potentials in MD simulations to maintain atomic "
                            "distances close to starting values, \n"
                            " avoiding instabilities caused by exact fixing. \n"
                            " Definition of constraining potentials is also available via "
                            "internal coordinates"));
    QCOMPARE(ui.checkBox_6->toolTip(),
             QStringLiteral("In MD simulations with noncovalently interacting molecules, \n"
                            " prevent molecular escape by confining the system in a sphere or "
                            "ellipsoid. \n"
                            " See detailed guidance at xtb-docs "
                            "https://xtb-docs.readthedocs.io/en/latest/xcontrol.html "));
    // Qt guesses from the text whether a tool tip is rich text. If it took one of these for HTML,
    // the \n breaks would be treated as ordinary white space and the tip would lose its lines.
    for (QCheckBox *box : {ui.checkBox_10, ui.checkBox, ui.checkBox_5, ui.checkBox_6})
        QVERIFY(!Qt::mightBeRichText(box->toolTip()));

    // label_10 stands for a control without help texts. A null QString compares equal to an empty
    // one, so either passes, and -1 is Qt's default duration, which lets the length of the text
    // decide.
    QCOMPARE(ui.label_10->toolTip(), QString());
    QCOMPARE(ui.label_10->statusTip(), QString());
    QCOMPARE(ui.label_10->whatsThis(), QString());
    QCOMPARE(ui.label_10->toolTipDuration(), -1);

    // No other control of the three pages has a tool tip.
    int withTip = 0;
    // findChildren searches at every depth, so controls in nested frames are counted too; the page
    // widgets themselves are not.
    for (QWidget *page : {ui.tab, ui.tab_2, ui.tab_3})
        for (QWidget *w : page->findChildren<QWidget *>())
            withTip += w->toolTip().isEmpty() ? 0 : 1;
    // The four boxes compared above lie on these pages and have non-empty tips, so a total of four
    // leaves none for any other control.
    QCOMPARE(withTip, 4);
}

// Covers each selector and field on the three pages, including ones added later, because they are
// found by type and not by name.
void TestSettingsTabs::fieldsAndSelectorsAreUnrestricted()
{
    for (QWidget *page : {f->ui.tab, f->ui.tab_2, f->ui.tab_3}) {
        for (QComboBox *combo : page->findChildren<QComboBox *>())
            QVERIFY2(!combo->isEditable(), qPrintable(combo->objectName()));
        for (QLineEdit *field : page->findChildren<QLineEdit *>()) {
            // No validator, mask or placeholder means that the field itself neither rejects nor
            // hints at anything; code that reads these fields has to cope with any text.
            QVERIFY(!field->validator());
            QCOMPARE(field->inputMask(), QString());
            QCOMPARE(field->placeholderText(), QString());
        }
    }
    // "Number of CPUs" takes any text as it is typed.
    QTest::keyClicks(f->ui.lineEdit_6, QStringLiteral("four, maybe 8"));
    QCOMPARE(f->ui.lineEdit_6->text(), QStringLiteral("four, maybe 8"));
}

// Reads the window right after init, with no action in between, so a difference here comes from
// building or opening the window.
void TestSettingsTabs::startUpRunsNoHandler()
{
    // With no structure selected, a handler run at start-up would have refilled the
    // unpaired-electron list or changed an enabled state.
    QCOMPARE(f->ui.comboBox_6->count(), 6);
    // These enabled states and the current page must match what the first row of the start-up
    // table and the rules for the initial task and method assume.
    QVERIFY(f->ui.checkBox_10->isEnabled());
    QVERIFY(!f->ui.checkBox_2->isEnabled());
    QVERIFY(!f->ui.tabWidget->isTabEnabled(2));
    QCOMPARE(f->ui.tabWidget->currentIndex(), 0);
    // Opening the window must also leave the output text empty.
    QCOMPARE(output->text(), QByteArray());
}

// Provides main() with the application object and runs the slots above. The .moc file has to be
// included after it because the class with Q_OBJECT has no header of its own.
QTEST_MAIN(TestSettingsTabs)
#include "tst_settings_tabs.moc"

// The three pages of the settings tab widget, their texts, tool tips and initial
// selections. Every page places its controls at fixed positions; the items of the
// selectors and the defaults come from setting_items.h.

#include "app/ui_mainwindow.h"
#include "app/widget_placement.h"
#include "app/window_text.h"
#include "setting_items.h"

namespace {

// Adds an empty page and returns it as the parent for that page's controls. addTab() takes
// ownership of the page, so nothing here deletes it. The tab title stays blank until
// retranslateSettingsTabs() looks the page up by its pointer and names it.
QWidget *addPage(QTabWidget *tabWidget, const char *objectName)
{
    auto *page = new QWidget();
    page->setObjectName(QString::fromLatin1(objectName));
    tabWidget->addTab(page, QString());
    return page;
}

} // namespace

// Creates the pages in the order their tabs appear: general, QM, MD. Each builder uses its page
// pointer as the parent of its outermost frame, so the pointer must be set before the builder is
// called. retranslateSettingsTabs(), setSettingsToolTips() and selectInitialSettings() dereference
// the widgets made here and therefore have to run later.
void Ui_MainWindow::buildSettingsTabs()
{
    tab = addPage(tabWidget, "tab");
    buildGeneralTab();
    tab_2 = addPage(tabWidget, "tab_2");
    buildQmTab();
    tab_3 = addPage(tabWidget, "tab_3");
    buildMdTab();
}

// Positions count from the direct parent, not from the page. For example, label_21 sits at (0, 8)
// in frame, which sits at (10, 185) in frame_8, itself at (10, 10) on the page, so the label lands
// at x = 10 + 10 + 0 = 20 and y = 10 + 185 + 8 = 203. Moving a frame moves everything inside it.
void Ui_MainWindow::buildGeneralTab()
{
    frame_8 = placeFrame(tab, "frame_8", 10, 10, 521, 281);
    label_3 = placeWidget<QLabel>(frame_8, "label_3", 10, 7, 101, 21);
    // The list passed here has to be the one retranslateSettingsTabs() later passes to
    // setItemTexts() for the same selector. This holds for every selector on the three pages, so
    // switching one to another list means changing both places.
    comboBox = placeComboBox(frame_8, "comboBox", choices::tasks.texts(), 148, 5, 348, 22);
    label_6 = placeWidget<QLabel>(frame_8, "label_6", 10, 37, 111, 21);
    comboBox_2 = placeComboBox(frame_8, "comboBox_2", choices::methods.texts(), 148, 35, 348, 22);
    label_54 = placeWidget<QLabel>(frame_8, "label_54", 10, 64, 151, 21);
    label_55 = placeWidget<QLabel>(frame_8, "label_55", 170, 64, 141, 21);
    label_12 = placeWidget<QLabel>(frame_8, "label_12", 10, 90, 231, 16);
    comboBox_6 = placeComboBox(frame_8, "comboBox_6", choices::initialUnpairedElectrons.texts(),
                               240, 87, 81, 22);
    label_56 = placeWidget<QLabel>(frame_8, "label_56", 330, 87, 81, 21);
    label_57 = placeWidget<QLabel>(frame_8, "label_57", 422, 87, 81, 21);
    label_11 = placeWidget<QLabel>(frame_8, "label_11", 10, 114, 111, 21);
    comboBox_5 = placeComboBox(frame_8, "comboBox_5", choices::charges.texts(), 150, 113, 81, 22);
    checkBox_10 = placeWidget<QCheckBox>(frame_8, "checkBox_10", 10, 138, 161, 21);
    checkBox = placeWidget<QCheckBox>(frame_8, "checkBox", 10, 160, 151, 21);
    frame = placeFrame(frame_8, "frame", 10, 185, 509, 61);
    // Disabling a frame disables all the controls inside it, so the solvent selectors need no
    // calls of their own. This matches checkBox, "Use solvent", which starts unticked as Qt check
    // boxes do.
    frame->setEnabled(false);
    label_21 = placeWidget<QLabel>(frame, "label_21", 0, 8, 151, 22);
    comboBox_12 =
        placeComboBox(frame, "comboBox_12", choices::solventModels.texts(), 153, 8, 351, 22);
    label_20 = placeWidget<QLabel>(frame, "label_20", 0, 34, 121, 22);
    comboBox_11 = placeComboBox(frame, "comboBox_11", choices::solvents.texts(), 153, 36, 351, 22);
    label_31 = placeWidget<QLabel>(frame_8, "label_31", 10, 254, 121, 16);
    lineEdit_6 = placeWidget<QLineEdit>(frame_8, "lineEdit_6", 137, 252, 71, 22);
}

// Builds three columns side by side, each a tick box with a disabled frame below it. Within
// frame_6, 561 wide, the frames cover x = 10 to 171, 174 to 385 and 388 to 559. Only 3 pixels
// separate neighbours, so widening one column means shifting the next.
void Ui_MainWindow::buildQmTab()
{
    frame_6 = placeFrame(tab_2, "frame_6", 0, 10, 561, 291);

    checkBox_4 = placeWidget<QCheckBox>(frame_6, "checkBox_4", 4, 9, 181, 20);
    frame_4 = placeFrame(frame_6, "frame_4", 10, 34, 161, 231);
    frame_4->setEnabled(false);
    checkBox_8 = placeWidget<QCheckBox>(frame_4, "checkBox_8", 6, 1, 151, 17);
    label_32 = placeWidget<QLabel>(frame_4, "label_32", 3, 28, 81, 16);
    lineEdit_7 = placeWidget<QLineEdit>(frame_4, "lineEdit_7", 88, 25, 61, 22);
    label_39 = placeWidget<QLabel>(frame_4, "label_39", 3, 55, 81, 16);
    lineEdit_11 = placeWidget<QLineEdit>(frame_4, "lineEdit_11", 88, 52, 61, 22);
    label_43 = placeWidget<QLabel>(frame_4, "label_43", 3, 81, 81, 21);
    lineEdit_12 = placeWidget<QLineEdit>(frame_4, "lineEdit_12", 88, 80, 61, 22);
    checkBox_20 = placeWidget<QCheckBox>(frame_4, "checkBox_20", 6, 110, 131, 20);
    frame_14 = placeFrame(frame_4, "frame_14", 3, 133, 151, 25);
    // Disabled in its own right, not just through frame_4. Qt keeps such a child disabled when its
    // parent is enabled, so enabling frame_4 leaves the cube step closed until frame_14 is enabled
    // too.
    frame_14->setEnabled(false);
    label_22 = placeWidget<QLabel>(frame_14, "label_22", 2, 3, 71, 16);
    lineEdit_14 = placeWidget<QLineEdit>(frame_14, "lineEdit_14", 77, 0, 61, 22);
    checkBox_18 = placeWidget<QCheckBox>(frame_4, "checkBox_18", 6, 159, 81, 20);
    checkBox_19 = placeWidget<QCheckBox>(frame_4, "checkBox_19", 6, 180, 141, 20);
    checkBox_28 = placeWidget<QCheckBox>(frame_4, "checkBox_28", 6, 202, 141, 20);

    checkBox_2 = placeWidget<QCheckBox>(frame_6, "checkBox_2", 194, 9, 181, 20);
    // Unlike the tick boxes of the other two columns, this one starts disabled itself. It is a
    // child of frame_6, not of frame_2, so enabling the frame does not make the box clickable; the
    // two need separate calls.
    checkBox_2->setEnabled(false);
    frame_2 = placeFrame(frame_6, "frame_2", 174, 34, 211, 241);
    frame_2->setEnabled(false);
    label_18 = placeWidget<QLabel>(frame_2, "label_18", 0, 4, 131, 16);
    comboBox_10 =
        placeComboBox(frame_2, "comboBox_10", choices::optimizers.texts(), 123, 4, 81, 22);
    label_17 = placeWidget<QLabel>(frame_2, "label_17", 0, 34, 111, 16);
    comboBox_9 =
        placeComboBox(frame_2, "comboBox_9", choices::optimizationLevels.texts(), 123, 32, 81, 22);
    label_19 = placeWidget<QLabel>(frame_2, "label_19", 0, 62, 121, 16);
    lineEdit_4 = placeWidget<QLineEdit>(frame_2, "lineEdit_4", 123, 60, 81, 22);
    label_41 = placeWidget<QLabel>(frame_2, "label_41", 4, 90, 181, 16);
    // Groups the fix and constrain choices under the heading label_41. Neither this frame nor the
    // two selector rows in it are disabled here on their own, so they become usable as soon as
    // frame_2 is enabled.
    frame_7 = placeFrame(frame_2, "frame_7", 0, 110, 201, 101);
    checkBox_7 = placeWidget<QCheckBox>(frame_7, "checkBox_7", 5, 0, 81, 20);
    frame_15 = placeFrame(frame_7, "frame_15", 2, 19, 191, 26);
    label_8 = placeWidget<QLabel>(frame_15, "label_8", 0, 5, 55, 16);
    comboBox_15 = placeComboBox(frame_15, "comboBox_15", choices::fixKinds.texts(), 51, 3, 141, 22);
    checkBox_9 = placeWidget<QCheckBox>(frame_7, "checkBox_9", 5, 49, 111, 20);
    frame_16 = placeFrame(frame_7, "frame_16", 0, 75, 211, 26);
    label_40 = placeWidget<QLabel>(frame_16, "label_40", 2, 3, 55, 16);
    comboBox_18 =
        placeComboBox(frame_16, "comboBox_18", choices::constraintKinds.texts(), 55, 0, 141, 22);

    // The numbers in these names do not follow the order on screen: checkBox_15 comes first and
    // checkBox_13 third. Use the texts in retranslateSettingsTabs() to tell which property a box
    // stands for. Rows are 20 pixels apart except the last, which starts at 219.
    checkBox_3 = placeWidget<QCheckBox>(frame_6, "checkBox_3", 421, 9, 121, 20);
    frame_3 = placeFrame(frame_6, "frame_3", 388, 34, 171, 251);
    frame_3->setEnabled(false);
    checkBox_15 = placeWidget<QCheckBox>(frame_3, "checkBox_15", 0, 0, 161, 20);
    checkBox_16 = placeWidget<QCheckBox>(frame_3, "checkBox_16", 0, 20, 141, 20);
    checkBox_13 = placeWidget<QCheckBox>(frame_3, "checkBox_13", 0, 40, 141, 20);
    checkBox_17 = placeWidget<QCheckBox>(frame_3, "checkBox_17", 0, 60, 141, 20);
    checkBox_14 = placeWidget<QCheckBox>(frame_3, "checkBox_14", 0, 80, 141, 20);
    checkBox_21 = placeWidget<QCheckBox>(frame_3, "checkBox_21", 0, 100, 141, 16);
    checkBox_22 = placeWidget<QCheckBox>(frame_3, "checkBox_22", 0, 120, 161, 16);
    checkBox_23 = placeWidget<QCheckBox>(frame_3, "checkBox_23", 0, 140, 171, 16);
    checkBox_24 = placeWidget<QCheckBox>(frame_3, "checkBox_24", 0, 160, 161, 16);
    checkBox_25 = placeWidget<QCheckBox>(frame_3, "checkBox_25", 0, 180, 171, 16);
    checkBox_26 = placeWidget<QCheckBox>(frame_3, "checkBox_26", 0, 200, 151, 16);
    checkBox_27 = placeWidget<QCheckBox>(frame_3, "checkBox_27", 0, 219, 151, 21);
}

namespace {

// A cell of the MD parameter grid: one widget spanning one row and one column.
template <typename Widget>
Widget *gridCell(QWidget *parent, QGridLayout *grid, const char *objectName, int row, int column)
{
    // The widget gets its parent directly, and that parent owns it; the layout only manages its
    // size and position. Rows and columns count from zero.
    auto *widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    grid->addWidget(widget, row, column, 1, 1);
    return widget;
}

// Makes the cell with gridCell() and passes the item list through withEmptyItems(), the grid's
// counterpart to placeComboBox(). The wording shown to the user is written later by setItemTexts()
// in retranslateSettingsTabs().
QComboBox *gridComboBox(QWidget *parent, QGridLayout *grid, const char *objectName,
                        const QStringList &items, int row, int column)
{
    return withEmptyItems(gridCell<QComboBox>(parent, grid, objectName, row, column), items);
}

} // namespace

// Stacks three bands in frame_5: the pre-optimization row, the grid of run parameters and the
// constraint choices. Only the middle band uses a layout; the rest has fixed positions like the
// other pages.
void Ui_MainWindow::buildMdTab()
{
    frame_5 = placeFrame(tab_3, "frame_5", 20, 10, 501, 301);
    label_5 = placeWidget<QLabel>(frame_5, "label_5", 120, 4, 151, 16);
    comboBox_8 =
        placeComboBox(frame_5, "comboBox_8", choices::mdPreOptimization.texts(), 280, 3, 73, 22);

    // Gives the grid a fixed rectangle of 371 by 181, which the layout shares out among five rows
    // and four columns. Controls in it have no coordinates, so a new row makes the existing rows
    // share the same height.
    gridLayoutWidget = placeWidget<QWidget>(frame_5, "gridLayoutWidget", 68, 29, 371, 181);
    gridLayout = new QGridLayout(gridLayoutWidget);
    gridLayout->setObjectName(QString::fromUtf8("gridLayout"));
    // Without this the style's default margins would be taken from the rectangle and leave less
    // room for the cells.
    gridLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *cells = gridLayoutWidget;
    // Each row holds two parameters: labels in columns 0 and 2, their inputs in columns 1 and 3.
    // Creating the cells row by row also gives the default Tab key order, across and then down,
    // because Qt follows creation order unless told otherwise.
    label_25 = gridCell<QLabel>(cells, gridLayout, "label_25", 0, 0);
    lineEdit_8 = gridCell<QLineEdit>(cells, gridLayout, "lineEdit_8", 0, 1);
    label_24 = gridCell<QLabel>(cells, gridLayout, "label_24", 0, 2);
    comboBox_4 = gridComboBox(cells, gridLayout, "comboBox_4", choices::restart.texts(), 0, 3);
    label_26 = gridCell<QLabel>(cells, gridLayout, "label_26", 1, 0);
    lineEdit_9 = gridCell<QLineEdit>(cells, gridLayout, "lineEdit_9", 1, 1);
    label_16 = gridCell<QLabel>(cells, gridLayout, "label_16", 1, 2);
    lineEdit_5 = gridCell<QLineEdit>(cells, gridLayout, "lineEdit_5", 1, 3);
    label_10 = gridCell<QLabel>(cells, gridLayout, "label_10", 2, 0);
    // Minus one is Qt's default and lets it work out the display time from the length of the tip.
    label_10->setToolTipDuration(-1);
    lineEdit_3 = gridCell<QLineEdit>(cells, gridLayout, "lineEdit_3", 2, 1);
    label_27 = gridCell<QLabel>(cells, gridLayout, "label_27", 2, 2);
    lineEdit_10 = gridCell<QLineEdit>(cells, gridLayout, "lineEdit_10", 2, 3);
    label_30 = gridCell<QLabel>(cells, gridLayout, "label_30", 3, 0);
    lineEdit_13 = gridCell<QLineEdit>(cells, gridLayout, "lineEdit_13", 3, 1);
    label_28 = gridCell<QLabel>(cells, gridLayout, "label_28", 3, 2);
    comboBox_16 = gridComboBox(cells, gridLayout, "comboBox_16", choices::shakeModes.texts(), 3, 3);
    label_23 = gridCell<QLabel>(cells, gridLayout, "label_23", 4, 0);
    comboBox_3 = gridComboBox(cells, gridLayout, "comboBox_3", choices::nvt.texts(), 4, 1);
    label_29 = gridCell<QLabel>(cells, gridLayout, "label_29", 4, 2);
    comboBox_7 =
        gridComboBox(cells, gridLayout, "comboBox_7", choices::writeVelocities.texts(), 4, 3);

    // The tick boxes on the left line up with the selector rows on the right: checkBox_5 at y =
    // 231 + 0 = 231 beside frame_11 at 224 + 4 = 228, and checkBox_6 at 231 + 27 = 258 beside
    // frame_12 at 224 + 30 = 254. Moving frame_13 or frame_10 alone breaks this pairing.
    label_42 = placeWidget<QLabel>(frame_5, "label_42", 10, 210, 111, 16);
    frame_13 = placeFrame(frame_5, "frame_13", 11, 231, 121, 51);
    checkBox_5 = placeWidget<QCheckBox>(frame_13, "checkBox_5", 0, 0, 101, 20);
    checkBox_6 = placeWidget<QCheckBox>(frame_13, "checkBox_6", 0, 27, 111, 20);
    frame_10 = placeFrame(frame_5, "frame_10", 140, 224, 351, 71);
    frame_11 = placeFrame(frame_10, "frame_11", 2, 4, 331, 25);
    // The two rows are disabled one by one while frame_10 stays enabled, so either selector can be
    // opened without the other.
    frame_11->setEnabled(false);
    label_33 = placeWidget<QLabel>(frame_11, "label_33", 10, 2, 131, 16);
    comboBox_13 =
        placeComboBox(frame_11, "comboBox_13", choices::mdConstraintKinds.texts(), 160, 0, 131, 22);
    frame_12 = placeFrame(frame_10, "frame_12", 0, 30, 331, 31);
    frame_12->setEnabled(false);
    label_38 = placeWidget<QLabel>(frame_12, "label_38", 11, 6, 141, 16);
    comboBox_14 =
        placeComboBox(frame_12, "comboBox_14", choices::confinementShapes.texts(), 162, 2, 131, 22);
}

// Writes titles, labels, item texts and field values into widgets that already exist, so all three
// pages must be built first. It also fills the line edits with their defaults, or empties them:
// calling it again after the user has typed something replaces those entries.
void Ui_MainWindow::retranslateSettingsTabs()
{
    // The position is looked up from the page pointer, so the title stays with its page even if
    // the tabs are reordered.
    tabWidget->setTabText(tabWidget->indexOf(tab), windowText("General settings"));
    label_3->setText(windowText("Select task"));
    setItemTexts(comboBox, choices::tasks.texts());
    label_6->setText(windowText("Select method"));
    setItemTexts(comboBox_2, choices::methods.texts());
    label_54->setText(windowText("Detected shell type:"));
    // Only the caption beside it has a fixed text; this label starts out blank, and each call
    // blanks it again.
    label_55->setText(QString());
    label_12->setText(windowText("Define no. of unpaired electrons"));
    setItemTexts(comboBox_6, choices::initialUnpairedElectrons.texts());
    label_56->setText(windowText("Multiplicity:"));
    // A fixed starting text that fits zero unpaired electrons, since the multiplicity is their
    // number plus one: 0 + 1 = 1, a singlet. It is not worked out from comboBox_6 here.
    label_57->setText(windowText("Singlet"));
    label_11->setText(windowText("Define charge"));
    setItemTexts(comboBox_5, choices::charges.texts());
    checkBox_10->setText(windowText("Spin polarization"));
    checkBox->setText(windowText("Use solvent"));
    label_21->setText(windowText("Select solvent model"));
    setItemTexts(comboBox_12, choices::solventModels.texts());
    label_20->setText(windowText("Select solvent"));
    setItemTexts(comboBox_11, choices::solvents.texts());
    label_31->setText(windowText("Number of CPUs"));
    // The number of CPUs starts empty, while the other line edits take a value from fieldDefaults.
    lineEdit_6->setText(QString());

    tabWidget->setTabText(tabWidget->indexOf(tab_2), windowText("QM settings"));
    checkBox_4->setText(windowText("SCC and file generation"));
    checkBox_8->setText(windowText("Calculate gradients"));
    label_32->setText(windowText("Accuracy"));
    lineEdit_7->setText(windowText(fieldDefaults::accuracy));
    label_39->setText(windowText("Iterations"));
    lineEdit_11->setText(windowText(fieldDefaults::iterations));
    label_43->setText(windowText("El. temp [K]"));
    lineEdit_12->setText(windowText(fieldDefaults::electronicTemperature));
    checkBox_20->setText(windowText("Density cube"));
    label_22->setText(windowText("Cube step"));
    lineEdit_14->setText(windowText(fieldDefaults::cubeStep));
    checkBox_18->setText(windowText("Molden"));
    checkBox_19->setText(windowText("ESP and COSMO"));
    checkBox_28->setText(windowText("Spin density cube"));
    checkBox_2->setText(windowText("Optimization details"));
    label_18->setText(windowText("Opt. engine"));
    setItemTexts(comboBox_10, choices::optimizers.texts());
    label_17->setText(windowText("Opt. level"));
    setItemTexts(comboBox_9, choices::optimizationLevels.texts());
    label_19->setText(windowText("Number of cycles"));
    lineEdit_4->setText(windowText(fieldDefaults::cycles));
    label_41->setText(windowText("Constrained optimization"));
    checkBox_7->setText(windowText("Fix"));
    label_8->setText(windowText("Choose"));
    setItemTexts(comboBox_15, choices::fixKinds.texts());
    checkBox_9->setText(windowText("Constrain"));
    label_40->setText(windowText("Choose"));
    setItemTexts(comboBox_18, choices::constraintKinds.texts());
    checkBox_3->setText(windowText("Properties"));
    checkBox_15->setText(windowText("Ionization Potential"));
    checkBox_16->setText(windowText("Electron Affinity"));
    checkBox_13->setText(windowText("Electrophilicity"));
    checkBox_17->setText(windowText("Fukui indexes"));
    checkBox_14->setText(windowText("ESP charges"));
    checkBox_21->setText(windowText("Dipole moments"));
    checkBox_22->setText(windowText("Mulliken population"));
    checkBox_23->setText(windowText("Shift 2 center of mass"));
    checkBox_24->setText(windowText("Wiberg bond order"));
    checkBox_25->setText(windowText("Localization of orbitals"));
    checkBox_26->setText(windowText("FOD calculation"));
    checkBox_27->setText(windowText("Spin population"));

    tabWidget->setTabText(tabWidget->indexOf(tab_3), windowText("MD settings"));
    label_5->setText(windowText("MD with pre-optimization"));
    setItemTexts(comboBox_8, choices::mdPreOptimization.texts());
    label_25->setText(windowText("Temperature"));
    lineEdit_8->setText(windowText(fieldDefaults::temperature));
    label_24->setText(windowText("Restart"));
    setItemTexts(comboBox_4, choices::restart.texts());
    label_26->setText(windowText("Time [ps]"));
    lineEdit_9->setText(windowText(fieldDefaults::time));
    label_16->setText(windowText("H atoms mass"));
    lineEdit_5->setText(windowText(fieldDefaults::hydrogenMass));
    // Empty strings mean this label shows no help. A tip given to label_10 elsewhere would be
    // wiped by the next call.
    label_10->setToolTip(QString());
    label_10->setStatusTip(QString());
    label_10->setWhatsThis(QString());
    label_10->setText(windowText("Dump [fs]"));
    lineEdit_3->setText(windowText(fieldDefaults::dump));
    label_27->setText(windowText("xTB accuracy"));
    // This default has its own constant, mdAccuracy; lineEdit_7 on the QM page takes accuracy
    // instead. Edit the one that belongs to the page you mean to change.
    lineEdit_10->setText(windowText(fieldDefaults::mdAccuracy));
    label_30->setText(windowText("Step [fs]"));
    lineEdit_13->setText(windowText(fieldDefaults::step));
    label_28->setText(windowText("SHAKE"));
    setItemTexts(comboBox_16, choices::shakeModes.texts());
    label_23->setText(windowText("NVT"));
    setItemTexts(comboBox_3, choices::nvt.texts());
    label_29->setText(windowText("Write velocities"));
    setItemTexts(comboBox_7, choices::writeVelocities.texts());
    label_42->setText(windowText("Set constraints"));
    checkBox_5->setText(windowText("Constrain"));
    checkBox_6->setText(windowText("Confine"));
    label_33->setText(windowText("Choose constrain"));
    setItemTexts(comboBox_13, choices::mdConstraintKinds.texts());
    label_38->setText(windowText("Choose confinement"));
    setItemTexts(comboBox_14, choices::confinementShapes.texts());
}

// Plain texts, set without the translation call; lines end with the blanks shown.
void Ui_MainWindow::setSettingsToolTips()
{
    // Qt shows these tips as plain text, which it does not wrap, so the line breaks written here
    // set the width. A markup tag in the first line would make Qt read the tip as rich text, where
    // such breaks count as ordinary blanks.
    checkBox_10->setToolTip(QStringLiteral(
        "Enable spin-polarized (sp)GFNn-xTB calculations. \n"
        " Note: GFN1-xTB and GFN2-xTB use restricted open-shell for open-shell systems, \n"
        " typically resulting in higher energy for higher spin multiplicities. \n"
        " Use spin-polarized calculations to address this."));
    checkBox->setToolTip(QStringLiteral(
        "Perform calculations taking into account solvent effects. \n"
        " Note: Not all solvents are available for all methods. \n"
        " Consult the table at https://xtb-docs.readthedocs.io/en/latest/gbsa.html  "));
    // This goes on the MD page's "Constrain" box. checkBox_9 on the QM page has the same label but
    // gets no tip here.
    checkBox_5->setToolTip(QStringLiteral(
        "Use constraining potentials in MD simulations to maintain atomic distances close to "
        "starting values, \n"
        " avoiding instabilities caused by exact fixing. \n"
        " Definition of constraining potentials is also available via internal coordinates"));
    checkBox_6->setToolTip(QStringLiteral(
        "In MD simulations with noncovalently interacting molecules, \n"
        " prevent molecular escape by confining the system in a sphere or ellipsoid. \n"
        " See detailed guidance at xtb-docs "
        "https://xtb-docs.readthedocs.io/en/latest/xcontrol.html "));
}

// Made before any handler is connected, so no rule runs for them. The other selectors
// start on their first item, which is their default.
void Ui_MainWindow::selectInitialSettings()
{
    // Guards the nine selectors that get no call below. Qt makes the first item added to an empty
    // selector the current one, so they are right only while their default index is 0. If one of
    // these defaults changes, compilation stops here; take it out of the check and add a
    // setCurrentIndex() call for it.
    static_assert(choices::tasks.defaultIndex == 0 && choices::solventModels.defaultIndex == 0 &&
                  choices::solvents.defaultIndex == 0 && choices::fixKinds.defaultIndex == 0 &&
                  choices::constraintKinds.defaultIndex == 0 && choices::nvt.defaultIndex == 0 &&
                  choices::mdConstraintKinds.defaultIndex == 0 &&
                  choices::confinementShapes.defaultIndex == 0 &&
                  choices::initialUnpairedElectrons.defaultIndex == 0);
    tabWidget->setCurrentIndex(0);
    // These eight selectors follow their defaultIndex whatever it is, so changing one of those
    // defaults needs no edit here. The items must already be in place, because Qt clears the
    // selection when the index is outside the list.
    comboBox_2->setCurrentIndex(choices::methods.defaultIndex);
    // The default is a position in the list counted from zero, not the charge itself, so adding a
    // charge ahead of it means adjusting the index as well.
    comboBox_5->setCurrentIndex(choices::charges.defaultIndex);
    comboBox_10->setCurrentIndex(choices::optimizers.defaultIndex);
    comboBox_9->setCurrentIndex(choices::optimizationLevels.defaultIndex);
    comboBox_8->setCurrentIndex(choices::mdPreOptimization.defaultIndex);
    comboBox_4->setCurrentIndex(choices::restart.defaultIndex);
    comboBox_7->setCurrentIndex(choices::writeVelocities.defaultIndex);
    comboBox_16->setCurrentIndex(choices::shakeModes.defaultIndex);
}

/*
 * Drives the structure list with mouse and keyboard and checks two results: the rows of the list
 * and the texts of four fields. A click on the load button takes the next queued answer from
 * f->dialogs, so each case fills that queue before clicking. Loading only adds rows; a click on a
 * row then fills the fields from its path and the current job name. listed() and fields() read the
 * two results whole, so each comparison also catches a change in a row or field that should have
 * stayed as it was.
 */
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QtTest>

#include <memory>

// listed() and fields() stand outside the slots section because QtTest runs every private slot
// without arguments as a case, apart from its reserved names.
class TestStructureList : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void loadAppendsChosenFilesInOrder();
    void cancelledDialogChangesNothing();
    void removeTakesTheCurrentItemOnly();
    void removeWithoutCurrentItemDoesNothing();
    void clickFillsTheFourFields_data();
    void clickFillsTheFourFields();
    void arrowKeysFillNothing();
    void secondClickRepeatsWithTheJobNameOfThatMoment();
    void removingTheClickedStructureKeepsTheFields();

  private:
    QStringList listed() const;
    QStringList fields() const;
};

void TestStructureList::init()
{
    openWindow();
}

// Nothing in this list's handlers has anything to report.
void TestStructureList::cleanup()
{
    QCOMPARE(output->text(), QByteArray());
    closeWindow();
}

QStringList TestStructureList::listed() const
{
    QStringList texts;
    for (int row = 0; row < f->ui.listWidget->count(); ++row)
        texts << f->ui.listWidget->item(row)->text();
    return texts;
}

// "Full path", "Selected structure", "Path to structure", "Job folder".
QStringList TestStructureList::fields() const
{
    // Expected lists have to keep this order. For /m/a.xyz and the job name job_1 it gives
    // "/m/a.xyz", "a.xyz", "/m", "/m/job_1".
    return {f->ui.lineEdit_18->text(), f->ui.lineEdit_15->text(), f->ui.lineEdit_17->text(),
            f->ui.lineEdit_16->text()};
}

// Neither answer is sorted, and /m/a.xyz comes in both, so 3 and 2 files have to give 5 rows in
// the order chosen. Before any click on a row the job folder field holds the bare job name.
void TestStructureList::loadAppendsChosenFilesInOrder()
{
    // One list for each click: the first click gets three names, the second gets two.
    f->dialogs.nextFileNames << QStringList{"/m/b.xyz", "/m/a.xyz", "/m/coord"}
                             << QStringList{"/m/a.xyz", "/n/c.xyz"};
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    QCOMPARE(listed(), (QStringList{"/m/b.xyz", "/m/a.xyz", "/m/coord"}));
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    QCOMPARE(listed(), (QStringList{"/m/b.xyz", "/m/a.xyz", "/m/coord", "/m/a.xyz", "/n/c.xyz"}));

    QCOMPARE(f->dialogs.captions,
             (QStringList{"Select one or more files", "Select one or more files"}));
    QCOMPARE(f->dialogs.filters.first(), QStringLiteral("XYZ files (*.xyz);;Coord file (coord)"));
    // Loading opens no file: the fields wait for a click.
    QCOMPARE(fields(), (QStringList{"", "", "", "job_1"}));
}

void TestStructureList::cancelledDialogChangesNothing()
{
    // The empty list stands for a cancelled dialog. Row 0 is made current between the two clicks,
    // so losing the current row would be noticed as well as losing rows.
    f->dialogs.nextFileNames << QStringList{"/m/a.xyz"} << QStringList();
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    f->ui.listWidget->setCurrentRow(0);
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    QCOMPARE(listed(), QStringList{"/m/a.xyz"});
    QCOMPARE(f->ui.listWidget->currentRow(), 0);
}

// Two rows have the same text. Removing by text would take both and leave only /m/b.xyz; removing
// the current row leaves one of each.
void TestStructureList::removeTakesTheCurrentItemOnly()
{
    f->dialogs.nextFileNames << QStringList{"/m/a.xyz", "/m/a.xyz", "/m/b.xyz"};
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    clickItem(f->ui.listWidget, f->ui.listWidget->item(1));
    QTest::mouseClick(f->ui.pushButton_4, Qt::LeftButton);
    QCOMPARE(listed(), (QStringList{"/m/a.xyz", "/m/b.xyz"}));
}

// Two ways to have no current item: an empty list, and a filled one in which nothing was clicked
// yet.
void TestStructureList::removeWithoutCurrentItemDoesNothing()
{
    QTest::mouseClick(f->ui.pushButton_4, Qt::LeftButton);
    QCOMPARE(listed(), QStringList());

    f->dialogs.nextFileNames << QStringList{"/m/a.xyz", "/m/b.xyz"};
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    // The second half depends on this: if loading made a row current, the remove button would
    // rightly take it.
    QCOMPARE(f->ui.listWidget->currentItem(), nullptr);
    QTest::mouseClick(f->ui.pushButton_4, Qt::LeftButton);
    QCOMPARE(listed(), (QStringList{"/m/a.xyz", "/m/b.xyz"}));
}

void TestStructureList::clickFillsTheFourFields_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("structure in a folder")
        << "/home/user/mols/benzene.xyz"
        << QStringList{"/home/user/mols/benzene.xyz", "benzene.xyz", "/home/user/mols",
                       "/home/user/mols/job_1"};
    // The job folder is the folder, a slash and the job name joined as they are, so "/" and
    // "job_1" give two slashes at the front.
    QTest::newRow("structure under the root")
        << "/water.xyz" << QStringList{"/water.xyz", "water.xyz", "/", "//job_1"};
    // The fields come from the path text alone, so a file that is not there fills them like any
    // other.
    QTest::newRow("file that does not exist")
        << "/no/such/folder/gone.xyz"
        << QStringList{"/no/such/folder/gone.xyz", "gone.xyz", "/no/such/folder",
                       "/no/such/folder/job_1"};
    QTest::newRow("blank and non-ASCII")
        << "/data/my mols/CH₂Cl₂ run.xyz"
        << QStringList{"/data/my mols/CH₂Cl₂ run.xyz", "CH₂Cl₂ run.xyz", "/data/my mols",
                       "/data/my mols/job_1"};
}

void TestStructureList::clickFillsTheFourFields()
{
    QFETCH(QString, path);
    QFETCH(QStringList, expected);
    // The path under test is in row 1, so a handler that took the first row instead of the clicked
    // one would show /other.xyz.
    f->dialogs.nextFileNames << QStringList{"/other.xyz", path};
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    clickItem(f->ui.listWidget, f->ui.listWidget->item(1));
    QCOMPARE(fields(), expected);
}

// The fields follow clicks, not the current row. After the key press row 1 is current, yet the
// fields still describe row 0.
void TestStructureList::arrowKeysFillNothing()
{
    f->dialogs.nextFileNames << QStringList{"/m/a.xyz", "/m/b.xyz"};
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    clickItem(f->ui.listWidget, f->ui.listWidget->item(0));
    QCOMPARE(f->ui.lineEdit_18->text(), QStringLiteral("/m/a.xyz"));

    f->ui.listWidget->setFocus();
    QTest::keyClick(f->ui.listWidget, Qt::Key_Down);
    // Shows that the key press arrived; without it, unchanged fields would prove nothing.
    QCOMPARE(f->ui.listWidget->currentRow(), 1);
    QCOMPARE(fields(), (QStringList{"/m/a.xyz", "a.xyz", "/m", "/m/job_1"}));
}

void TestStructureList::secondClickRepeatsWithTheJobNameOfThatMoment()
{
    f->dialogs.nextFileNames << QStringList{"/m/a.xyz"};
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    clickItem(f->ui.listWidget, f->ui.listWidget->item(0));

    // Editing the job name or the fields themselves changes nothing until the next click.
    f->ui.lineEdit->setText(QStringLiteral("opt run"));
    f->ui.lineEdit_15->setText(QStringLiteral("edited"));
    QCOMPARE(fields(), (QStringList{"/m/a.xyz", "edited", "/m", "/m/job_1"}));

    // The row is already current, so this click changes no selection. It still has to restore the
    // edited field and build the job folder from the new name: "/m" and "opt run" give "/m/opt
    // run".
    clickItem(f->ui.listWidget, f->ui.listWidget->item(0));
    QCOMPARE(fields(), (QStringList{"/m/a.xyz", "a.xyz", "/m", "/m/opt run"}));
}

void TestStructureList::removingTheClickedStructureKeepsTheFields()
{
    f->dialogs.nextFileNames << QStringList{"/m/a.xyz", "/m/b.xyz"};
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    clickItem(f->ui.listWidget, f->ui.listWidget->item(1));
    QTest::mouseClick(f->ui.pushButton_4, Qt::LeftButton);
    QCOMPARE(listed(), QStringList{"/m/a.xyz"});
    QCOMPARE(fields(), (QStringList{"/m/b.xyz", "b.xyz", "/m", "/m/job_1"}));
}

QTEST_MAIN(TestStructureList)
#include "tst_structure_list.moc"

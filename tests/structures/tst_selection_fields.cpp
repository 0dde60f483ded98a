/*
 * Checks how selectionFields() turns a structure's path and a job name into the texts of
 * SelectionFields. The rows pass plain strings and the test makes no files. fields() collects the
 * returned members into one list in the order of the expected column, so a change to that order
 * has to be made in both places.
 */
#include "structures/selection_fields.h"

#include <QtTest>

class TestSelectionFields : public QObject
{
    Q_OBJECT
  private slots:
    void fields_data();
    void fields();
};

void TestSelectionFields::fields_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("jobName");
    QTest::addColumn<QStringList>("expected"); // full path, file name, folder, job folder

    QTest::newRow("structure in a folder")
        << "/home/user/mols/benzene.xyz"
        << "job_1"
        << QStringList{"/home/user/mols/benzene.xyz", "benzene.xyz", "/home/user/mols",
                       "/home/user/mols/job_1"};
    QTest::newRow("structure under the root gives two slashes")
        << "/water.xyz"
        << "job_1" << QStringList{"/water.xyz", "water.xyz", "/", "//job_1"};
    // With no slash to cut at, the folder is empty, and joining "" + "/" + "job_1" leaves
    // "/job_1".
    QTest::newRow("path without a slash")
        << "water.xyz"
        << "job_1" << QStringList{"water.xyz", "water.xyz", "", "/job_1"};
    QTest::newRow("job name used as typed")
        << "/m/a.xyz"
        << " my job/../x" << QStringList{"/m/a.xyz", "a.xyz", "/m", "/m/ my job/../x"};
    QTest::newRow("empty job name") << "/m/a.xyz"
                                    << "" << QStringList{"/m/a.xyz", "a.xyz", "/m", "/m/"};
}

void TestSelectionFields::fields()
{
    QFETCH(QString, path);
    QFETCH(QString, jobName);
    QFETCH(QStringList, expected);
    const SelectionFields fields = selectionFields(path, jobName);
    QCOMPARE((QStringList{fields.fullPath, fields.fileName, fields.folder, fields.jobFolder}),
             expected);
}

QTEST_APPLESS_MAIN(TestSelectionFields)
#include "tst_selection_fields.moc"

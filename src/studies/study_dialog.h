// "Run on all loaded structures…" ("studyDialog"): which structures (every loaded one,
// an XYZ file of several frames as its frames, all checked), the study's name, and
// where its jobs run: on this computer with at most N at once, or on a cluster set up
// under "Where jobs run…" as one job array with at most M tasks at once. A file that
// cannot take part is listed, unchecked and disabled, with why.
#pragma once

#include "study_plan.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

class StudyDialog : public QDialog
{
    Q_OBJECT
  public:
    // A place the study can run, as the registry of backends offers it.
    struct Place
    {
        QString backend;
        QString text;       // "On this computer", "On a Slurm cluster"
        bool local = false; // jobs at once on this computer, or tasks of a job array
        bool available = true;
        QString whyNot; // when not available
    };
    // A file that cannot take part, and why.
    struct Refused
    {
        QString path;
        QString reason;
    };

    StudyDialog(const QVector<StudyStructure> &structures, const QVector<Refused> &refused,
                const QString &name, const QVector<Place> &places, const QString &chosenBackend,
                int jobsAtOnce, QWidget *parent = nullptr);

    QVector<StudyStructure> checkedStructures() const;
    QString studyName() const;
    QString backend() const;
    // Jobs or tasks at once; 0: no limit.
    int atOnce() const;

    QListWidget *structureList() const { return list; }
    QLineEdit *nameField() const { return name; }
    QSpinBox *jobsAtOnceBox() const { return jobsAtOnce; }
    QSpinBox *tasksAtOnceBox() const { return tasksAtOnce; }
    // The place's radio button; null for a name none has.
    QAbstractButton *placeButton(const QString &backend) const;
    QString message() const;

    // Refuses, with one line in the dialog, a study without structures or name.
    void accept() override;

  private:
    QVector<StudyStructure> structures;
    QVector<Place> places;
    QListWidget *list;
    QLineEdit *name;
    QButtonGroup *where;
    QSpinBox *jobsAtOnce;
    QSpinBox *tasksAtOnce;
    QLabel *messageLine;
};

// A job's identity. Names are not unique (a name may be launched again while its
// first job still runs), so every job gets an id of its own, kept as text by the
// job history and in the job folder.
#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>

class JobId
{
  public:
    JobId() = default;

    // A new id, unique across runs of the program and across machines.
    static JobId create();
    // The id an earlier toText() gave; a null id for an empty text.
    static JobId fromText(const QString &text) { return JobId(text); }

    QString toText() const { return text; }
    bool isNull() const { return text.isEmpty(); }

    friend bool operator==(const JobId &a, const JobId &b) { return a.text == b.text; }
    friend bool operator!=(const JobId &a, const JobId &b) { return a.text != b.text; }
    friend bool operator<(const JobId &a, const JobId &b) { return a.text < b.text; }

  private:
    explicit JobId(const QString &text) : text(text) {}
    QString text;
};

inline uint qHash(const JobId &id, uint seed = 0)
{
    return qHash(id.toText(), seed);
}

Q_DECLARE_METATYPE(JobId)

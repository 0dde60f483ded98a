/*
 * Reads and writes whole files by name inside one temporary folder. lines() and pid() build on
 * read(), which gives no bytes for a file that cannot be opened.
 */
#include "case_folder.h"

#include <QDir>
#include <QFile>

CaseFolder::CaseFolder() : dir(QDir::current().filePath(QStringLiteral("case-XXXXXX"))) {}

bool CaseFolder::write(const QString &name, const QByteArray &text) const
{
    QFile file(at(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QByteArray CaseFolder::read(const QString &name) const
{
    QFile file(at(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList CaseFolder::lines(const QString &name) const
{
    return QString::fromLocal8Bit(read(name)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

pid_t CaseFolder::pid(const QString &name) const
{
    const QByteArray text = read(name);
    // Without its line feed the text may be half written: "123" could be the start of 12345.
    if (!text.endsWith('\n'))
        return 0;
    bool ok = false;
    const pid_t pid = text.trimmed().toInt(&ok);
    return ok ? pid : 0;
}

// A symbolic link planted where the program is about to write a file of its own,
// leading to a file of the chemist's outside the folders the program writes in (a
// ~/.bashrc, say): the program must put its file in the link's place and leave the
// chemist's file as it was.
#pragma once

#include <QByteArray>
#include <QString>

// The chemist's file's bytes, as plantLink() writes them.
extern const QByteArray linkTargetBytes;

// Writes target with linkTargetBytes and makes link a symbolic link to it.
bool plantLink(const QString &link, const QString &target);

// What is at the path itself, a symbolic link not followed: "file", "link", "folder",
// "other", or "nothing".
QString entryKind(const QString &path);

// tovalin-study.json: what a study is, written when it starts. Read back after a
// restart or from a folder someone copied, so it is read as untrusted text: a row
// that does not hold together makes the file refused, never guessed at.
#pragma once

#include "common/result.h"
#include "study.h"

#include <QByteArray>

#include <optional>

QByteArray studyToJson(const Study &study);
Result<Study> studyFromJson(const QByteArray &text);

// Written through a temporary file, so a reader never sees half of it.
std::optional<QString> writeStudyFile(const Study &study);
// <folder>/tovalin-study.json, up to a size no study reaches.
Result<Study> readStudyFile(const QString &folder);

// What the file readers of job results give: the value read, or one line for the
// chemist saying why there is none ("line 12: expected an atom …"). Bad input never
// throws or crashes a reader.
#pragma once

#include <QString>

#include <variant>

template <typename T> using ReadResult = std::variant<T, QString>;

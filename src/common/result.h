// The one shape of errors, as values until a handler prints them: a function that only
// succeeds or fails returns std::optional<QString>, nothing on success and otherwise the
// one line for the chemist; a function that makes a value returns Result<T>, the value
// or that line. Core code never prints: the handler prints the line.
#pragma once

#include <QString>

#include <variant>

template <typename T> using Result = std::variant<T, QString>;

// The line of a failed result; null for a value.
template <typename T> const QString *errorOf(const Result<T> &result)
{
    return std::get_if<QString>(&result);
}

// The value, or the fallback for a failed result.
template <typename T> T valueOr(const Result<T> &result, T fallback)
{
    const T *value = std::get_if<T>(&result);
    return value ? *value : fallback;
}

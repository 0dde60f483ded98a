/*
 * Passes a text through when each of its characters is plain to the shell, and quotes it
 * otherwise.
 */
#include "shell_word.h"

namespace {

bool isBareCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return true;
    switch (u) {
    case '.':
    case '_':
    case '-':
    case '+':
    case '/':
    case ',':
    case ':':
    case '=':
    case '%':
        return true;
    default:
        return false;
    }
}

} // namespace

QString shellWord(const QString &text)
{
    // The loop finds nothing against an empty text, so it must start as not bare.
    bool bare = !text.isEmpty();
    for (const QChar c : text)
        bare = bare && isBareCharacter(c);
    if (bare)
        return text;
    QString quoted = text;
    // it's becomes 'it'\''s': close, escaped quote, reopen.
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

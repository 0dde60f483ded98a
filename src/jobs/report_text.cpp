#include "report_text.h"

QString reportText(const QByteArray &bytes)
{
    // The explicit size keeps NUL bytes from cutting the text short.
    QString text = QString::fromUtf8(bytes.constData(), bytes.size());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

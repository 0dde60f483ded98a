#include "percent_text.h"

#include <QLocale>

#include <cmath>

QString percentText(double percent)
{
    if (!std::isfinite(percent))
        percent = 0.0;
    const bool negative = percent < 0;
    // The shortest text that reads back as the same double, without exponent:
    // "12.25", "1.15", "100", "0.00001".
    const QString digits = QString::number(std::fabs(percent), 'f', QLocale::FloatingPointShortest);
    const int point = digits.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);

    // Tenths as a whole number, raised by one when the hundredths digit is 5 or more
    // (any later digits can only make it more than a half).
    const auto digitAt = [&](int i) {
        return i < fraction.size() ? fraction.at(i).digitValue() : 0;
    };
    // Up to 17 whole digits the count of tenths fits in 64 bits; larger values are
    // no percentage this program measures, and are written the plain way.
    bool ok = false;
    qulonglong tenths = whole.toULongLong(&ok);
    if (!ok || whole.size() > 17)
        return QString::number(percent, 'f', 1) + QLatin1Char('%');
    tenths = tenths * 10 + static_cast<qulonglong>(digitAt(0)) + (digitAt(1) >= 5 ? 1 : 0);

    QString text = QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10) +
                   QLatin1Char('%');
    if (negative && tenths != 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

/*
 * Checks how percentText writes a number with one decimal and a percent sign. Halves are rounded
 * away from zero by the decimal digits as written, and values that are not finite read as 0.0%.
 */
#include "indicators/percent_text.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TestPercentText : public QObject
{
    Q_OBJECT
  private slots:
    void writesOneDecimal_data();
    void writesOneDecimal();
};

void TestPercentText::writesOneDecimal_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0.0%";
    QTest::newRow("whole number gets a decimal") << 3.0 << "3.0%";
    QTest::newRow("one decimal stays") << 12.5 << "12.5%";
    // 12.25 is stored exactly, so this is a true tie; rounding to the even digit would give 12.2%.
    QTest::newRow("half a tenth rounds up") << 12.25 << "12.3%";
    QTest::newRow("just below half a tenth rounds down") << 12.249 << "12.2%";
    QTest::newRow("rounding up to a hundred") << 99.96 << "100.0%";
    QTest::newRow("a hundred") << 100.0 << "100.0%";
    QTest::newRow("just below a hundred") << 99.94 << "99.9%";
    QTest::newRow("rounding carries into the units") << 9.95 << "10.0%";
    QTest::newRow("rounding carries from zero") << 0.95 << "1.0%";
    QTest::newRow("half of the smallest step") << 0.05 << "0.1%";
    QTest::newRow("below half of the smallest step") << 0.04999 << "0.0%";
    // The nearest double to 1.15 lies slightly below it, so rounding the stored value would give
    // 1.1%.
    QTest::newRow("half rounds up as written though stored below") << 1.15 << "1.2%";
    QTest::newRow("half rounds up as written though stored below, larger") << 2.675 << "2.7%";
    QTest::newRow("long fraction") << 100.0 * 4 / 9 << "44.4%";
    QTest::newRow("tiny value") << 1e-300 << "0.0%";
    // Rounding gives a negative zero, whose sign must not be printed.
    QTest::newRow("small negative shows no minus sign") << -0.04 << "0.0%";
    QTest::newRow("negative half rounds away from zero") << -1.25 << "-1.3%";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0.0%";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0.0%";
    // The number fits in 64 bits, but ten times it, 5e19, does not.
    QTest::newRow("too large to count in tenths") << 5e18 << "5000000000000000000.0%";
    // Here the number itself is already above the 64-bit range.
    QTest::newRow("too large to read as a count") << 1e20 << "100000000000000000000.0%";
}

void TestPercentText::writesOneDecimal()
{
    QFETCH(double, percent);
    QFETCH(QString, text);
    QCOMPARE(percentText(percent), text);
}

QTEST_APPLESS_MAIN(TestPercentText)
#include "tst_percent_text.moc"

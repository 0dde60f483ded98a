// The check that something does not happen. There is no event to wait for, only
// time: the condition is looked at as the event loop runs, and the check fails as
// soon as it stops holding.
#pragma once

#include <QtTest>

// Whether the condition held all through the time given, the event loop running.
template <typename Condition> bool holdsThroughout(Condition condition, int timeoutMs)
{
    return !QTest::qWaitFor([&] { return !condition(); }, timeoutMs);
}

// Verifies that the expression stays true for the time given: the time is as long as
// what it rules out would take to show, were it to happen.
#define QVERIFY_THROUGHOUT(expr, timeoutMs)                                                        \
    QVERIFY2(holdsThroughout([&] { return bool(expr); }, timeoutMs), "stopped holding: " #expr)

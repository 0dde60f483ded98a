#pragma once

#include <QString>

// The time step in fs for a dynamics of water that must go on until it is stopped.
// With xtb's 4 fs or the window's 2 fs, about one start in thirty blows up at the
// first step ("MD is unstable, emergency exit") and ends at once with status 0; at
// 1 fs none did in 160 starts.
inline const QString steadyWaterMdStep = QStringLiteral("1");

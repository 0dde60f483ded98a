// Making the 3D view's first opening quick before it is asked for: a second after
// start-up the window runs tovalin-view-warm-up, which draws a molecule once, out of
// sight, so that the OpenGL driver's shader cache holds the drawing's shaders. With
// Mesa's software OpenGL a new user's first structure window otherwise spends half
// its time compiling them. Nothing of it stays in the program: the module and the
// drawing's OpenGL contexts are the helper's, which ends; the program only starts it
// and reaps it.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// The environment variable that names the warm-up program to run instead of the one
// found among the running program's helpers; test programs pass their build's in.
inline constexpr char viewWarmUpVariable[] = "TOVALIN_VIEW_WARM_UP";

// The longest a warm-up may take before it is ended: a driver that hangs.
inline constexpr std::chrono::milliseconds viewWarmUpTimeLimit{30000};

class ViewWarmUp : public QObject
{
    Q_OBJECT

  public:
    // Starts the warm-up after the delay, from the event loop: the window's first
    // second is its start-up's. Without the module or the warm-up program nothing is
    // started. A warm-up still running when this object goes is ended with it, at
    // once: nothing of it is worth a wait when the program quits.
    explicit ViewWarmUp(QObject *parent, std::chrono::milliseconds delay = std::chrono::seconds(1));

  signals:
    // The warm-up program has ended; drawn says whether it drew.
    void finished(bool drawn);

  private:
    void start();

    QTimer delay;
};

// What the 3D view needs before its first drawing, and loading it off the GUI
// thread: the view module, and the OpenGL driver, which Qt loads with the first
// context made. Both take a good part of a second on a first opening. A window that
// shows a StructureView starts prepareView() and shows itself when it is done: then
// nothing blocks its GUI thread but the drawing's own set-up, and the window is
// made for OpenGL from the start.
#pragma once

#include <QFuture>
#include <QString>

// Loads the view module and checks OpenGL side by side on Qt's thread pool. After
// the future finishes, viewModule() and openGLProblem() answer at once.
QFuture<void> prepareView();

// Why no OpenGL context can be made on this display, in one line; empty when one can.
// Without a context the 3D view would stay blank and say nothing; asking first gives
// the window a reason to show. Asked once per process: a call made meanwhile on
// another thread waits for the first.
QString openGLProblem();

// Whether this display can give OpenGL contexts, asked once per process. Without a
// context the 3D view would stay blank and say nothing; asking first gives the
// window a reason to show. Making the first context also loads the OpenGL driver,
// the larger part of a first opening, which is why it may be asked ahead of time on
// another thread.
#pragma once

#include <QString>

// Why no OpenGL context can be made here, in one line; empty when one can. The first
// call decides; a call made meanwhile on another thread waits for it.
QString openGLProblem();

// Makes the first call of openGLProblem() from a worker thread where the display
// allows contexts off the GUI thread, and does nothing where it does not.
void checkOpenGLAhead();

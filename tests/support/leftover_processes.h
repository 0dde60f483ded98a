// The clean-up of whatever a test left running. Every process below a test program
// was started by the test itself, so the clean-up may end all of them.
#pragma once

// Kills every process below the test program, for a test that failed half-way.
void killDescendants();
// Collects every ended child. Only safe when no watcher is waiting any more.
void reapChildren();

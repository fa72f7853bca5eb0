#pragma once

// What a test program does while it still runs on one thread, before its application object exists: the only
// time its environment may change (a getenv on another thread may read freed memory, and the guard compiled into
// every test program stops any later change). Support code and tests register steps during static
// initialisation; the shared mains run them once the command line is read, just before the application object.
// The program's own variables are given per test through ProgramEnvironment instead (support/StandIn.h).
#include <QString>

namespace TestProcess {

using Step = void (*)();

// Registers a step; returns true, so that a static initialiser can call it.
bool beforeApplication(Step step);
// Run by the shared mains.
void runBeforeApplication();
// True once the steps ran: a helper that needs its step fails plainly without it.
bool prepared();

// True when `name` no longer has the value the process was started with: a static initialiser of the program (or
// an earlier step) chose it, and a shared step leaves it so.
bool changedSinceStart(const char* name);

// True when the command line selects only the test named `test` ("Suite.Name"), or only tests of the suite
// `test` names ("Suite"), as ctest does: it runs every case in a process of its own.
bool runsOnly(const char* test);

// A folder of the process's own, `name` inside the process folder; made on first use, in the system's temporary
// folder as it was when the process started.
QString folder(const QString& name);
// Removes the process folder; the shared mains call it before the process ends.
void removeFolders();

} // namespace TestProcess

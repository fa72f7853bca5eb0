#pragma once

// A worker thread whose worker is deleted on the thread's own end (connected to QThread::finished). Deleting a
// running thread ends the program, so a thread still in one step (a long decode, say) after the wait goes on
// alone and deletes itself once that step returns; its worker goes with it as always.
class QThread;

class WorkerThreadStop
{
public:
    // Quits `thread` and waits at most `waitMs`. Past that the thread is taken from its parent and left to
    // delete itself when it ends; `name` says which in the warning.
    static void stop(QThread* thread, int waitMs, const char* name);
};

#pragma once

// A child process that ends with this program however the program ends (a signal, a lost X server, a crash):
// the kernel kills it once its parent is gone. The kernel ties that to the thread that starts the child, so
// start it from a thread that lives at least as long as the child is wanted. Its own children are not covered.
#include <QProcess>
#include <sys/types.h>

class ParentBoundProcess : public QProcess
{
public:
    explicit ParentBoundProcess(QObject* parent = nullptr);

protected:
    // In the child, between fork and exec.
    void setupChildProcess() override;

private:
    pid_t m_parentPid = 0;
};

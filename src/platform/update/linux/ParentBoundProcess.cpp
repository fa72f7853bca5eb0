#include "platform/update/linux/ParentBoundProcess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

ParentBoundProcess::ParentBoundProcess(QObject* parent)
    : QProcess(parent)
    , m_parentPid(getpid())
{
}

void ParentBoundProcess::setupChildProcess()
{
    // Only async-signal-safe calls here. A parent that ended before the request took effect sent no signal:
    // the child is then already someone else's and goes at once.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != m_parentPid) {
        _exit(127);
    }
}

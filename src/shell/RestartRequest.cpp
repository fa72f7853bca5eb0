/*
 * Keeps one process-wide pending relaunch: record() fills it from the running program, isPending()
 * reports it, and take() hands it over and clears it. The state lives in a function-local static,
 * created on first use.
 */
#include "shell/RestartRequest.h"

#include <QCoreApplication>

namespace {

struct Pending
{
    bool isSet = false;
    RestartRequest::Launch launch;
};

Pending& pending()
{
    static Pending state;
    return state;
}

} // namespace

void RestartRequest::record()
{
    pending().launch = { QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1),
        QCoreApplication::applicationDirPath() };
    pending().isSet = true;
}

bool RestartRequest::isPending()
{
    return pending().isSet;
}

RestartRequest::Launch RestartRequest::take()
{
    Launch launch = pending().launch;
    clear();
    return launch;
}

void RestartRequest::clear()
{
    pending() = Pending();
}

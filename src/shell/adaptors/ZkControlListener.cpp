/*
 * Maps moderator answers and moderator status changes to boolean Qt signals.
 */
#include "shell/adaptors/ZkControlListener.h"

ZkControlListener::ZkControlListener()
    : QObject(nullptr)
{
}

void ZkControlListener::onResponse(std::string result, int)
{
    // Only an exact "OK" grants, so "ok" gives false; the mode argument is ignored.
    emit signOnMirrorControlResponse(result == kGranted);
}

void ZkControlListener::onModeratorGranted()
{
    emit signOnChangeModerator(true);
}

void ZkControlListener::onModeratorCleared()
{
    emit signOnChangeModerator(false);
}

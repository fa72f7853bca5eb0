/*
 * Forwards the receiver's yes-or-no answers to mirror and share requests as two Qt signals, each
 * value unchanged.
 */
#include "shell/adaptors/MirroResponseListener.h"

MirroResponseListener::MirroResponseListener()
    : QObject(nullptr)
{
}

void MirroResponseListener::onResponseMirro(bool ok)
{
    emit signOnResponseMirro(ok);
}

void MirroResponseListener::onResponseShareItems(bool ok)
{
    emit signOnResponseShareItems(ok);
}

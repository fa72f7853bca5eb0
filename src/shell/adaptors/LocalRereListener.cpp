/*
 * Turns the two view-permission callbacks into one signal: true for onCanView, false for
 * onCannotView.
 */
#include "shell/adaptors/LocalRereListener.h"

LocalRereListener::LocalRereListener()
    : QObject(nullptr)
{
}

void LocalRereListener::onCanView()
{
    emit signOnView(true);
}

void LocalRereListener::onCannotView()
{
    emit signOnView(false);
}

/*
 * Forwards each decoded address unchanged as a Qt signal; std::string is registered for queued
 * delivery.
 */
#include "shell/adaptors/SSIDOnDecodeListener.h"

SSIDOnDecodeListener::SSIDOnDecodeListener()
    : QObject(nullptr)
{
    qRegisterMetaType<std::string>("std::string");
}

void SSIDOnDecodeListener::onDecode(const std::string& ip)
{
    emit signOnDecode(ip);
}

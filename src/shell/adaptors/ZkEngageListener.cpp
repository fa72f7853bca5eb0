/*
 * Forwards each room id unchanged as a Qt signal, with std::string registered for queued delivery.
 */
#include "shell/adaptors/ZkEngageListener.h"

ZkEngageListener::ZkEngageListener()
    : QObject(nullptr)
{
    qRegisterMetaType<std::string>("std::string");
}

void ZkEngageListener::onGetRoomId(std::string roomId)
{
    emit signOnGetRoomId(roomId);
}

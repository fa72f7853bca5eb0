/*
 * Forwards each added or removed sink as a Qt signal, passing the shared pointer along.
 */
#include "shell/adaptors/mediaSinkListener.h"

mediaSinkListener::mediaSinkListener()
    : QObject(nullptr)
{
    // Pairs with Q_DECLARE_METATYPE so the pointer type can be queued.
    qRegisterMetaType<std::shared_ptr<MediaSink_PC>>("std::shared_ptr<MediaSink_PC>");
}

void mediaSinkListener::onMediaSinkAdd(std::shared_ptr<MediaSink_PC> sink)
{
    emit emitOnMediaSinkAdd(sink);
}

void mediaSinkListener::onMediaSinkRemoved(std::shared_ptr<MediaSink_PC> sink)
{
    emit emitOnMediaSinkRemove(sink);
}

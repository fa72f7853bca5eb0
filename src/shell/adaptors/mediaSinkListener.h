#pragma once

#include "cast/mediasink/IMediaSinkListener.h"

#include <QMetaType>
#include <QObject>
#include <memory>

Q_DECLARE_METATYPE(std::shared_ptr<MediaSink_PC>)

// Received streams starting and ending, as queued signals; the pointer keeps the sink alive until the slot ran.
class mediaSinkListener : public QObject, public IMediaSinkListener
{
    Q_OBJECT
public:
    mediaSinkListener();

    void onMediaSinkAdd(std::shared_ptr<MediaSink_PC> sink) override;
    void onMediaSinkRemoved(std::shared_ptr<MediaSink_PC> sink) override;

signals:
    void emitOnMediaSinkAdd(std::shared_ptr<MediaSink_PC> mediaSink);
    void emitOnMediaSinkRemove(std::shared_ptr<MediaSink_PC> mediaSink);
};

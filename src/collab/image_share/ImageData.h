#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

// One downloaded picture before decoding, as the download thread hands it to the main thread.
struct ImageData
{
    QString id;
    QString url;
    QByteArray data;
};

Q_DECLARE_METATYPE(ImageData)
Q_DECLARE_METATYPE(QList<ImageData>)

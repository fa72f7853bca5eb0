#pragma once

#include <QFont>
#include <QString>

class FontManager
{
public:
    // The family at a pixel size; the weight is applied only when it is not QFont::Normal.
    static QFont getFont(const QString& family, int pixelSize, int weight);
    // Makes the bundled Roboto files available under ":/font/Roboto/".
    static void initFontResources();
};

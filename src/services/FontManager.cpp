#include "services/FontManager.h"

#include <QtGlobal>

QFont FontManager::getFont(const QString& family, int pixelSize, int weight)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    if (weight != QFont::Normal) {
        font.setWeight(weight);
    }
    return font;
}

void FontManager::initFontResources()
{
    // The resource lives in a static library: naming it here keeps the linker from dropping it.
    Q_INIT_RESOURCE(fonts);
}

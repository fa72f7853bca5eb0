#include "media/MediaResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerIcons()
{
    Q_INIT_RESOURCE(ostreva_res);
}

void MediaResources::ensureLoaded()
{
    static const bool loaded = (registerIcons(), true);
    (void)loaded;
}

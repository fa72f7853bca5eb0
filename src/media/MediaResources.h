#pragma once

// The compiled-in icons live in a static library; this makes sure they are registered before use.
class MediaResources
{
public:
    static void ensureLoaded();
};

#include "platform/hub/sim/SimPictures.h"

// all() is in the source generated at build time.
const SimPictures::Picture* SimPictures::find(const std::string& path)
{
    for (const auto& picture : all()) {
        if (path == picture.path) {
            return &picture;
        }
    }
    return nullptr;
}

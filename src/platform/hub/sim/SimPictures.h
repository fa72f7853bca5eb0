#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The pictures the simulated receivers serve, drawn at build time: four images of a shared set (a landscape
// PNG, a portrait JPEG, a small PNG and a GIF), a crop of each (its top left quadrant), the screenshot and the
// shared file. A path ending in "*" stands for every path below it.
class SimPictures
{
public:
    struct Picture
    {
        const char* path;
        const char* contentType;
        const unsigned char* bytes;
        size_t size;
    };

    static const std::vector<Picture>& all();
    static const Picture* find(const std::string& path);
};

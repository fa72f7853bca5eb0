#pragma once

#include <vector>

// What a simulated receiver streams back: video steps (a size held for some frames) and sound steps (a format
// held for some buffers), played in order. With a pace, one frame and one buffer go out per tick; with no
// pace the stream moves only when a test pumps it, so a test can attach its consumers first.
struct SimStreamPlan
{
    struct VideoStep
    {
        int width = 0;
        int height = 0;
        int frames = 0;
    };
    struct AudioStep
    {
        int sampleRate = 0;
        int channels = 0;
        int samplesPerBuffer = 0;
        int buffers = 0;
    };

    std::vector<VideoStep> video;
    std::vector<AudioStep> audio;
    int intervalMs = 0;
    // Paced streams start over when the plan runs out; manual ones simply stop producing.
    bool loop = false;

    // The program's view of a receiver: 30 frames a second, an odd size and a sound format change each round.
    static SimStreamPlan paced();
    // A small plan for tests: odd sizes, a size change and a format change, moved only by pumping.
    static SimStreamPlan manual();
};

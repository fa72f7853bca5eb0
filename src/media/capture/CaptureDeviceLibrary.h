#pragma once

// FFmpeg's capture inputs (the screen, the sound server, lavfi) live in libavdevice, which brings in a large
// part of the system's media stack. The program does not link it: it is opened the first time a capture
// source opens its input, so start-up neither loads nor resolves any of it.
class CaptureDeviceLibrary
{
public:
    // Opens the library and registers its inputs with libavformat, once per process. False (and one log
    // record, the first time) when it cannot be opened: no capture input is known then.
    static bool registerInputs();
    // The library's file name, as the build found it.
    static const char* fileName();
};

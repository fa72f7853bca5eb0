/*
 * Registers the capture inputs, allocates a context, looks up the target's input format and
 * attaches the run state as the interrupt callback. It then opens the URL with the target's
 * options. On every result except Opened, *context ends null. openError is written only when the
 * open was attempted.
 */
#include "media/capture/CaptureInputOpener.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include "media/capture/CaptureDeviceLibrary.h"
#include "media/capture/CaptureRunState.h"

CaptureInputOpener::Result CaptureInputOpener::open(
    const CaptureInputTarget& target, CaptureRunState* runState, AVFormatContext** context, int* openError)
{
    // Without the capture inputs no input format is known.
    if (!CaptureDeviceLibrary::registerInputs()) {
        *context = nullptr;
        return NoFormat;
    }
    *context = avformat_alloc_context();
    if (!*context) {
        return NoContext;
    }
    // An invalid target is not looked up and ends as NoFormat.
    const AVInputFormat* format = target.isValid() ? av_find_input_format(target.format.c_str()) : nullptr;
    if (!format) {
        avformat_free_context(*context);
        *context = nullptr;
        return NoFormat;
    }
    (*context)->interrupt_callback.callback = &CaptureRunState::interruptWhenStopped;
    (*context)->interrupt_callback.opaque = runState;
    AVDictionary* options = nullptr;
    for (const auto& option : target.options) {
        // With flags 0, a repeated key overwrites the earlier one, so the last value wins.
        av_dict_set(&options, option.first.c_str(), option.second.c_str(), 0);
    }
    // On failure the context is freed and set to null.
    *openError = avformat_open_input(context, target.url.c_str(), format, &options);
    // Freed either way. Entries the input did not consume remain in the dictionary until here.
    av_dict_free(&options);
    return *openError < 0 ? NotOpened : Opened;
}

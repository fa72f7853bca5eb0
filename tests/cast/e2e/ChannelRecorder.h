/*
 * Records collaboration callbacks as text lines on an EventTrail shared with other recorders, so
 * an end-to-end test can compare the whole sequence in order. A single object implements the image
 * editor, annotation and DLNA listener interfaces. Each callback adds exactly one line, which
 * starts with a fixed prefix naming its channel. Floats are printed with %g, so a given input
 * always gives the same short line.
 */
#pragma once

// The application's side of the collaboration channels in an end-to-end test: image player, annotation and
// DLNA calls become lines on the shared trail.
#include "cast/annotation/IZkAnnotationListener.h"
#include "cast/dlna/DLNAListener.h"
#include "cast/imageplayer/IImageEditorListener.h"
#include "support/EventTrail.h"

#include <cstdio>
#include <memory>
#include <string>

class ChannelRecorder : public IImageEditorListener, public IZkAnnotationListener, public DLNAListener
{
public:
    explicit ChannelRecorder(std::shared_ptr<EventTrail> trail)
        : trail_(std::move(trail))
    {
    }

    void onUpdateImage(const std::string& deviceId, ImageInfo::Operation operation) override
    {
        // Writes the view operation as direction, zoom, x and y; with %g, a zoom of 1.5 prints as
        // 1.5 and 2.0 prints as 2.
        trail_->add("image view " + deviceId + " " + std::to_string(operation.direction) + " " + number(operation.zoom)
            + " " + number(operation.x) + " " + number(operation.y));
    }
    void onUpdateImage(const std::string& deviceId, image img) override
    {
        trail_->add("image cropped " + deviceId + " " + img.id + " " + img.url);
    }
    void onGetImageList(const std::string& deviceId, std::string list, std::string host) override
    {
        trail_->add("images " + deviceId + " " + list + " " + host);
    }
    void onPreviewImage(const std::string& deviceId, std::string id) override
    {
        trail_->add("image preview " + deviceId + " " + id);
    }
    void onShutDown(const std::string& deviceId) override { trail_->add("image shutdown " + deviceId); }
    void onStartCompare(const std::string& deviceId, std::list<std::string> ids) override
    {
        // Joins the ids with commas and no trailing comma; an empty list leaves an empty field
        // after the device id.
        std::string joined;
        for (const auto& id : ids) {
            joined += (joined.empty() ? "" : ",") + id;
        }
        trail_->add("compare " + deviceId + " " + joined);
    }
    void onEndCompare(const std::string& deviceId) override { trail_->add("compare end " + deviceId); }

    // Unlike the DLNA lines below, the reserved line has no channel prefix.
    void onReserved() override { trail_->add("reserved"); }
    void onMirrorControlRequest(const std::string& deviceId) override { trail_->add("mirror control " + deviceId); }
    void onMirrorControlRemove(const std::string& deviceId) override { trail_->add("mirror control off " + deviceId); }
    void onMousePress(const std::string& deviceId, const mouseEventPoint& point) override
    {
        trail_->add("stroke press " + deviceId + " " + stroke(point));
    }
    void onMouseMove(const std::string& deviceId, const mouseEventPoint& point) override
    {
        trail_->add("stroke move " + deviceId + " " + stroke(point));
    }
    void onMouseRelease(const std::string& deviceId, const mouseEventPoint& point) override
    {
        trail_->add("stroke release " + deviceId + " " + stroke(point));
    }
    void onClearAll(const std::string& deviceId) override { trail_->add("strokes cleared " + deviceId); }

    void onSetAVTransportURI(const std::string& uri, const std::string& contentFormat) override
    {
        trail_->add("dlna uri " + uri + " " + contentFormat);
    }
    void onPlay() override { trail_->add("dlna play"); }
    void onPause() override { trail_->add("dlna pause"); }
    void onStop() override { trail_->add("dlna stop"); }
    void onSeek(const std::string& target) override { trail_->add("dlna seek " + target); }

private:
    // %g gives at most six significant digits, so 0.1f prints as 0.1 and 1234567 as 1.23457e+06;
    // the 32-byte buffer holds any such text.
    static std::string number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", double(value));
        return text;
    }
    static std::string stroke(const mouseEventPoint& point)
    {
        // A stroke line carries the point as x,y followed by its colour and the mirror control
        // type, separated by spaces.
        return number(point.x) + "," + number(point.y) + " " + point.annotationColor + " " + point.mirrorControlType;
    }

    // Shared with the test fixture, which reads the recorded lines back.
    std::shared_ptr<EventTrail> trail_;
};

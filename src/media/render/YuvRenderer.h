#pragma once

#include <QOpenGLFunctions>
#include <QRect>
#include <cstdint>
#include <memory>

class QOpenGLBuffer;
class QOpenGLShaderProgram;
class QOpenGLTexture;
class QOpenGLVertexArrayObject;

// Draws I420 pictures through three single-channel textures. The CPU copy of the last picture outlives the
// OpenGL objects, so a view that gets a new context redraws at once; the objects belong to the context they were
// made in and go with release(), called while that context is current.
class YuvRenderer
{
public:
    YuvRenderer();
    ~YuvRenderer();
    YuvRenderer(const YuvRenderer&) = delete;
    YuvRenderer& operator=(const YuvRenderer&) = delete;

    // With the context current. False, with nothing made, when the shader program does not build.
    bool init();
    // With the context current; safe to call twice.
    void release();
    bool isCreated() const { return program_ != nullptr; }

    // Copies the planes (rows may be padded); false, keeping the last picture, when they are unusable.
    bool setPicture(const uint8_t* const* planes, const int* linesizes, int width, int height);
    void clearPicture();
    // The kept picture goes into the textures again at the next draw.
    void markForUpload() { uploadPending_ = true; }

    // With the context current: the kept picture, drawn into viewport (device pixels).
    void draw(const QRect& viewport);

private:
    void ensureTextures();
    void uploadPlanes();

    QOpenGLFunctions gl_;
    std::unique_ptr<QOpenGLShaderProgram> program_;
    std::unique_ptr<QOpenGLBuffer> vertexBuffer_;
    std::unique_ptr<QOpenGLVertexArrayObject> vertexArray_;
    std::unique_ptr<QOpenGLTexture> textureY_;
    std::unique_ptr<QOpenGLTexture> textureU_;
    std::unique_ptr<QOpenGLTexture> textureV_;

    std::unique_ptr<uint8_t[]> yPlane_;
    std::unique_ptr<uint8_t[]> uPlane_;
    std::unique_ptr<uint8_t[]> vPlane_;
    int planeWidth_ = 0;
    int planeHeight_ = 0;
    bool uploadPending_ = false;
};

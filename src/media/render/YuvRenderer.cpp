/*
 * Keeps a CPU copy of the last I420 picture and draws it with a shader that samples three
 * single-channel textures and turns the values into RGB. setPicture copies the planes into tightly
 * packed arrays and marks an upload. draw, with the context current, makes textures sized to the
 * planes when they are missing or the size changed, uploads pending data, then draws a four-vertex
 * strip over the viewport. init builds the program, vertex array and buffer after release() drops
 * earlier objects; release leaves the planes, so a later init and draw show the kept picture
 * again.
 */
#include "media/render/YuvRenderer.h"

#include "media/render/I420Layout.h"

#include <QDebug>
#include <QOpenGLBuffer>
#include <QOpenGLPixelTransferOptions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLVertexArrayObject>
#include <algorithm>
#include <new>

namespace {
constexpr const char* kVertexShader
    = "#version 330 core\nlayout(location = 0) in vec3 aPos; layout(location = 1) in vec2 aTexCoord; out vec2 "
      "TexCoord; void main() { gl_Position = vec4(aPos, 1.0); TexCoord = aTexCoord; }";
constexpr const char* kFragmentShader
    = "#version 330 core\nout vec4 FragColor; in vec2 TexCoord; uniform sampler2D texY; uniform sampler2D texU; "
      "uniform sampler2D texV; void main() { vec3 rgb; vec3 yuv; yuv.x = texture(texY, TexCoord).r - 0.0625; yuv.y "
      "= texture(texU, TexCoord).r - 0.5; yuv.z = texture(texV, TexCoord).r - 0.5; rgb = mat3(1.164, 1.164, 1.164, "
      "0.0, -0.213, 2.114, 1.792, -0.534, 0.0) * yuv; FragColor = vec4(rgb, 1.0); }";

// Triangle strip, one vertex a row (x, y, z, s, t); the first texture row is drawn at the top.
// clang-format off
constexpr float kQuad[] = {
    -1.0f, -1.0f, 0.0f, 0.0f, 1.0f,
     1.0f, -1.0f, 0.0f, 1.0f, 1.0f,
    -1.0f,  1.0f, 0.0f, 0.0f, 0.0f,
     1.0f,  1.0f, 0.0f, 1.0f, 0.0f,
};
// clang-format on
constexpr int kVertexStrideBytes = 5 * sizeof(float);

std::unique_ptr<uint8_t[]> allocatePlane(size_t bytes)
{
    // Nothrow new yields null instead of throwing; setPicture turns that into a false return and
    // keeps the previous picture.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]);
}

void copyRows(uint8_t* destination, const uint8_t* source, int sourceStride, int rowBytes, int rows)
{
    for (int r = 0; r < rows; ++r) {
        // Source rows may be padded, destination rows are packed: width 6 with stride 8 reads from
        // offsets 0, 8, 16 and writes to 0, 6, 12. The size_t casts keep the offset product out of
        // int arithmetic.
        std::copy_n(source + size_t(r) * size_t(sourceStride), rowBytes, destination + size_t(r) * size_t(rowBytes));
    }
}

std::unique_ptr<QOpenGLTexture> makeTexture(int width, int height)
{
    auto texture = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
    texture->setSize(width, height, 1);
    // One level only: a mipmapped filter would sample levels that do not exist.
    texture->setMinificationFilter(QOpenGLTexture::Linear);
    texture->setMagnificationFilter(QOpenGLTexture::Linear);
    texture->setWrapMode(QOpenGLTexture::ClampToEdge);
    // One byte per texel, matching the Red and UInt8 data that uploadPlanes sends.
    texture->setFormat(QOpenGLTexture::R8_UNorm);
    texture->allocateStorage(QOpenGLTexture::Red, QOpenGLTexture::UInt8);
    return texture;
}
} // namespace

YuvRenderer::YuvRenderer() = default;

YuvRenderer::~YuvRenderer() = default;

bool YuvRenderer::init()
{
    // Anything left from an earlier context is dropped before this one gets its own objects.
    release();
    gl_.initializeOpenGLFunctions();
    auto program = std::make_unique<QOpenGLShaderProgram>();
    program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    // On failure the program is dropped and program_ stays null after the release above, so
    // isCreated is false and draw returns before touching any object.
    if (!program->link()) {
        qWarning() << "YUV shader program did not link:" << program->log();
        return false;
    }
    program_ = std::move(program);

    vertexArray_ = std::make_unique<QOpenGLVertexArrayObject>();
    vertexArray_->create();
    vertexArray_->bind();
    // Chroma rows of odd width are not padded to four bytes, so unpacking must read them at byte
    // alignment.
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    vertexBuffer_ = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
    vertexBuffer_->create();
    vertexBuffer_->bind();
    vertexBuffer_->allocate(kQuad, sizeof(kQuad));
    const int position = program_->attributeLocation("aPos");
    const int texCoord = program_->attributeLocation("aTexCoord");
    // Each vertex is five floats: position at offset 0 with three components, texture coordinate
    // at byte offset 12 with two.
    program_->setAttributeBuffer(position, GL_FLOAT, 0, 3, kVertexStrideBytes);
    program_->setAttributeBuffer(texCoord, GL_FLOAT, 3 * sizeof(float), 2, kVertexStrideBytes);
    program_->enableAttributeArray(position);
    program_->enableAttributeArray(texCoord);
    vertexArray_->release();
    vertexBuffer_->release();
    // The kept picture goes into this context's textures at the next draw.
    uploadPending_ = true;
    return true;
}

void YuvRenderer::release()
{
    textureY_.reset();
    textureU_.reset();
    textureV_.reset();
    if (vertexArray_) {
        vertexArray_->destroy();
        vertexArray_.reset();
    }
    if (vertexBuffer_) {
        vertexBuffer_->destroy();
        vertexBuffer_.reset();
    }
    program_.reset();
}

bool YuvRenderer::setPicture(const uint8_t* const* planes, const int* linesizes, int width, int height)
{
    if (planes == nullptr || linesizes == nullptr) {
        return false;
    }
    const auto layout = I420Layout::fromSize(width, height);
    // A line size below the row width would make rows overlap in the copy, so such planes are
    // rejected with the last picture kept.
    if (!layout || planes[0] == nullptr || planes[1] == nullptr || planes[2] == nullptr
        || linesizes[0] < layout->width() || linesizes[1] < layout->chromaWidth()
        || linesizes[2] < layout->chromaWidth()) {
        return false;
    }
    // All three arrays are allocated before anything is copied, so a failed allocation leaves the
    // current planes untouched.
    auto y = allocatePlane(layout->lumaBytes());
    auto u = allocatePlane(layout->chromaBytes());
    auto v = allocatePlane(layout->chromaBytes());
    if (!y || !u || !v) {
        return false;
    }
    copyRows(y.get(), planes[0], linesizes[0], layout->width(), layout->height());
    copyRows(u.get(), planes[1], linesizes[1], layout->chromaWidth(), layout->chromaHeight());
    copyRows(v.get(), planes[2], linesizes[2], layout->chromaWidth(), layout->chromaHeight());
    // The planes are replaced only after every copy has finished; the old arrays are freed by the
    // move assignment.
    yPlane_ = std::move(y);
    uPlane_ = std::move(u);
    vPlane_ = std::move(v);
    planeWidth_ = layout->width();
    planeHeight_ = layout->height();
    // Textures are made and filled at the next draw, where the context is known to be current.
    uploadPending_ = true;
    return true;
}

void YuvRenderer::clearPicture()
{
    // With no planes, draw only sets the viewport; the textures stay until the size changes or
    // release runs.
    yPlane_.reset();
    uPlane_.reset();
    vPlane_.reset();
    planeWidth_ = 0;
    planeHeight_ = 0;
}

void YuvRenderer::draw(const QRect& viewport)
{
    // The viewport is set even when there is nothing to draw.
    gl_.glViewport(viewport.x(), viewport.y(), viewport.width(), viewport.height());
    if (!yPlane_ || !program_) {
        return;
    }
    // Runs before the pending check because recreating textures sets uploadPending_ itself.
    ensureTextures();
    if (uploadPending_) {
        uploadPlanes();
    }
    program_->bind();
    vertexBuffer_->bind();
    vertexArray_->bind();
    // Sampler uniforms name texture units 0, 1 and 2, matching the bind calls below.
    program_->setUniformValue("texY", 0);
    program_->setUniformValue("texU", 1);
    program_->setUniformValue("texV", 2);
    textureY_->bind(0);
    textureU_->bind(1);
    textureV_->bind(2);
    gl_.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    textureY_->release(0);
    textureU_->release(1);
    textureV_->release(2);
    vertexArray_->release();
    vertexBuffer_->release();
    program_->release();
}

void YuvRenderer::ensureTextures()
{
    const auto layout = I420Layout::fromSize(planeWidth_, planeHeight_);
    // Only the Y texture's size is compared; U and V are always made together with it from the
    // same layout, so they match.
    if (!layout || (textureY_ && textureY_->width() == planeWidth_ && textureY_->height() == planeHeight_)) {
        return;
    }
    textureY_ = makeTexture(layout->width(), layout->height());
    textureU_ = makeTexture(layout->chromaWidth(), layout->chromaHeight());
    textureV_ = makeTexture(layout->chromaWidth(), layout->chromaHeight());
    // Fresh textures have storage but no content, so the planes must go in before the draw.
    uploadPending_ = true;
}

void YuvRenderer::uploadPlanes()
{
    QOpenGLPixelTransferOptions options;
    options.setAlignment(1);
    textureY_->setData(QOpenGLTexture::Red, QOpenGLTexture::UInt8, static_cast<const void*>(yPlane_.get()), &options);
    textureU_->setData(QOpenGLTexture::Red, QOpenGLTexture::UInt8, static_cast<const void*>(uPlane_.get()), &options);
    textureV_->setData(QOpenGLTexture::Red, QOpenGLTexture::UInt8, static_cast<const void*>(vPlane_.get()), &options);
    // Later draws reuse the textures without uploading until setPicture, init, ensureTextures or
    // markForUpload sets the flag again.
    uploadPending_ = false;
}

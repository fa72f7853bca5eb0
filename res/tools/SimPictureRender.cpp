// Build-time tool: draws the pictures the simulated receivers serve and writes them as a C++ source of byte
// arrays, so the hub (which has no Qt) serves them from memory.
//   ostreva_sim_picture_render out.cpp
// Each picture is four coloured quadrants (red, green, blue, yellow from the top left, clockwise) with its
// number drawn in white segments at the centre, so turns and crops show in pixels.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QVector>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
struct Picture
{
    const char* path;
    const char* contentType;
    QByteArray bytes;
};

const QColor kQuadrants[] = { QColor(220, 40, 40), QColor(40, 180, 60), QColor(40, 80, 220), QColor(240, 210, 40) };

// Segments a..g of a seven-segment digit, as rectangles in a 3 x 5 grid of cells.
void drawDigit(QPainter& painter, int digit, const QRect& box)
{
    static const char* const segments[]
        = { "abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg" };
    const double w = box.width() / 3.0;
    const double h = box.height() / 5.0;
    const auto cell = [&](double x, double y, double cw, double ch) {
        return QRectF(box.left() + x * w, box.top() + y * h, cw * w, ch * h);
    };
    for (const char* s = segments[digit]; *s != '\0'; ++s) {
        QRectF r;
        switch (*s) {
        case 'a':
            r = cell(0, 0, 3, 1);
            break;
        case 'b':
            r = cell(2, 0, 1, 3);
            break;
        case 'c':
            r = cell(2, 2, 1, 3);
            break;
        case 'd':
            r = cell(0, 4, 3, 1);
            break;
        case 'e':
            r = cell(0, 2, 1, 3);
            break;
        case 'f':
            r = cell(0, 0, 1, 3);
            break;
        default:
            r = cell(0, 2, 3, 1);
            break;
        }
        painter.fillRect(r, Qt::white);
    }
}

QImage draw(int width, int height, int number)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    const int halfW = width / 2;
    const int halfH = height / 2;
    painter.fillRect(0, 0, halfW, halfH, kQuadrants[0]);
    painter.fillRect(halfW, 0, width - halfW, halfH, kQuadrants[1]);
    painter.fillRect(halfW, halfH, width - halfW, height - halfH, kQuadrants[2]);
    painter.fillRect(0, halfH, halfW, height - halfH, kQuadrants[3]);
    const int digitH = std::max(5, std::min(width, height) / 4);
    const int digitW = digitH * 3 / 5;
    drawDigit(painter, number % 10, QRect(halfW - digitW / 2, halfH - digitH / 2, digitW, digitH));
    painter.end();
    return image;
}

QByteArray encode(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// Qt reads GIF but does not write it: a small encoder with a 16-colour palette whose LZW codes are all
// literals, a clear code keeping the code size at five bits.
QByteArray gif(const std::vector<QImage>& frames)
{
    const QVector<QRgb> palette = { qRgb(0, 0, 0), kQuadrants[0].rgb(), kQuadrants[1].rgb(), kQuadrants[2].rgb(),
        kQuadrants[3].rgb(), qRgb(255, 255, 255) };
    const auto index = [&](QRgb colour) {
        int best = 0;
        int bestDistance = 1 << 30;
        for (int i = 0; i < palette.size(); ++i) {
            const int d = std::abs(qRed(colour) - qRed(palette[i])) + std::abs(qGreen(colour) - qGreen(palette[i]))
                + std::abs(qBlue(colour) - qBlue(palette[i]));
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    };
    const int width = frames.front().width();
    const int height = frames.front().height();
    QByteArray out("GIF89a");
    const auto word = [&](int value) {
        out.append(char(value & 0xff));
        out.append(char((value >> 8) & 0xff));
    };
    word(width);
    word(height);
    out.append(char(0xf3)); // global table of 16 colours
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 16; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(QByteArray::fromHex("21ff0b4e45545343415045322e300301000000")); // loop for ever
    for (const QImage& frame : frames) {
        out.append(QByteArray::fromHex("21f904000a000000")); // 100 ms a frame
        out.append(char(0x2c));
        word(0);
        word(0);
        word(width);
        word(height);
        out.append(char(0));
        out.append(char(4)); // minimum code size
        QByteArray data;
        uint32_t bits = 0;
        int count = 0;
        const auto put = [&](int code) {
            bits |= uint32_t(code) << count;
            count += 5;
            while (count >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                count -= 8;
            }
        };
        const int clear = 16;
        int sinceClear = 0;
        put(clear);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (sinceClear == 14) {
                    put(clear);
                    sinceClear = 0;
                }
                put(index(frame.pixel(x, y)));
                ++sinceClear;
            }
        }
        put(clear + 1);
        if (count > 0) {
            data.append(char(bits & 0xff));
        }
        for (int at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3b));
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.cpp\n", argv[0]);
        return 2;
    }
    const QImage landscape = draw(1600, 900, 1);
    const QImage portrait = draw(900, 1600, 2);
    const QImage small = draw(64, 48, 3);
    const QImage moving = draw(320, 240, 4);
    const QImage shot = draw(1280, 720, 5);
    const QImage shared = draw(800, 600, 6);
    // A crop is the top left quadrant of its picture.
    const auto crop = [](const QImage& from) { return from.copy(0, 0, from.width() / 2, from.height() / 2); };
    const std::vector<Picture> pictures = {
        { "/images/1.png", "image/png", encode(landscape, "PNG") },
        { "/images/2.jpg", "image/jpeg", encode(portrait, "JPEG", 90) },
        { "/images/3.png", "image/png", encode(small, "PNG") },
        { "/images/4.gif", "image/gif", gif({ moving, moving.mirrored(true, false) }) },
        { "/crop/1.png", "image/png", encode(crop(landscape), "PNG") },
        { "/crop/2.png", "image/png", encode(crop(portrait), "PNG") },
        { "/crop/3.png", "image/png", encode(crop(small), "PNG") },
        { "/crop/4.png", "image/png", encode(crop(moving), "PNG") },
        { "/screenshot/*", "image/png", encode(shot, "PNG") },
        { "/files/shared.png", "image/png", encode(shared, "PNG") },
    };
    for (const auto& picture : pictures) {
        if (picture.bytes.isEmpty()) {
            std::fprintf(stderr, "cannot encode %s\n", picture.path);
            return 1;
        }
    }

    QByteArray source = "// Generated by ostreva_sim_picture_render; do not edit.\n"
                        "#include \"platform/hub/sim/SimPictures.h\"\n\n"
                        "namespace {\n";
    for (size_t i = 0; i < pictures.size(); ++i) {
        source += "const unsigned char kBytes" + QByteArray::number(qulonglong(i)) + "[] = {";
        const QByteArray& bytes = pictures[i].bytes;
        for (int b = 0; b < bytes.size(); ++b) {
            source += (b % 24 == 0 ? "\n    " : "") + QByteArray::number(uchar(bytes[b])) + ",";
        }
        source += "\n};\n";
    }
    source += "} // namespace\n\nconst std::vector<SimPictures::Picture>& SimPictures::all()\n{\n"
              "    static const std::vector<Picture> table = {\n";
    for (size_t i = 0; i < pictures.size(); ++i) {
        source += QByteArray("        { \"") + pictures[i].path + "\", \"" + pictures[i].contentType + "\", kBytes"
            + QByteArray::number(qulonglong(i)) + ", sizeof(kBytes" + QByteArray::number(qulonglong(i)) + ") },\n";
    }
    source += "    };\n    return table;\n}\n";
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

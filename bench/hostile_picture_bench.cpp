// Hostile pictures through the one rule for pictures from a receiver (NetworkImageDecoder), each beside an ordinary
// picture of the same pixel count decoded by the same rule: a 1 x 1 PNG with twenty compressed text chunks that
// inflate to 8 MB each, a 16384 x 4096 progressive JPEG of 10,000 empty scans, and the costliest progressive JPEG
// still taken (grey, 8192 x 4096, as many scans as allowed). Time per picture from Google Benchmark, then the
// peak memory growth of each beside its anchor.
#include "BenchRatios.h"
#include "PeakMemory.h"
#include "media/NetworkImageDecoder.h"
#include "support/PictureBytes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {
constexpr int kTextChunks = 20;
constexpr int kTextChunkBytes = 8 * 1000 * 1000;
constexpr int kEndlessScans = 10000;

// Blocks of colour noise, so the ordinary JPEG costs what a photograph does.
QByteArray noiseJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; y += 8) {
        for (int x = 0; x < width; x += 8) {
            const QRgb colour = random.generate();
            for (int dy = 0; dy < 8 && y + dy < height; ++dy) {
                std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y + dy)) + x, std::min(8, width - x), colour);
            }
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

struct Pictures
{
    Pictures()
    {
        QList<QByteArray> chunks;
        for (int i = 0; i < kTextChunks; ++i) {
            chunks.append(PictureBytes::zTXt(kTextChunkBytes));
        }
        textBomb = PictureBytes::png(1, 1, chunks);
        onePixel = PictureBytes::png(1, 1, {});
        endlessScans = PictureBytes::progressiveJpeg(16384, 4096, kEndlessScans);
        ordinaryLargest = noiseJpeg(16384, 4096);
        scansAtTheBound = PictureBytes::progressiveJpeg(8192, 4096, NetworkImageDecoder::kMaxJpegScans - 1);
        ordinaryHalf = noiseJpeg(8192, 4096);
    }
    QByteArray textBomb;
    QByteArray onePixel;
    QByteArray endlessScans;
    QByteArray ordinaryLargest;
    QByteArray scansAtTheBound;
    QByteArray ordinaryHalf;
};

Pictures& pictures()
{
    static Pictures made;
    return made;
}

// Whether the rule took the picture; the image is dropped at once.
bool taken(const QByteArray& bytes)
{
    QString error;
    return !NetworkImageDecoder::decode(bytes, &error).isNull();
}

void decodeEach(benchmark::State& state, const QByteArray& bytes, bool expected)
{
    for (auto _ : state) {
        if (taken(bytes) != expected) {
            state.SkipWithError(expected ? "refused" : "taken");
            break;
        }
    }
    state.counters["bytes"] = double(bytes.size());
}

void BM_PngTextBombRefused(benchmark::State& state)
{
    decodeEach(state, pictures().textBomb, false);
}
void BM_OrdinaryPng1x1Decoded(benchmark::State& state)
{
    decodeEach(state, pictures().onePixel, true);
}
void BM_Jpeg10000ScansRefused(benchmark::State& state)
{
    decodeEach(state, pictures().endlessScans, false);
}
void BM_OrdinaryJpeg16384x4096Decoded(benchmark::State& state)
{
    decodeEach(state, pictures().ordinaryLargest, true);
}
void BM_JpegScansAtTheBoundDecoded(benchmark::State& state)
{
    decodeEach(state, pictures().scansAtTheBound, true);
}
void BM_OrdinaryJpeg8192x4096Decoded(benchmark::State& state)
{
    decodeEach(state, pictures().ordinaryHalf, true);
}
BENCHMARK(BM_PngTextBombRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdinaryPng1x1Decoded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg10000ScansRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdinaryJpeg16384x4096Decoded)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JpegScansAtTheBoundDecoded)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OrdinaryJpeg8192x4096Decoded)->Unit(benchmark::kMillisecond)->Iterations(3);

double peakGrowthMiB(const QByteArray& bytes)
{
    return bench::peakGrowthMiB([&] { taken(bytes); });
}

void printPeaks()
{
    const Pictures& p = pictures();
    const struct
    {
        const char* figure;
        const QByteArray& figureBytes;
        const char* anchor;
        const QByteArray& anchorBytes;
    } rows[] = {
        { "PngTextBombRefused", p.textBomb, "OrdinaryPng1x1Decoded", p.onePixel },
        { "Jpeg10000ScansRefused", p.endlessScans, "OrdinaryJpeg16384x4096Decoded", p.ordinaryLargest },
        { "JpegScansAtTheBoundDecoded", p.scansAtTheBound, "OrdinaryJpeg8192x4096Decoded", p.ordinaryHalf },
    };
    std::printf("\n%-32s %-32s %14s %14s %8s\n", "peak growth", "anchor", "figure MiB", "anchor MiB", "ratio");
    for (const auto& row : rows) {
        const double figure = peakGrowthMiB(row.figureBytes);
        const double anchor = peakGrowthMiB(row.anchorBytes);
        std::printf("%-32s %-32s %14.1f %14.1f %8.2f\n", row.figure, row.anchor, figure, anchor,
            anchor > 0 ? figure / anchor : 0.0);
    }
}
} // namespace

int main(int argc, char** argv)
{
    // The picture handlers are plugins, found through the application's library paths.
    QCoreApplication app(argc, argv);
    pictures();
    const int result = bench::runWithRatios(argc, argv,
        { { "BM_PngTextBombRefused", "BM_OrdinaryPng1x1Decoded" },
            { "BM_Jpeg10000ScansRefused", "BM_OrdinaryJpeg16384x4096Decoded/iterations:3" },
            { "BM_JpegScansAtTheBoundDecoded/iterations:3", "BM_OrdinaryJpeg8192x4096Decoded/iterations:3" } });
    printPeaks();
    return result;
}

/*
 * Builds loopback-server routes that answer compressed: ways() lists gzip whole and deflate
 * chunked, each once with a usable body and once as a bomb, and route() picks the body for one of
 * them.
 */
#include "support/CompressedAnswer.h"

std::vector<CompressedAnswer> CompressedAnswer::ways()
{
    return { { "GzipPicture", "gzip", false, false }, { "DeflatePictureChunked", "deflate", true, false },
        { "GzipBomb", "gzip", false, true }, { "DeflateBombChunked", "deflate", true, true } };
}

LoopbackHttpServer::Route CompressedAnswer::compressed(
    const QByteArray& contentType, const QByteArray& body, const QByteArray& coding, bool chunked)
{
    LoopbackHttpServer::Route route { 200, contentType, body };
    route.contentEncoding = coding;
    route.chunked = chunked;
    return route;
}

LoopbackHttpServer::Route CompressedAnswer::route(
    const QByteArray& contentType, const QByteArray& usable, qint64 limitBytes) const
{
    // A bomb of 64 times the limit: a limit of 1000 gives 64000 zero bytes.
    return compressed(contentType, bomb ? QByteArray(int(64 * limitBytes), '\0') : usable, coding, chunked);
}

void PrintTo(const CompressedAnswer& way, std::ostream* out)
{
    *out << way.label;
}

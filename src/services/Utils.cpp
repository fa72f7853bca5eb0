/*
 * Stateless helpers: display sizes read from the platform's display layer, a random four-character
 * id, key=value pairs split out of a query string, and wide-character text turned into a
 * std::string via QString.
 */
#include "services/Utils.h"

#include "platform/PlatformLayer.h"

#include <QRandomGenerator>

void Utils::capture_primary_screen(int& mainWidth, int& mainHeight, int& lastWidth, int& lastHeight, int& combinedWidth)
{
    mainWidth = mainHeight = lastWidth = lastHeight = combinedWidth = 0;
    // monitors is a local list, so the pointers taken into it below stay valid until the function
    // returns.
    const QList<DisplayMonitor> monitors = PlatformLayer::display()->monitors().mid(0, IDisplayLayout::kMaxDisplays);
    const DisplayMonitor* main = nullptr;
    const DisplayMonitor* primary = nullptr;
    for (const DisplayMonitor& monitor : monitors) {
        if (monitor.x == 0 && monitor.y == 0) {
            main = &monitor;
        }
        if (monitor.primary && !primary) {
            primary = &monitor;
        }
        lastWidth = monitor.width;
        lastHeight = monitor.height;
        combinedWidth += monitor.width;
    }
    // Example: widths 1920 then 1280 sum to 3200, less 1280 gives 1920; a single display keeps its
    // own width.
    if (monitors.size() > 1) {
        combinedWidth -= lastWidth;
    }
    // Nothing at the origin: the system's primary display is the main one, else the first listed.
    if (!main) {
        main = primary ? primary : (monitors.isEmpty() ? nullptr : &monitors.first());
    }
    if (main) {
        mainWidth = main->width;
        mainHeight = main->height;
    }
}

QString Utils::generateShortId()
{
    static const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    constexpr int kLength = 4;
    QString id;
    id.reserve(kLength);
    for (int i = 0; i < kLength; ++i) {
        // 36 choices for each of four characters, so 36^4 = 1,679,616 possible ids.
        id.append(kAlphabet.at(QRandomGenerator::global()->bounded(kAlphabet.size())));
    }
    return id;
}

std::map<std::string, std::string> Utils::FormatExtraInfomation(const std::string& text)
{
    std::map<std::string, std::string> pairs;
    const size_t question = text.find('?');
    // Without a '?' the whole text is taken as the query.
    const std::string query = question == std::string::npos ? text : text.substr(question + 1);
    size_t start = 0;
    // The <= also visits an empty last piece; "a?x=1&y&x=2" yields only x=2, since y, lacking '=',
    // is skipped.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string piece = query.substr(start, end - start);
        const size_t equals = piece.find('=');
        if (equals != std::string::npos) {
            pairs[piece.substr(0, equals)] = piece.substr(equals + 1);
        }
        start = end + 1;
    }
    return pairs;
}

std::string Utils::wcharToString(const wchar_t* text)
{
    if (!text) {
        return std::string();
    }
    return QString::fromWCharArray(text).toStdString();
}

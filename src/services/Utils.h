#pragma once

#include <QString>
#include <map>
#include <string>

class Utils
{
public:
    // Main display size, last display size, and the combined width less the last display's (with more than
    // one display: where a second display to the right begins). All in physical pixels.
    static void capture_primary_screen(
        int& mainWidth, int& mainHeight, int& lastWidth, int& lastHeight, int& combinedWidth);
    // Four characters from A-Z and 0-9.
    static QString generateShortId();
    // The key=value pairs of a query string (what follows the first '?', if any); later keys win.
    static std::map<std::string, std::string> FormatExtraInfomation(const std::string& text);
    static std::string wcharToString(const wchar_t* text);
};

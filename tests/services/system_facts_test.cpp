// System facts, display geometry over made-up monitor sets, the query-string parser, fonts and elision.
#include "services/FontManager.h"
#include "services/Utils.h"
#include "services/ZkSystemUtils.h"
#include "services/elidedText.h"
#include "support/CaseLabel.h"
#include "support/FakeDisplayLayout.h"
#include "support/FakeNetworkInfo.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using Type = QNetworkInterface::InterfaceType;

// Input text and the key-value map that FormatExtraInfomation should return for it.
struct QueryCase
{
    const char* text;
    std::map<std::string, std::string> pairs;
};

void PrintTo(const QueryCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class ExtraInfo : public testing::TestWithParam<QueryCase>
{
};

TEST_P(ExtraInfo, Pairs)
{
    EXPECT_EQ(Utils::FormatExtraInfomation(GetParam().text), GetParam().pairs) << GetParam().text;
}

// Text up to the first '?' is dropped, a later duplicate key overwrites an earlier one, only the
// first '=' splits a pair, segments without '=' are skipped, empty keys and values are kept, and
// empty text gives an empty map.
INSTANTIATE_TEST_SUITE_P(Texts, ExtraInfo,
    testing::Values(QueryCase { "a=1&b=2", { { "a", "1" }, { "b", "2" } } },
        QueryCase { "x?a=1&a=3", { { "a", "3" } } }, QueryCase { "a=b=c", { { "a", "b=c" } } },
        QueryCase { "a&b=2", { { "b", "2" } } }, QueryCase { "", {} }, QueryCase { "p?q?a=1", { { "q?a", "1" } } },
        QueryCase { "&&=v&k=", { { "", "v" }, { "k", "" } } }));

// A monitor set and the five integers that capture_primary_screen writes for it.
struct ScreenCase
{
    const char* label;
    QList<DisplayMonitor> monitors;
    std::array<int, 5> expected; // main w, main h, last w, last h, combined w
};

void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.label;
}

class PrimaryScreen : public testing::TestWithParam<ScreenCase>
{
protected:
    void TearDown() override { FakeDisplayLayout::uninstall(); }
};

// Outputs start at -1 so any value left unwritten shows up; the no_display case expects all five
// set to 0.
TEST_P(PrimaryScreen, FiveResults)
{
    FakeDisplayLayout::install(GetParam().monitors);
    std::array<int, 5> got { -1, -1, -1, -1, -1 };
    Utils::capture_primary_screen(got[0], got[1], got[2], got[3], got[4]);
    EXPECT_EQ(got, GetParam().expected);
}

DisplayMonitor at(int x, int y, int w, int h, bool primary = false)
{
    return FakeDisplayLayout::monitor(x, y, w, h, primary);
}

// Seventeen monitors side by side, each 100 wide, with heights 50 to 66; none is at the origin
// except the first, and none is marked primary.
QList<DisplayMonitor> seventeenMonitors()
{
    QList<DisplayMonitor> monitors;
    for (int i = 0; i < 17; ++i) {
        monitors.append(at(i * 100, 0, 100, 50 + i));
    }
    return monitors;
}

// The main screen is the one at the origin, else the primary one, else the first. Only sixteen
// monitors count, so the last one reported is the sixteenth, 100 by 65. In these cases the fifth
// value is the sum of widths of every counted monitor but the last, for example 15 × 100 = 1500,
// or the single monitor's width when there is only one.
INSTANTIATE_TEST_SUITE_P(Sets, PrimaryScreen,
    testing::Values(ScreenCase { "one", { at(0, 0, 1920, 1080, true) }, { 1920, 1080, 1920, 1080, 1920 } },
        ScreenCase {
            "second_to_the_right", { at(0, 0, 1440, 900), at(1440, 0, 1920, 1080) }, { 1440, 900, 1920, 1080, 1440 } },
        ScreenCase {
            "main_listed_last", { at(-1920, 0, 1920, 1080), at(0, 0, 2560, 1440) }, { 2560, 1440, 2560, 1440, 1920 } },
        ScreenCase { "none_at_origin_primary_wins", { at(0, 200, 1280, 1024), at(1280, 0, 3840, 2160, true) },
            { 3840, 2160, 3840, 2160, 1280 } },
        ScreenCase { "none_at_origin_no_primary_first_wins", { at(100, 0, 1280, 1024), at(1380, 0, 1920, 1080) },
            { 1280, 1024, 1920, 1080, 1280 } },
        ScreenCase { "no_display", {}, { 0, 0, 0, 0, 0 } },
        ScreenCase { "at_most_sixteen", seventeenMonitors(), { 100, 50, 100, 65, 1500 } }),
    CaseLabel());

// An adapter record with no IP addresses; its flags default to up and running.
NetworkInterfaceRecord adapter(const QString& name, Type type, const QString& mac, const QString& readable = QString(),
    QNetworkInterface::InterfaceFlags flags = FakeNetworkInfo::kUpRunning)
{
    return FakeNetworkInfo::interface(name, type, {}, readable, flags, mac);
}

// Adapter name, readable name and MAC, and whether the adapter should count as virtual.
struct VirtualCase
{
    const char* name;
    const char* readable;
    const char* mac;
    bool isVirtual;
};

void PrintTo(const VirtualCase& c, std::ostream* out)
{
    *out << c.name << " \"" << c.readable << "\" " << c.mac;
}

class VirtualAdapter : public testing::TestWithParam<VirtualCase>
{
};

// isVirtualAddress judges a single Ethernet record by its name, its readable name or its MAC.
TEST_P(VirtualAdapter, ByNameReadableNameOrVendor)
{
    const VirtualCase& c = GetParam();
    EXPECT_EQ(ZkSystemUtils::isVirtualAddress(adapter(c.name, Type::Ethernet, c.mac, c.readable)), c.isVirtual)
        << c.name;
}

// docker0, br-5f2a, VETH9 and tap0 count as virtual, while bridge0 and utun3 do not. The readable
// name alone can mark an adapter virtual, and the MAC prefix 00:0C:29 counts only in upper case.
INSTANTIATE_TEST_SUITE_P(Adapters, VirtualAdapter,
    testing::Values(VirtualCase { "bridge0", "", "AA:BB:CC:00:11:22", false },
        VirtualCase { "docker0", "", "AA:BB:CC:00:11:22", true },
        VirtualCase { "br-5f2a", "", "AA:BB:CC:00:11:22", true },
        VirtualCase { "VETH9", "", "AA:BB:CC:00:11:22", true }, VirtualCase { "utun3", "", "AA:BB:CC:00:11:22", false },
        VirtualCase { "tap0", "", "AA:BB:CC:00:11:22", true },
        VirtualCase { "en7", "Hyper-V Virtual Ethernet", "AA:BB:CC:00:11:22", true },
        VirtualCase { "eth0", "", "00:0C:29:12:34:56", true }, VirtualCase { "eth0", "", "00:0c:29:12:34:56", false },
        VirtualCase { "eth0", "Intel Ethernet", "3C:52:82:00:11:22", false }));

class MacAddress : public testing::Test
{
protected:
    void SetUp() override { fake = FakeNetworkInfo::install(); }
    void TearDown() override { FakeNetworkInfo::uninstall(); }
    std::shared_ptr<FakeNetworkInfo> fake;
};

// eth0 wins even though its flags are empty and it is listed last; wlan0, docker0 and the loopback
// adapter are passed over.
TEST_F(MacAddress, RealWiredBeforeWirelessWhateverTheOrder)
{
    fake->setInterfaces(
        { adapter("wlan0", Type::Wifi, "11:11:11:11:11:11"), adapter("docker0", Type::Ethernet, "22:22:22:22:22:22"),
            adapter("lo", Type::Ethernet, "", "", FakeNetworkInfo::kUpRunning | QNetworkInterface::IsLoopBack),
            adapter("eth0", Type::Ethernet, "33:33:33:33:33:33", "", QNetworkInterface::InterfaceFlags()) });
    EXPECT_EQ(ZkSystemUtils::getMacAddress(), "33:33:33:33:33:33");
}

// A virtual wired adapter does not count as real, so the wireless one is chosen; with neither a
// real wired nor a wireless adapter the result is "Unknown".
TEST_F(MacAddress, WirelessWhenNoRealWiredAndUnknownWithNeither)
{
    fake->setInterfaces(
        { adapter("vmnet1", Type::Ethernet, "22:22:22:22:22:22"), adapter("wlan0", Type::Wifi, "11:11:11:11:11:11") });
    EXPECT_EQ(ZkSystemUtils::getMacAddress(), "11:11:11:11:11:11");

    fake->setInterfaces({ adapter("vmnet1", Type::Ethernet, "22:22:22:22:22:22") });
    EXPECT_EQ(ZkSystemUtils::getMacAddress(), "Unknown");
}

// CPU type and ABI are fixed strings, "x86" and "64"; for the OS version, only that it is
// non-empty is checked.
TEST(SystemFacts, UpdateQueryConstants)
{
    EXPECT_EQ(ZkSystemUtils::getCpuType(), "x86");
    EXPECT_EQ(ZkSystemUtils::getSystemAbi(), "64");
    EXPECT_FALSE(ZkSystemUtils::getOsVersion().isEmpty());
}

// The conversion stops at the first null and encodes characters outside the BMP as four UTF-8
// bytes; a null pointer gives an empty string.
TEST(SystemFacts, WideTextToUtf8)
{
    EXPECT_EQ(Utils::wcharToString(L"Caf\u00e9 \U0001F4FA"), "Caf\xC3\xA9 \xF0\x9F\x93\xBA");
    EXPECT_EQ(Utils::wcharToString(L"cut\0here"), "cut");
    EXPECT_EQ(Utils::wcharToString(nullptr), "");
}

// Registers all twelve bundled Roboto faces from resources. getFont sets a pixel size, leaves the
// weight unresolved for Normal, and sets weight 75 explicitly with italic off.
TEST(Fonts, BundledRobotoAtPixelSizeAndWeight)
{
    FontManager::initFontResources();
    static const char* const kFaces[] = { "Regular", "Light", "Medium", "Black", "BlackItalic", "Thin", "Italic",
        "Bold", "BoldItalic", "LightItalic", "MediumItalic", "ThinItalic" };
    for (const char* face : kFaces) {
        const QString path = QString(":/font/Roboto/Roboto-%1.ttf").arg(face);
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_GE(QFontDatabase::addApplicationFont(path), 0) << path.toStdString();
    }

    const QFont normal = FontManager::getFont("Roboto", 14, QFont::Normal);
    EXPECT_EQ(normal.pixelSize(), 14);
    EXPECT_FALSE(normal.resolve() & QFont::WeightResolved);
    EXPECT_EQ(QFontInfo(normal).family(), "Roboto");

    const QFont bold = FontManager::getFont("Roboto", 24, 75);
    EXPECT_EQ(bold.pixelSize(), 24);
    EXPECT_EQ(bold.weight(), 75);
    EXPECT_FALSE(bold.italic());
}

// elidedText cuts to the label's current width and ends with U+2026, and the kept part is a prefix
// of the original; a label wide enough for the whole text gets it back unchanged.
TEST(Elide, FitsTheLabelOrEndsWithAnEllipsis)
{
    QLabel label;
    label.setFont(FontManager::getFont("Roboto", 14, QFont::Normal));
    label.resize(80, 20);
    const QString longText = "A very long shared video file name.mp4";

    const QString cut = elidedText(longText, &label);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(cut), label.width());
    EXPECT_TRUE(longText.startsWith(cut.chopped(1)));

    label.resize(2000, 20);
    EXPECT_EQ(elidedText(longText, &label), longText);
}

} // namespace

// The saved language decides the texts the window starts with.
#include "support/CaseLabel.h"
#include "support/ShellFixture.h"

#include <QPushButton>

namespace {

// One saved language and the texts it must produce; label is only what PrintTo writes to name the
// case in test output.
struct LanguageCase
{
    const char* label;
    // The number written after Language= in the settings; 0 gives English and 2 gives Chinese in
    // the cases below.
    int language;
    QString connect;
    QString virtualDevices;
};

void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << c.label;
}

class SavedLanguage : public ShellFixture, public testing::WithParamInterface<LanguageCase>
{
protected:
    Options options() const override
    {
        Options o;
        // For the chinese case this yields "[General]\nLanguage=2\n", which is read before the
        // window starts.
        o.settingInfo = QString("[General]\nLanguage=%1\n").arg(GetParam().language);
        return o;
    }
};

TEST_P(SavedLanguage, ShowsItsTexts)
{
    EXPECT_EQ(find<QPushButton>("connectButton")->text(), GetParam().connect);
    EXPECT_EQ(find<QPushButton>("virtualDevicesButton")->text(), GetParam().virtualDevices);
    // The title is the same in every language, so it is compared against one fixed string.
    EXPECT_EQ(window()->windowTitle(), "Ostreva");
}

INSTANTIATE_TEST_SUITE_P(Languages, SavedLanguage,
    testing::Values(
        LanguageCase { "english", 0, "Connect", "Virtual Devices" }, LanguageCase { "chinese", 2, "连接", "虚拟设备" }),
    CaseLabel());

} // namespace

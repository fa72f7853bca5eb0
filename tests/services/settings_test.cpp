// The settings store against its two ini files: exact file text, hand-written files, first run, name cut.
#include "services/ConfigManager.h"
#include "support/CaseLabel.h"
#include "support/QtPrinters.h"
#include "support/TempConfigHome.h"

#include <QFile>
#include <QHostInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// The store is a process-wide singleton: its folder is chosen once, before any test touches it.
class ConfigHomeEnvironment : public testing::Environment
{
public:
    // The temporary home is created once before the first test and destroyed after the last one;
    // SettingsStoreTest checks that the store's paths lie under XDG_CONFIG_HOME.
    void SetUp() override { m_home = std::make_unique<TempConfigHome>(); }
    void TearDown() override { m_home.reset(); }

private:
    std::unique_ptr<TempConfigHome> m_home;
};
// Registering while statics are initialised makes gtest run this environment before any test;
// gtest takes ownership of the pointer.
testing::Environment* const kConfigHome = testing::AddGlobalTestEnvironment(new ConfigHomeEnvironment);

// Returns an empty string when the file cannot be opened, so a missing file compares equal to an
// empty one.
QString readRaw(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// Truncate replaces the whole file, so a test controls its exact text; the text is written as
// UTF-8.
void writeRaw(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Every device gets the protocol "_zkcast._tcp"; action defaults to "add", and the remark is set
// after construction.
SearchedDevice device(const std::string& name, const std::string& ip, int port, const std::string& remark,
    const std::string& sn, const std::string& action = "add")
{
    SearchedDevice d(name, "_zkcast._tcp", ip, port, action, sn);
    d.remark = remark;
    return d;
}

class SettingsStoreTest : public testing::Test
{
protected:
    // Each test starts from no saved devices and an empty settings file that has just been read,
    // so the singleton carries nothing over from the previous test.
    void SetUp() override
    {
        config = ConfigManager::instance();
        // Stops before any write if the store's folder is not the temporary home, so a real config
        // folder is never touched.
        ASSERT_TRUE(config->devicesInfoPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        config->clearDevices();
        writeRaw(config->settingInfoPath(), QString());
        config->ReadSettingInfo();
    }

    ConfigManager* config = nullptr;
};

// A device list to save and the exact file text that saving it must produce.
struct DeviceListCase
{
    const char* label;
    QList<SearchedDevice> devices;
    const char* file;
};

void PrintTo(const DeviceListCase& c, std::ostream* out)
{
    *out << c.label;
}

class DeviceListRoundTrip : public SettingsStoreTest, public testing::WithParamInterface<DeviceListCase>
{
};

// addDevice writes the whole list. The file is compared as exact text, then each reloaded field
// must match in order, and action comes back as "add" whatever was saved.
TEST_P(DeviceListRoundTrip, FileTextAndReloadMatch)
{
    const DeviceListCase& c = GetParam();
    config->addDevice(c.devices);

    EXPECT_EQ(readRaw(config->devicesInfoPath()), QString::fromUtf8(c.file));
    const QList<SearchedDevice> loaded = config->loadDevices();
    ASSERT_EQ(loaded.size(), c.devices.size());
    for (int i = 0; i < loaded.size(); ++i) {
        const SearchedDevice& want = c.devices.at(i);
        const SearchedDevice& got = loaded.at(i);
        EXPECT_EQ(got.name, want.name) << i;
        EXPECT_EQ(got.ip, want.ip) << i;
        EXPECT_EQ(got.port, want.port) << i;
        EXPECT_EQ(got.protol, want.protol) << i;
        EXPECT_EQ(got.remark, want.remark) << i;
        EXPECT_EQ(got.sn, want.sn) << i;
        EXPECT_EQ(got.action, "add") << i;
    }
}

// The expected texts show groups Device0 onwards in list order, keys sorted, a blank line between
// groups, values containing '=' or ';' quoted, inner quotes escaped, and UTF-8 written raw. The
// "remove" action is not stored, and an empty list gives an empty file.
INSTANTIATE_TEST_SUITE_P(Lists, DeviceListRoundTrip,
    testing::Values(DeviceListCase { "empty", {}, "" },
        DeviceListCase { "one", { device("Room A", "192.168.1.20", 9000, "", "SN-1") },
            "[Device0]\nIp=192.168.1.20\nName=Room A\nPort=9000\nProtol=_zkcast._tcp\nRemark=\nSn=SN-1\n" },
        DeviceListCase { "three",
            { device("会议室", "192.168.1.20", 9000, "a=b", "SN-1", "remove"),
                device("Salle Été", "192.168.1.21", 9001, "x; y", "SN-2"),
                device("Lab \xF0\x9F\x93\xBA", "10.0.0.7", 0, "say \"hi\"", "") },
            "[Device0]\nIp=192.168.1.20\nName=会议室\nPort=9000\nProtol=_zkcast._tcp\nRemark=\"a=b\"\nSn=SN-1\n\n"
            "[Device1]\nIp=192.168.1.21\nName=Salle Été\nPort=9001\nProtol=_zkcast._tcp\nRemark=\"x; y\"\nSn=SN-2\n\n"
            "[Device2]\nIp=10.0.0.7\nName=Lab \xF0\x9F\x93\xBA\nPort=0\nProtol=_zkcast._tcp\nRemark=say "
            "\\\"hi\\\"\nSn=\n" }),
    CaseLabel());

// Saving replaces the file: after the one-device list, only Device0 remains and no Device1 group
// is left from the three-device save.
TEST_F(SettingsStoreTest, SavingAShorterListDropsTheRest)
{
    config->addDevice({ device("A", "192.168.1.2", 1, "", "1"), device("B", "192.168.1.3", 2, "", "2"),
        device("C", "192.168.1.4", 3, "", "3") });
    config->addDevice({ device("C", "192.168.1.4", 3, "", "3") });

    const QList<SearchedDevice> loaded = config->loadDevices();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.first().name, "C");
    EXPECT_FALSE(readRaw(config->devicesInfoPath()).contains("[Device1]"));
}

// Hand-written file text, and the names and ports that loading should return, in order.
struct HandWrittenCase
{
    const char* label;
    const char* file;
    std::vector<std::string> names;
    std::vector<int> ports;
};

void PrintTo(const HandWrittenCase& c, std::ostream* out)
{
    *out << c.label;
}

class HandWrittenDevices : public SettingsStoreTest, public testing::WithParamInterface<HandWrittenCase>
{
};

// Loading reads Device0, Device1 and so on, and stops at the first group that has no Ip; each
// loaded device gets action "add".
TEST_P(HandWrittenDevices, LoadStopsAtTheFirstGroupWithoutIp)
{
    writeRaw(config->devicesInfoPath(), QString::fromUtf8(GetParam().file));
    const QList<SearchedDevice> loaded = config->loadDevices();

    std::vector<std::string> names;
    std::vector<int> ports;
    for (const SearchedDevice& d : loaded) {
        names.push_back(d.name);
        ports.push_back(d.port);
        EXPECT_EQ(d.action, "add");
    }
    EXPECT_EQ(names, GetParam().names);
    EXPECT_EQ(ports, GetParam().ports);
}

// In gap_after_two, Device3 is never read because Device2 is missing; in group_without_ip, nothing
// loads even though Device1 has an Ip. A non-numeric port becomes 0, Ip alone gives an empty name
// and port 0, and text with no groups loads nothing.
INSTANTIATE_TEST_SUITE_P(Files, HandWrittenDevices,
    testing::Values(HandWrittenCase { "gap_after_two",
                        "[Device0]\nIp=1.1.1.1\nName=a\nPort=1\n[Device1]\nIp=1.1.1.2\nName=b\nPort=2\n"
                        "[Device3]\nIp=1.1.1.4\nName=d\nPort=4\n",
                        { "a", "b" }, { 1, 2 } },
        HandWrittenCase { "group_without_ip", "[Device0]\nName=a\nPort=1\n[Device1]\nIp=1.1.1.2\nName=b\n", {}, {} },
        HandWrittenCase { "port_not_a_number", "[Device0]\nIp=1.1.1.1\nName=a\nPort=abc\n", { "a" }, { 0 } },
        HandWrittenCase { "only_ip", "[Device0]\nIp=1.1.1.1\n", { "" }, { 0 } },
        HandWrittenCase { "utf8_name", "[Device0]\nIp=1.1.1.1\nName=\xE4\xBC\x9A \xF0\x9F\x93\xBA\nPort=5\n",
            { "\xE4\xBC\x9A \xF0\x9F\x93\xBA" }, { 5 } },
        HandWrittenCase { "not_an_ini", "\x01\x02 garbage without groups", {}, {} }),
    CaseLabel());

// The name passed to setValue and the form expected both from getValue and in the file.
struct NameCutCase
{
    const char* label;
    QString given;
    QString kept;
};

void PrintTo(const NameCutCase& c, std::ostream* out)
{
    *out << c.label;
}

class DeviceNameCut : public SettingsStoreTest, public testing::WithParamInterface<NameCutCase>
{
};

// setValue stores the already cut name, so getValue and the file line show the same kept text.
TEST_P(DeviceNameCut, StoredKeptAndReturnedCut)
{
    config->setValue(SettingKey::DeviceName, GetParam().given);

    EXPECT_EQ(config->getValue(SettingKey::DeviceName).toString(), GetParam().kept);
    EXPECT_TRUE(readRaw(config->settingInfoPath()).contains("DeviceName=" + GetParam().kept + "\n"))
        << readRaw(config->settingInfoPath()).toStdString();
}

const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units

// The limit is 16 UTF-16 units. Twenty letters keep the first 16. Fifteen letters plus a two-unit
// character would need 17, so the pair is dropped whole rather than split. Fourteen plus the pair
// is exactly 16 and is kept, and short names pass unchanged.
INSTANTIATE_TEST_SUITE_P(Names, DeviceNameCut,
    testing::Values(NameCutCase { "twenty", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP" },
        NameCutCase { "pair_across_the_cut", QString(15, 'a') + kSmile, QString(15, 'a') },
        NameCutCase { "pair_inside", QString(14, 'a') + kSmile + "zz", QString(14, 'a') + kSmile },
        NameCutCase { "short", QString::fromUtf8("Büro"), QString::fromUtf8("Büro") }),
    CaseLabel());

// Reading an empty file sets defaults: the cut host name, English, and invitations off; writing
// then produces exactly this text, with Language stored as 0.
TEST_F(SettingsStoreTest, FirstRunAnnouncesTheHostName)
{
    // The expected name is derived from the host name, so an empty host name would leave nothing
    // to compare.
    ASSERT_FALSE(QHostInfo::localHostName().isEmpty());
    const QString expected = ConfigManager::cutDeviceName(QHostInfo::localHostName());

    config->ReadSettingInfo();
    EXPECT_EQ(config->getValue(SettingKey::DeviceName).toString(), expected);
    EXPECT_EQ(config->getValue(SettingKey::Language).value<LanguageType>(), LanguageType::English);
    EXPECT_FALSE(config->getValue(SettingKey::Invitation).toBool());

    config->WriteSettingInfo();
    EXPECT_EQ(readRaw(config->settingInfoPath()),
        QString("[General]\nDeviceName=%1\nInvitation=false\nLanguage=0\n").arg(expected));
}

// Each setValue rewrites the file straight away. Language given as int 2 is read back as
// LanguageType Chinese, and setting English as an enum writes 0.
TEST_F(SettingsStoreTest, ValuesWrittenAsTheFileExpects)
{
    config->setValue(SettingKey::DeviceName, QString("Desk"));
    config->setValue(SettingKey::Language, 2);
    config->setValue(SettingKey::Invitation, true);

    EXPECT_EQ(readRaw(config->settingInfoPath()), "[General]\nDeviceName=Desk\nInvitation=true\nLanguage=2\n");
    const QVariant language = config->getValue(SettingKey::Language);
    EXPECT_EQ(language.userType(), qMetaTypeId<LanguageType>());
    EXPECT_EQ(language.value<LanguageType>(), LanguageType::Chinese);

    config->setValue(SettingKey::Language, QVariant::fromValue(LanguageType::English));
    EXPECT_TRUE(readRaw(config->settingInfoPath()).contains("Language=0\n"));
}

// getValue re-reads the file, so text written by another program replaces values set earlier
// through the store, and the members then hold the file's values.
TEST_F(SettingsStoreTest, ChangesMadeByAnotherProgramWinOnRead)
{
    config->setValue(SettingKey::DeviceName, QString("Mine"));
    config->setValue(SettingKey::Invitation, false);
    writeRaw(config->settingInfoPath(), "[General]\nDeviceName=Theirs\nInvitation=true\nLanguage=2\n");

    EXPECT_EQ(config->getValue(SettingKey::DeviceName).toString(), "Theirs");
    EXPECT_TRUE(config->getValue(SettingKey::Invitation).toBool());
    EXPECT_EQ(config->getValue(SettingKey::Language).value<LanguageType>(), LanguageType::Chinese);
    // The members took the file's values: writing them back changes nothing.
    config->WriteSettingInfo();
    EXPECT_EQ(readRaw(config->settingInfoPath()), "[General]\nDeviceName=Theirs\nInvitation=true\nLanguage=2\n");
}

// A key value that the store does not handle changes neither the file nor anything getValue
// returns, which is an invalid QVariant.
TEST_F(SettingsStoreTest, UnknownKeyChangesNothing)
{
    config->setValue(SettingKey::DeviceName, QString("Desk"));
    const QString before = readRaw(config->settingInfoPath());

    config->setValue(static_cast<SettingKey>(7), QString("x"));
    EXPECT_FALSE(config->getValue(static_cast<SettingKey>(7)).isValid());
    EXPECT_EQ(readRaw(config->settingInfoPath()), before);
}

// 2000 ids of four characters give 8000 draws, so every one of the 26 capital letters and 10
// digits is expected to appear at least once.
TEST(ShortId, FourCharactersFromTheAlphabetCoveringAllOfIt)
{
    const QRegularExpression shape("^[A-Z0-9]{4}$");
    QSet<QChar> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString id = ConfigManager::generateShortId();
        ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        for (const QChar c : id) {
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), 36);
}

} // namespace

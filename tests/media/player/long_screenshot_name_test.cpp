// Long screenshot names as a receiver sends them: a "file"/"onSendFile" text through the recording hub, the
// picture from a loopback web server. Each is saved under a name that fits the file system's 255 bytes.
#include "cast/core/DiZazaDuviri.h"
#include "cast/file/FileManager.h"
#include "collab/image_share/ImageShareTestKit.h"
#include "media/player/MediaPlayerStatusAdaptor.h"
#include "support/CaseLabel.h"
#include "support/FileReportForwarder.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/TestHub.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The user's home for these cases, set before any thread starts; each case starts and ends with it empty.
QString privateHome()
{
    static const QString home
        = QString::fromLocal8Bit(qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR"))
        + QStringLiteral("/ostreva-home-%1").arg(getpid());
    return home;
}

[[maybe_unused]] const bool kPrivateHome = setenv("HOME", QFile::encodeName(privateHome()).constData(), 1) == 0
    && setenv("XDG_CONFIG_HOME", QFile::encodeName(privateHome() + "/.config").constData(), 1) == 0;

QString repeated(const char* utf8, int times)
{
    return QString::fromUtf8(utf8).repeated(times);
}

struct LongNameCase
{
    std::string label;
    QString sentBase;
    // What is left of it: at most 120 UTF-16 units and short enough in bytes for " (9999).png".
    QString savedBase;
};

void PrintTo(const LongNameCase& row, std::ostream* os)
{
    *os << row.label;
}

class LongScreenshotName : public ::testing::TestWithParam<LongNameCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(privateHome()).removeRecursively());
        FileReportForwarder::instance().use(&adaptor);
        DiZazaDuviri::getInstance()->getFileManager()->updateStaticHost("127.0.0.1");
        ASSERT_TRUE(server.start());
    }
    void TearDown() override
    {
        FileReportForwarder::instance().use(nullptr);
        QDir(privateHome()).removeRecursively();
    }

    static QDir screenshots() { return QDir(privateHome() + "/Desktop/ScreenShot"); }

    // One screenshot offered by the receiver under `name`; the message the user is shown.
    QString receive(const QString& name)
    {
        const QUrl url = server.url("/" + name);
        server.setRoute(url.path(QUrl::FullyEncoded), { 200, "image/png", picture });
        QSignalSpy results(&adaptor, &MediaPlayerStatusAdaptor::emit_onScreenShotResult);
        TestHub::deliver(R"({"address":"file","action":"onSendFile","data":{"file":")" + url.toEncoded().toStdString()
            + R"(","ofile":"shot.png","deviceId":"tv1"}})");
        if (!imageshare::waitFor([&] { return !results.isEmpty(); })) {
            return "no answer";
        }
        return results.first().at(0).toString();
    }

    static QString savedMessage(const QString& name)
    {
        return "Screenshot \"" + name + "\" successfully saved to desktop";
    }

    LoopbackHttpServer server;
    MediaPlayerStatusAdaptor adaptor;
    const QByteArray picture = imageshare::png(40, 30, Qt::red);
};

// The same name twice: the second copy gets " (1)" and still fits.
TEST_P(LongScreenshotName, IsSavedUnderANameThatFitsTheFileSystem)
{
    const LongNameCase& row = GetParam();
    const QString expected[] = { row.savedBase + ".png", row.savedBase + " (1).png" };
    for (const QString& name : expected) {
        EXPECT_EQ(receive(row.sentBase + ".png"), savedMessage(name));
        QFile file(screenshots().filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(file.readAll(), picture);
    }
    QStringList saved = screenshots().entryList(QDir::Files | QDir::Hidden);
    saved.sort();
    QStringList wanted = { expected[0], expected[1] };
    wanted.sort();
    EXPECT_EQ(saved, wanted);
    for (const QString& name : saved) {
        const QByteArray bytes = QFile::encodeName(name);
        EXPECT_LE(bytes.size(), 255) << name.toStdString();
        // Written as it was received: no character cut in half or replaced.
        EXPECT_EQ(QString::fromUtf8(bytes), name);
        EXPECT_FALSE(name.contains(QChar::ReplacementCharacter)) << name.toStdString();
    }
    EXPECT_TRUE(row.sentBase.startsWith(row.savedBase));
}

// 255 bytes less " (9999).png" leaves 244 for the name itself.
INSTANTIATE_TEST_SUITE_P(Names, LongScreenshotName,
    ::testing::Values(LongNameCase { "Ascii", QString(300, 'a'), QString(120, 'a') },
        LongNameCase { "ThreeByteCjk", repeated("截图", 100), repeated("截图", 40) + repeated("截", 1) },
        LongNameCase { "FourByteEmoji", repeated("\xF0\x9F\x98\x80", 100), repeated("\xF0\x9F\x98\x80", 60) },
        LongNameCase { "EmojiAcrossTheCharacterLimit", "a" + repeated("\xF0\x9F\x98\x80", 100),
            "a" + repeated("\xF0\x9F\x98\x80", 59) }),
    CaseLabel());

} // namespace

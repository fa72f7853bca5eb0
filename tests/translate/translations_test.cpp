// The Chinese translation: every text the sources hand to tr() has a finished Chinese entry, the texts whose
// Chinese is fixed read exactly so from the compiled resource, and the English resource leaves texts as they are.
#include "media/MediaResources.h"

#include <QFile>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <cctype>
#include <gtest/gtest.h>

namespace {

// One message of a .ts file: context, source and comment together identify it, and translation
// holds the text found in the file.
struct Entry
{
    QString context;
    QString source;
    QString comment;
    QString translation;
    // True only when the translation element has non-blank text and no unfinished, vanished or
    // obsolete type.
    bool finished = false;
};

// Reads a Qt Linguist source file; an entry counts as finished when it has text and is not marked otherwise.
QList<Entry> readTs(const QString& path, QString* error)
{
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot open " + path;
        return entries;
    }
    QXmlStreamReader xml(&file);
    // The name of the current context; every message read until the next name element takes it.
    QString context;
    // Filled field by field between a message's start tag and end tag, then appended whole.
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            // The end of a message commits it, not its start, because its fields arrive in child
            // elements after the start tag.
            if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                entry.context = context;
                entries.append(entry);
            }
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Resets the fields so that nothing carries over from the previous message, such as a
            // comment that only the earlier one had.
            entry = Entry();
        } else if (xml.name() == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("comment")) {
            entry.comment = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QStringRef type = xml.attributes().value("type");
            const bool marked = type == QLatin1String("unfinished") || type == QLatin1String("vanished")
                || type == QLatin1String("obsolete");
            // IncludeChildElements keeps the text of child elements, such as numerus forms,
            // instead of stopping with an error on them.
            entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            entry.finished = !marked && !entry.translation.trimmed().isEmpty();
        }
    }
    // A parse error is reported through error, and the entries read before it are still returned.
    if (xml.hasError()) {
        *error = path + ": " + xml.errorString();
    }
    return entries;
}

QString keyOf(const Entry& entry)
{
    // Joins the three identifying parts with newlines; for example, context inputDialog, source
    // Save and no comment give "inputDialog\nSave\n", and the same text in another context gets a
    // different key.
    return entry.context + '\n' + entry.source + '\n' + entry.comment;
}

QString sourceDir()
{
    return QStringLiteral(OSTREVA_SOURCE_DIR);
}

// lupdate collects what the sources really pass to tr(), in the contexts the running program looks up.
TEST(ChineseTranslation, EverySourceTextHasAFinishedEntry)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString scanned = dir.filePath("scanned.ts");
    QProcess lupdate;
    // Merged channels put lupdate's warnings and errors into the single output that is shown on
    // failure.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // -no-obsolete and -locations none limit the scan to the texts themselves, so its entries
    // compare by key with the hand-kept file.
    lupdate.start(QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/lupdate",
        { "-recursive", "-no-obsolete", "-locations", "none", sourceDir() + "/src", "-ts", scanned });
    // Allows two minutes for the recursive scan of src.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    const QString lupdateOutput = QString::fromLocal8Bit(lupdate.readAll());
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdateOutput.toStdString();

    QString error;
    const QList<Entry> found = readTs(scanned, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // A scan that finds nothing means lupdate looked in the wrong place, not that all is well.
    ASSERT_GT(found.size(), 20) << lupdateOutput.toStdString();
    // Keyed by keyOf, so when the hand-kept file holds a duplicate key, the last entry read is
    // kept.
    QMap<QString, Entry> ours;
    for (const Entry& entry : readTs(sourceDir() + "/translate/lang_Chinese.ts", &error)) {
        ours.insert(keyOf(entry), entry);
    }
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    // Texts made of placeholders alone read the same in every language.
    const QRegularExpression placeholdersOnly("^\\s*(%\\d+\\s*)+$");
    QStringList missing;
    for (const Entry& entry : found) {
        // Skips sources such as "%1" or "%1 %2", which the expression matches as percent signs
        // followed by digits with only whitespace between them.
        if (placeholdersOnly.match(entry.source).hasMatch()) {
            continue;
        }
        const auto it = ours.constFind(keyOf(entry));
        // A matching key is not enough; the entry must also be finished.
        if (it != ours.constEnd() && it->finished) {
            continue;
        }
        QString line = QString("  context \"%1\", text \"%2\"").arg(entry.context, entry.source);
        if (!entry.comment.isEmpty()) {
            line += QString(", comment \"%1\"").arg(entry.comment);
        }
        // Tells a text missing from the file apart from one that is present but unfinished or
        // blank.
        line += it == ours.constEnd() ? " (no entry)" : " (entry unfinished or empty)";
        missing << line;
    }
    EXPECT_TRUE(missing.isEmpty()) << "translate/lang_Chinese.ts lacks a finished Chinese translation for "
                                   << missing.size() << " text(s) that src/ passes to tr():\n"
                                   << missing.join('\n').toStdString();
}

// One expected translation: a context and English source as passed to tr(), and the UTF-8 text the
// compiled resource must return.
struct Fixed
{
    const char* context;
    const char* source;
    const char* chinese;
};

// Lets GoogleTest print a failing parameter as its context and source instead of raw bytes.
void PrintTo(const Fixed& text, std::ostream* out)
{
    *out << text.context << " \"" << text.source << "\"";
}

class CompiledChinese : public ::testing::TestWithParam<Fixed>
{
protected:
    // Loads the compiled Chinese resource from the :/translate path once for the whole suite,
    // after MediaResources::ensureLoaded.
    static void SetUpTestSuite()
    {
        MediaResources::ensureLoaded();
        translator = new QTranslator;
        ASSERT_TRUE(translator->load(":/translate/lang_Chinese.qm"));
    }
    // Deletes the shared translator; it is never installed, so each test queries it directly.
    static void TearDownTestSuite()
    {
        delete translator;
        translator = nullptr;
    }
    static QTranslator* translator;
};

QTranslator* CompiledChinese::translator = nullptr;

TEST_P(CompiledChinese, ReadsExactly)
{
    const Fixed& text = GetParam();
    // translate returns an empty string for a text it lacks, so a missing entry fails as a
    // mismatch with the expected Chinese.
    EXPECT_EQ(translator->translate(text.context, text.source), QString::fromUtf8(text.chinese))
        << text.context << " / \"" << text.source << "\"";
}

INSTANTIATE_TEST_SUITE_P(Texts, CompiledChinese,
    ::testing::Values(Fixed { "inputDialog", "Save", "保存" }, Fixed { "inputDialog", "Cancel", "取消" },
        Fixed { "inputDialog", "OK", "确定" }, Fixed { "inputDialog", "Hint", "提示" },
        Fixed { "inputDialog", "The device name cannot be empty", "设备名称不能为空" },
        // Our own: the title with the receiver's name after it is translated too.
        Fixed { "inputDialog", "Session ID for ", "投屏码，设备：" }, Fixed { "renameDialog", "Dialog", "提示" },
        Fixed { "renameDialog", "PushButton", "按下按钮" }, Fixed { "renameDialog", "Device name", "设备名" },
        Fixed { "renameDialog", "Up to 16 characters", "最多 16 个字符" },
        Fixed { "SearchLineEdit", "Session ID or IP", "投屏码 或 IP 地址" },
        Fixed { "CustomMessageBox", "Cancel", "取消" }, Fixed { "UpdateManager", "Network Error", "网络错误" },
        Fixed { "UpdateManager", "The current version is the latest", "当前已是最新版本" },
        Fixed { "UpdateManager", "Invalid response format", "无效的响应格式" },
        Fixed { "UpdateManager", "Could not save update file", "无法保存更新文件" },
        Fixed { "UpdateManager", "The update package is damaged", "更新包已损坏" },
        Fixed { "UpdateManager", "The update package is too large", "更新包过大" },
        Fixed { "UpdateManager", "Could not install update", "无法安装更新" },
        Fixed { "MainWindow", "MainWindow", "主窗口" }, Fixed { "AboutWidget", "About", "关于" },
        Fixed { "AboutWidget", "Version%1", "版本%1" }, Fixed { "AboutWidget", "Check", "检查" },
        Fixed { "AboutWidget", "Update", "更新" }, Fixed { "AboutWidget", "Install Now", "现在安装" },
        Fixed { "AboutWidget", " available", " 可用" }, Fixed { "AboutWidget", " Download successful", " 下载成功" },
        Fixed { "AboutWidget", "Already Updated.", "已更新。" }, Fixed { "AboutWidget", "Privacy policy", "隐私政策" },
        Fixed { "AboutWidget", "Help center", "帮助中心" }, Fixed { "MainWindow", "Images", "图片" },
        Fixed { "MainWindow", "Videos", "视频" }, Fixed { "MainWindow", "Audio", "音频" },
        Fixed { "MainWindow", "Files", "文件" }, Fixed { "DlgChooseUpdate", "Dialog", "提示" },
        Fixed { "DlgChooseUpdate", "Next time", "下次再说" }, Fixed { "DlgChooseUpdate", "Update now", "立即升级" },
        Fixed { "DlgChooseUpdate", "New version detected", "检测到新版本" },
        Fixed { "UpdateDialog", "Software Update", "软件更新" },
        Fixed { "UpdateDialog", "Software Update Available", "软件更新可用" },
        Fixed { "UpdateDialog", "Install Later", "稍后安装" }, Fixed { "UpdateDialog", "Download Now", "立即下载" },
        Fixed { "UpdateDialog", "New version available: %1", "新版本可用：%1" }),
    [](const ::testing::TestParamInfo<Fixed>& info) {
        // Builds the test name from the context, an underscore and only the letters and digits of
        // the source; for example, AboutWidget and "Version%1" give AboutWidget_Version1.
        std::string name = std::string(info.param.context) + "_";
        for (const char* c = info.param.source; *c != '\0'; ++c) {
            // The cast to unsigned char keeps isalnum defined for bytes above 127, such as those
            // in UTF-8 text.
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += *c;
            }
        }
        return name;
    });

TEST(EnglishTranslation, CompiledResourceLoadsAndLeavesTextsAsWritten)
{
    MediaResources::ensureLoaded();
    QTranslator english;
    ASSERT_TRUE(english.load(":/translate/lang_English.qm"));
    // An empty result means the English resource holds no replacement, so the source text is shown
    // unchanged.
    EXPECT_EQ(english.translate("SearchLineEdit", "Session ID or IP"), QString());
    EXPECT_EQ(english.translate("inputDialog", "Save"), QString());
}

} // namespace

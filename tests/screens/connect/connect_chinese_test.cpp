// With the Chinese translation loaded, the connect page shows our Chinese texts, the tip keeping its markup.
#include "screens/connect/ConnectPageTest.h"
#include "support/SourceChinese.h"

#include <QLabel>

namespace connectpage {
namespace {

class ChineseConnectPage : public ConnectPageTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(chinese.install(), QString());
        ConnectPageTest::SetUp();
    }

    void TearDown() override { ConnectPageTest::TearDown(); }

    SourceChinese chinese;
};

TEST_F(ChineseConnectPage, ShowsChineseTexts)
{
    QStringList labels;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        labels << label->text();
    }
    for (const QString& text : { "连接设备", "我的设备", "可用设备", "信息有误，请重试" }) {
        EXPECT_TRUE(labels.contains(text)) << text.toStdString();
    }
    // The field's hint, shown while it is idle, is the field's own text.
    page->connectButton()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return !page->entryField()->hasFocus(); }));
    EXPECT_EQ(page->entryField()->placeholderText(), "投屏码 或 IP 地址");
    EXPECT_TRUE(page->tipLabel()->text().contains("当前网络：HomeNet"));
    page->changeWifiName("Office");
    EXPECT_TRUE(page->tipLabel()->text().contains(">当前网络：Office</span>"));
    EXPECT_TRUE(page->tipLabel()->text().startsWith("<table>"));

    type("192.168.1.20");
    QStringList boxTexts;
    for (QLabel* label : page->waitBox()->findChildren<QLabel*>()) {
        boxTexts << label->text();
    }
    EXPECT_TRUE(boxTexts.contains("正在连接")) << boxTexts.join('|').toStdString();
    EXPECT_TRUE(boxTexts.contains("可能需要几秒钟。")) << boxTexts.join('|').toStdString();
}

} // namespace
} // namespace connectpage

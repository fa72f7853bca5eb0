// With the Chinese translation loaded, the connected page and the question panel show Chinese texts. The
// translation is compiled from the source file here, so a text whose entry differs from the code shows up.
#include "screens/connected/ConnectedWidget.h"
#include "screens/panels/MirrorInfoWidget.h"
#include "support/QtPrinters.h"
#include "support/SourceChinese.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Installs the Chinese translation before each test; a non-empty result from install() fails the
// test before any widget is built, so every widget below is constructed with the translation
// already active.
class ChineseTexts : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(chinese.install(), QString()); }

    // Reads the title as the text of the first QLabel under the panel's title bar; both tests rely
    // on that label being the title.
    static QString titleOf(const MirrorInfoWidget& panel) { return panel.titleBar()->findChild<QLabel*>()->text(); }

    // Lives as long as the fixture, so the translation stays installed for the whole test body.
    SourceChinese chinese;
};

TEST_F(ChineseTexts, ConnectedPage)
{
    ConnectedWidget page("Board", false, nullptr);
    QStringList labels;
    // Every label's text is collected so that, if the expected text is missing, the failure
    // message lists what was actually shown, joined by '|'.
    for (QLabel* label : page.findChildren<QLabel*>()) {
        labels << label->text();
    }
    EXPECT_TRUE(labels.contains("您已连接")) << labels.join('|').toStdString();
    EXPECT_EQ(page.permissionHint()->text(),
        "如需投屏，请在系统设置中为 Ostreva 开启屏幕录制权限。\n然后需要重新启动 Ostreva。");
    EXPECT_EQ(page.mirrorButton()->text(), "投屏");
    EXPECT_EQ(page.controlButton()->text(), "投屏控制");
    EXPECT_EQ(page.fullScreenAction()->text(), "共享全屏");
    EXPECT_EQ(page.extendScreenAction()->text(), "启用扩展屏幕");
    EXPECT_TRUE(page.sourceLabel()->text().contains(">来源：共享全屏<"));
    // Switching the source must rebuild the source label in Chinese; the checks include the
    // surrounding > and <, so the text must stand as a whole element of the label's markup.
    page.onExtendScreenTriggered();
    EXPECT_TRUE(page.sourceLabel()->text().contains(">来源：启用扩展屏幕<"));

    MirrorInfoWidget* waiting = page.waitingPanel();
    EXPECT_EQ(titleOf(*waiting), "投屏");
    EXPECT_EQ(waiting->cancelButton()->text(), "取消");
    bool messageShown = false;
    // The waiting message may sit in any label of the panel, so one match is enough.
    for (QLabel* label : waiting->findChildren<QLabel*>()) {
        messageShown = messageShown || label->text() == "正在等待对方允许";
    }
    EXPECT_TRUE(messageShown);
}

// The panel translates titles and buttons that reach it untranslated; the message is shown as given.
TEST_F(ChineseTexts, PanelTranslatesTitlesAndButtons)
{
    QWidget host;
    MirrorInfoWidget refusal(false, &host);
    // English texts go in and Chinese comes out: the panel translates "Mirror" and "OK" itself.
    refusal.initMirrorWaitingWidget("Mirror", "message", "OK");
    EXPECT_EQ(titleOf(refusal), "投屏");
    EXPECT_EQ(refusal.cancelButton()->text(), "确定");

    MirrorInfoWidget invitation(false, &host);
    const QString message = "<span>Moderator is inviting you to share<br> your screen.</span>";
    invitation.initMirrorInfoWidget("Invite to share the screen", message, "Refuse", "Accept");
    EXPECT_EQ(titleOf(invitation), "邀请共享屏幕");
    EXPECT_EQ(invitation.cancelButton()->text(), "拒绝");
    EXPECT_EQ(invitation.okButton()->text(), "接受");

    MirrorInfoWidget waiting(true, &host);
    waiting.initMirrorWaitingWidget("Mirror", message, "Cancel");
    EXPECT_EQ(waiting.cancelButton()->text(), "取消");
    bool messageAsGiven = false;
    // The labels searched are the invitation panel's, and the message must match its untranslated
    // markup exactly.
    for (QLabel* label : invitation.findChildren<QLabel*>()) {
        messageAsGiven = messageAsGiven || label->text() == message;
    }
    EXPECT_TRUE(messageAsGiven);
}

} // namespace

#pragma once

// The real main window connected to a simulated receiver that streams its 1920 x 1080 screen, for the mirror
// control and share tests: what the receiver got, read back in order.
#include "collab/windows/mirror/AnnotationToolbar.h"
#include "collab/windows/mirror/BubbleWidget.h"
#include "collab/windows/mirror/MirrorControlWindow.h"
#include "media/render/YUVOpenGLWidget.h"
#include "screens/connected/ConnectedWidget.h"
#include "screens/widgets/CustomTitleBar.h"
#include "services/ConfigManager.h"
#include "support/ShellConnect.h"
#include "support/ShellFixture.h"

#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

// The view draws the receiver's frames: the programs these tests are in load Qt's OpenGL integration.
[[maybe_unused]] inline const bool kControlEndToEndUsesOpenGl = ShellFixture::useOpenGl();

class ControlEndToEnd : public ShellFixture
{
public:
    static constexpr int kPort = 9100;
    static constexpr const char* kReceiver = "sim-9100";

protected:
    Options options() const override
    {
        Options o;
        o.hub = Hub::Sim;
        SimReceiverProfile receiver;
        receiver.port = kPort;
        receiver.stream.video = { { 1920, 1080, 30 } };
        receiver.stream.audio = { { 48000, 2, 960, 30 } };
        receiver.stream.intervalMs = 33;
        receiver.stream.loop = true;
        o.receivers = { receiver };
        o.interfaces = { loopbackEthernet() };
        // The view draws the receiver's frames.
        o.openGl = true;
        return o;
    }

    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_NE(window(), nullptr);
        ASSERT_TRUE(ShellConnect::clickReceiver(window(), *simHub(), kPort));
        ownName = ConfigManager::instance()->getValue(SettingKey::DeviceName).toString().toStdString();
        // Connecting starts control; the tests begin once that reached the receiver.
        ASSERT_TRUE(receives("control/start"));
    }

    // What the receiver got from here on, as "address/action data".
    void mark() { m_mark = simHub()->received().size(); }
    std::vector<std::string> receivedSinceMark(const std::vector<std::string>& only = {}) const
    {
        std::vector<std::string> result;
        const auto all = simHub()->received();
        for (size_t i = m_mark; i < all.size(); ++i) {
            const std::string name = all[i].address + "/" + all[i].action;
            bool wanted = only.empty();
            for (const std::string& prefix : only) {
                wanted = wanted || (name + " " + all[i].data).rfind(prefix, 0) == 0;
            }
            if (wanted) {
                result.push_back(name + " " + all[i].data);
            }
        }
        return result;
    }
    // Waits until the receiver got a text beginning with `prefix` since the mark.
    bool receives(const std::string& prefix)
    {
        return waitUntil([&] {
            for (const std::string& text : receivedSinceMark()) {
                if (text.rfind(prefix, 0) == 0) {
                    return true;
                }
            }
            return false;
        });
    }

    // Asks for mirror control as the user does and waits for the window the grant opens.
    MirrorControlWindow* openMirrorControl()
    {
        click(window()->connectedWidget()->controlButton());
        if (!waitUntil(
                [this] { return window()->mirrorControlWindow() && window()->mirrorControlWindow()->isVisible(); })) {
            return nullptr;
        }
        return window()->mirrorControlWindow();
    }

    // Pointer input on the view, through its window as the system delivers it.
    void onView(MirrorControlWindow* control, QEvent::Type type, QPoint viewPoint)
    {
        QWindow* handle = control->windowHandle();
        const QPoint at = control->view()->mapTo(control, viewPoint);
        if (type == QEvent::MouseButtonPress) {
            QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
        } else if (type == QEvent::MouseMove) {
            QTest::mouseMove(handle, at);
        } else {
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
        }
    }

    QPushButton* toolbarButton(MirrorControlWindow* control, const char* name) const
    {
        return control->toolbar()->findChild<QPushButton*>(name);
    }

    std::string ownName;

private:
    size_t m_mark = 0;
};

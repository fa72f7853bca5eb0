// Sharing from the real main window to a simulated receiver through Qt's own file dialog, driven as a user drives
// it: what each choice of files offers, the limits, the tab selected afterwards, what the screen shows, and the
// moderator request in front of it all.
#include "ControlEndToEnd.h"
#include "collab/image_share/imageBrowsingWindow.h"
#include "media/player/videoControlWidget.h"
#include "screens/panels/MirrorInfoWidget.h"
#include "shell/MessageBubble.h"
#include "support/ModalWatchdog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

namespace {

using Texts = std::vector<std::string>;

const char* const kNine = "Selected too more,You can only select 9 files at most!";
const char* const kOne = "Selected too more,You can only select 1 files at most!";
const char* const kRejected = "Remote device reject to receive files.";
const char* const kInMirrorControl = "Currently in mirror control, unable to share files";
const char* const kMirrorControlRefused = "MirrorControl disable";
// The shared pictures' colour: nothing else on the screen has it.
const QRgb kPictureColour = qRgb(0x2B, 0xD1, 0x7E);

// Every toast as it comes up: a toast hides itself after a few seconds, and a loaded machine may look later.
class BubbleWatch : public QObject
{
public:
    BubbleWatch() { qApp->installEventFilter(this); }
    ~BubbleWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* bubble = dynamic_cast<MessageBubble*>(watched)) {
                for (QLabel* label : bubble->findChildren<QLabel*>()) {
                    shown << label->text();
                }
            }
        }
        return false;
    }
};

class ShareItems : public ControlEndToEnd
{
protected:
    void SetUp() override
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        ControlEndToEnd::SetUp();
    }

    // The dialog opens on the program's working folder, this test's own: the files are made there.
    void makeFile(const QString& name)
    {
        const QString path = workDir() + "/" + name;
        if (name.endsWith(".png")) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(kPictureColour);
            ASSERT_TRUE(picture.save(path, "PNG")) << path.toStdString();
            return;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write("not empty");
    }

    // The next file dialog, once it is up, gets the names typed into its file name edit and Return, or, with no
    // names, its Cancel button clicked.
    void answerFileDialog(const QStringList& names)
    {
        for (const QString& name : names) {
            makeFile(name);
        }
        auto* poll = new QTimer(qApp);
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + kWaitMs;
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, deadline, names] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
                ++dialogsAnswered;
                answer(dialog, names);
            } else if (QDateTime::currentMSecsSinceEpoch() > deadline) {
                poll->stop();
                poll->deleteLater();
                ADD_FAILURE() << "no file dialog came up";
            }
        });
        poll->start(10);
    }

    void answer(QFileDialog* dialog, const QStringList& names)
    {
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(workDir()).canonicalPath());
        if (names.isEmpty()) {
            auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            ASSERT_NE(buttons, nullptr);
            click(buttons->button(QDialogButtonBox::Cancel));
            EXPECT_FALSE(dialog->isVisible());
            return;
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, kWaitMs));
        // A complaint about a name would wait for its own answer for ever: it fails the test instead.
        QTimer stray;
        QObject::connect(&stray, &QTimer::timeout, [dialog] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != dialog) {
                ADD_FAILURE() << "the dialog complained: " << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        stray.start(20);
        QStringList quoted;
        QStringList paths;
        for (const QString& name : names) {
            quoted << "\"" + name + "\"";
            paths << workDir() + "/" + name;
        }
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        // Qt's dialog takes typed names its list shows from the list's selection alone, leaving out the hidden
        // ones: for a mix the user first chooses a filter (down the list) that hides them all.
        auto* filters = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(filters, nullptr);
        const auto shown = [&names](const QString& filter) {
            int count = 0;
            for (const QString& name : names) {
                count += QDir::match(filter.section('(', 1).section(')', 0, 0), name);
            }
            return count;
        };
        while (shown(filters->currentText()) > 0 && shown(filters->currentText()) < names.size()
            && filters->currentIndex() < filters->count() - 1) {
            key(filters, Qt::Key_Down);
        }
        auto* list = dialog->findChild<QAbstractItemView*>("listView");
        ASSERT_NE(list, nullptr);
        const auto listed = [list] {
            QStringList rows;
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                rows << list->model()->index(row, 0, list->rootIndex()).data().toString();
            }
            return rows;
        };
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList rows = listed();
                const int showing = int(std::count_if(
                    names.begin(), names.end(), [&rows](const QString& name) { return rows.contains(name); }));
                return showing == 0 || showing == names.size();
            },
            kWaitMs))
            << "the list shows " << listed().join(' ').toStdString() << " under "
            << filters->currentText().toStdString();
        // The names come in one go, as an input method commits them: typed key by key, the empty name after an
        // opening quote would select the folder on the way.
        QInputMethodEvent commit;
        commit.setCommitString(quoted.join(' '));
        QApplication::sendEvent(edit, &commit);
        if (dialog->selectedFiles() != paths) {
            ADD_FAILURE() << "the dialog took " << dialog->selectedFiles().join(' ').toStdString();
            dialog->reject();
            return;
        }
        key(edit, Qt::Key_Return);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog did not take " << quoted.join(' ').toStdString();
            dialog->reject();
        }
    }

    QPushButton* shareButton() const { return find<QPushButton>("shareItemsButton"); }

    // The left tab buttons that look selected.
    QStringList selectedTabs() const
    {
        QStringList names;
        for (const char* name : { "connectButton", "viewButton", "shareItemsButton", "virtualDevicesButton" }) {
            auto* button = find<QPushButton>(name);
            if (button && button->styleSheet().contains("color:#1890FF")) {
                names << name;
            }
        }
        return names;
    }

    // The offers since the mark with the folder as $DIR and the generated ids as $ID.
    Texts offers() const
    {
        Texts texts;
        for (std::string text : receivedSinceMark({ "file/", "imageplayer/" })) {
            QString general = QString::fromStdString(text);
            general.replace(workDir(), "$DIR");
            general.replace(QRegularExpression(R"("id":"[^"]+")"), R"("id":"$ID")");
            texts.push_back(general.toStdString());
        }
        return texts;
    }

    static videoControlWidget* videoControl()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<videoControlWidget*>(widget)) {
                return found;
            }
        }
        return nullptr;
    }

    imageBrowsingWindow* browser() const { return find<imageBrowsingWindow>("imageBrowsingWindow"); }

    // How many pixels of the browser show the shared pictures' colour.
    int pictureArea() const
    {
        const QImage shown = browser()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            for (int x = 0; x < shown.width(); ++x) {
                count += qRed(line[x]) == qRed(kPictureColour) && qGreen(line[x]) == qGreen(kPictureColour)
                    && qBlue(line[x]) == qBlue(kPictureColour);
            }
        }
        return count;
    }

    int requests() const { return int(receivedSinceMark({ "control_permissions/request" }).size()); }

    BubbleWatch bubbles;
    int dialogsAnswered = 0;
};

struct ShareCase
{
    const char* name;
    const char* startTab; // the tab button clicked before sharing; nullptr: the connected page's own tab
    QStringList files; // empty: the dialog is cancelled
    Texts offers; // "$DIR" stands for the files' folder, "$ID" for a generated id
    const char* bubble; // nullptr: none
    const char* tabAfter;
    bool browserShown;
};

void PrintTo(const ShareCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShareChoice : public ShareItems, public ::testing::WithParamInterface<ShareCase>
{
};

TEST_P(ShareChoice, OffersWhatWasChosen)
{
    const ShareCase& c = GetParam();
    if (c.startTab) {
        click(find<QPushButton>(c.startTab));
        ASSERT_EQ(selectedTabs(), QStringList { c.startTab });
    }
    mark();
    answerFileDialog(c.files);
    click(shareButton());
    // The permission is asked for first; the grant opens the dialog, which the answer closes.
    ASSERT_TRUE(receives(c.offers.back().substr(0, c.offers.back().find(' '))));
    ASSERT_TRUE(waitUntil([this] { return dialogsAnswered == 1 && !QApplication::activeModalWidget(); }));
    if (c.bubble) {
        ASSERT_TRUE(waitUntil([&] { return bubbles.shown.contains(c.bubble); }));
    }
    EXPECT_TRUE(waitUntil([&] { return offers().size() >= c.offers.size(); }));
    EXPECT_EQ(offers(), c.offers);
    EXPECT_EQ(bubbles.shown, c.bubble ? QStringList { c.bubble } : QStringList());
    EXPECT_EQ(selectedTabs(), QStringList { c.tabAfter });
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(browser()->isVisible(), c.browserShown);
}

QStringList tenFiles()
{
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        names << QString("p%1.%2").arg(i).arg(i % 2 ? "mp4" : "pdf");
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareChoice,
    ::testing::Values(
        ShareCase { "ImagesByTheFirstFile", nullptr, { "a.png", "b.pdf" },
            { "file/start {}",
                R"(imageplayer/setImageList {"to":"sim-9100","list":[{"id":"$ID","url":"$DIR/a.png","name":"a.png"},{"id":"$ID","url":"$DIR/b.pdf","name":"b.pdf"}]})" },
            nullptr, "connectButton", true },
        ShareCase { "Media", nullptr, { "a.mp4", "b.mp3" },
            { "file/start {}",
                R"(file/setFileList {"to":"sim-9100","list":[{"id":"$ID","url":"$DIR/a.mp4","name":"a.mp4"},{"id":"$ID","url":"$DIR/b.mp3","name":"b.mp3"}]})" },
            nullptr, "connectButton", false },
        ShareCase { "OneDocument", nullptr, { "a.pdf" },
            { "file/start {}", R"(file/sendFile {"to":"sim-9100","file":"$DIR/a.pdf","ofile":"$DIR/a.pdf"})" }, nullptr,
            "connectButton", false },
        ShareCase { "TwoDocuments", nullptr, { "a.pdf", "b.mp4" }, { "file/start {}" }, kOne, "connectButton", false },
        ShareCase { "TenFiles", nullptr, tenFiles(), { "file/start {}" }, kNine, "shareItemsButton", false },
        ShareCase { "CancelledBackToTheTabBefore", "virtualDevicesButton", {}, { "file/start {}" }, nullptr,
            "virtualDevicesButton", false },
        ShareCase { "CancelledFromTheViewBackToConnect", "viewButton", {}, { "file/start {}" }, nullptr,
            "connectButton", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShareItems, MediaThenImagesAsTheScreenShowsThemAndTheOldPlayListIsLeftAlone)
{
    mark();
    answerFileDialog({ "a.mp4", "b.mp3" });
    click(shareButton());
    ASSERT_TRUE(receives("file/setFileList"));
    ASSERT_TRUE(waitUntil([this] { return dialogsAnswered == 1 && !QApplication::activeModalWidget(); }));
    const QJsonArray shared = QJsonDocument::fromJson(
        QByteArray::fromStdString(receivedSinceMark({ "file/setFileList" }).front().substr(sizeof("file/setFileList"))))
                                  .object()
                                  .value("list")
                                  .toArray();
    ASSERT_EQ(shared.size(), 2);
    const std::string secondId = shared.at(1).toObject().value("id").toString().toStdString();

    // The receiver tells the length: the control comes up on the first file.
    videoControlWidget* control = videoControl();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(simHub()->initiate(kPort, "file.onUpdateDuration"));
    ASSERT_TRUE(waitUntil([control] { return control->isVisible(); }));
    EXPECT_EQ(control->nameLabel()->text(), "a.mp4");

    // Its next button moves to the second file.
    mark();
    click(control->findChild<QPushButton*>("forwardButton"));
    ASSERT_TRUE(receives("file/setPreviewFile"));
    EXPECT_EQ(receivedSinceMark({ "file/" }),
        (Texts { R"(file/setPreviewFile {"to":"sim-9100","id":")" + secondId + "\"}" }));
    EXPECT_EQ(control->nameLabel()->text(), "b.mp3");

    // Moderator already: pictures go without another request, and the browser shows the first.
    mark();
    answerFileDialog({ "a.png", "b.png" });
    click(shareButton());
    ASSERT_TRUE(receives("imageplayer/setImageList"));
    ASSERT_TRUE(waitUntil([this] { return dialogsAnswered == 2 && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(requests(), 0);
    ASSERT_TRUE(waitUntil([this] { return browser()->isVisible() && pictureArea() > 0; }));
    EXPECT_GE(pictureArea(), 64 * 48);

    // The video control is still open; its buttons now point past the media list. Play/pause afterwards tells
    // the receiver the file it is about: still the second media file.
    ASSERT_TRUE(control->isVisible());
    mark();
    click(control->findChild<QPushButton*>("forwardButton"));
    click(control->findChild<QPushButton*>("backwardButton"));
    click(control->playPauseButton());
    ASSERT_TRUE(receives("file/updatePlayState"));
    const Texts sent = receivedSinceMark({ "file/", "imageplayer/" });
    ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(sent);
    EXPECT_NE(sent.front().find(R"("file":")" + (workDir() + "/b.mp3").toStdString() + "\""), std::string::npos)
        << sent.front();
    EXPECT_EQ(control->nameLabel()->text(), "b.mp3");
}

TEST_F(ShareItems, NotWhileInMirrorControl)
{
    ASSERT_NE(openMirrorControl(), nullptr);
    mark();
    ModalWatchdog watchdog;
    click(shareButton());
    ASSERT_TRUE(waitUntil([this] { return bubbles.shown.contains(kInMirrorControl); }));
    EXPECT_EQ(watchdog.count, 0);
    EXPECT_TRUE(receivedSinceMark({ "control_permissions/", "file/" }).empty());
    EXPECT_EQ(selectedTabs(), QStringList { "connectButton" });
}

struct RefusalCase
{
    const char* name;
    const char* button; // nullptr: the connected page's mirror control button
    const char* bubble;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class Refusal : public ShareItems, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(Refusal, SaysSoAndOpensNothing)
{
    const RefusalCase& c = GetParam();
    ASSERT_TRUE(simHub()->setAnswer(kPort, "control_permissions.request", "refuse"));
    mark();
    ModalWatchdog watchdog;
    click(c.button ? find<QPushButton>(c.button) : window()->connectedWidget()->controlButton());
    ASSERT_TRUE(waitUntil([&] { return bubbles.shown.contains(c.bubble); }));
    EXPECT_EQ(watchdog.count, 0);
    EXPECT_EQ(requests(), 1);
    EXPECT_TRUE(receivedSinceMark({ "file/", "control/start", "mediapusher/" }).empty());
    EXPECT_FALSE(window()->mirrorControlWindow());
    EXPECT_FALSE(qApp->property("isModerator").toBool());
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusal,
    ::testing::Values(RefusalCase { "MirrorControl", nullptr, kMirrorControlRefused },
        RefusalCase { "ShareItems", "shareItemsButton", kRejected }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShareItems, ALateAnswerAfterCancellingOpensNothing)
{
    ASSERT_TRUE(simHub()->setAnswer(kPort, "control_permissions.request", "silent"));
    mark();
    click(shareButton());
    ASSERT_TRUE(receives("control_permissions/request"));
    EXPECT_EQ(selectedTabs(), QStringList { "shareItemsButton" });
    MirrorInfoWidget* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (MirrorInfoWidget* each : window()->findChildren<MirrorInfoWidget*>()) {
            if (each->isVisible()) {
                panel = each;
            }
        }
        return panel != nullptr;
    }));
    click(panel->cancelButton());
    ASSERT_TRUE(receives("control_permissions/cancelRequest"));
    ASSERT_TRUE(waitUntil([this] { return bubbles.shown.contains(kRejected); }));
    EXPECT_EQ(selectedTabs(), QStringList { "connectButton" });

    // The receiver says yes after all: this computer is moderator now, and nothing opens.
    ModalWatchdog watchdog;
    ASSERT_TRUE(simHub()->initiate(kPort, "control_permissions.onResponse"));
    ASSERT_TRUE(waitUntil([] { return qApp->property("isModerator").toBool(); }));
    EXPECT_EQ(watchdog.count, 0);
    EXPECT_TRUE(receivedSinceMark({ "file/" }).empty());
    EXPECT_FALSE(window()->mirrorControlWindow());
    EXPECT_EQ(selectedTabs(), QStringList { "connectButton" });
}

} // namespace

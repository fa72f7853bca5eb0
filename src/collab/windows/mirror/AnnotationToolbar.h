#pragma once

#include <QWidget>
#include <string>

class BubbleWidget;
class QPushButton;

// The dark bar over the bottom of the mirror control view: touch or annotation mode, Home, Undo, Screenshot,
// collapse to an arrow, and the pen's colour popup. It only emits; the window acts. The current mode is
// shown by keyboard focus, which gives the mode button its icon's Active look.
class AnnotationToolbar : public QWidget
{
    Q_OBJECT
public:
    enum Mode {
        NoMode = 0,
        TouchMode = 1,
        AnnotationMode = 2,
    };
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 52;
    static constexpr int kCollapsedWidth = 48;
    static constexpr int kCollapsedHeight = 24;
    // A press outside the open popup hides it this much later.
    static constexpr int kPopupHideMs = 300;

    explicit AnnotationToolbar(QWidget* parent = nullptr);
    ~AnnotationToolbar() override;

    void closeColorPop();
    void setIsCompareImage(bool on);
    // Touch mode, as if the control button were clicked.
    void setControl();

    int mode() const { return m_mode; }
    BubbleWidget* popup() const { return m_popup; }

signals:
    void emitClear();
    void emitChangeColor(std::string color);
    void signArrowUp();
    void signArrowDown();
    void signHome();
    void signUndo();
    void signControl();
    void signAnnotation();
    void signScreenShot();

public slots:
    void slotArrowDown();
    void slotArrowUp();
    void slotShowColorMenu();
    void onScreenshotBtnClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* m_collapseBtn = nullptr;
    QPushButton* m_expandBtn = nullptr;
    QPushButton* m_homeBtn = nullptr;
    QPushButton* m_undoBtn = nullptr;
    QPushButton* m_controlBtn = nullptr;
    QPushButton* m_screenshotBtn = nullptr;
    QPushButton* colorBtn = nullptr;
    BubbleWidget* m_popup = nullptr;
    bool m_pressedInsidePopup = false;
    bool m_isCompareImage = false;
    int m_mode = NoMode;
};

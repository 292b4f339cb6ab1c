#pragma once

#include "presentation/features/video_editor/render/render_state.h"
#include "presentation/shared/keyboard_hold.h"

#include <QColor>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QVariantAnimation;

namespace quillet {

class AnimatedGif;
class RenderProgressBar;

// Covers the caption editor while it renders and saves: the stage with its progress, then the
// success or error panel with a Close button, which has the focus as the panel opens. It shows the
// render state it is given and holds none of its own. While shown it holds the keyboard, so
// nothing reaches the editor beneath.
class RenderingOverlay : public QWidget
{
    Q_OBJECT
public:
    enum class Panel { Error, Success, Downloading, Compositing, Saving, Preparing };

    // parent: the view it covers (it follows the parent's size).
    explicit RenderingOverlay(QWidget *parent);

    void setState(const RenderState &state);

    Panel panel() const { return m_panel; }
    // For checks: the visible pieces.
    QLabel *stageLabel() const { return m_stage; }
    QLabel *noteLabel() const { return m_note; }
    QLabel *messageLabel() const { return m_message; }
    QLabel *titleLabel() const { return m_title; }
    RenderProgressBar *progressBar() const { return m_bar; }
    AnimatedGif *animation() const { return m_animation; }
    QPushButton *closeButton() const { return m_close; }
    QFrame *card() const { return m_card; }
    // The dimming layer's colour as now drawn, and the animation that brings it in when shown.
    QColor backdropColour() const { return m_backdrop; }
    QVariantAnimation *backdropFade() const { return m_backdropFade; }

    static Panel panelFor(const RenderState &state);

    static constexpr int kCardMaxWidth = 420;
    static constexpr int kBackdropFadeMs = 200;
    static inline const QColor kBackdropColour{0, 0, 0, 217}; // black at 85 %

signals:
    // The Close button of the success or error panel.
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static bool isOutcome(Panel panel);
    void placeCard();
    void giveCloseTheKeyboard();

    Panel m_panel = Panel::Preparing;
    QFrame *m_card;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_message;
    QScrollArea *m_messageArea;
    AnimatedGif *m_animation;
    QLabel *m_stage;
    RenderProgressBar *m_bar;
    QLabel *m_note;
    QPushButton *m_close;
    QColor m_backdrop{0, 0, 0, 0};
    QVariantAnimation *m_backdropFade;
    KeyboardHold m_keyboardHold{this};
};

} // namespace quillet

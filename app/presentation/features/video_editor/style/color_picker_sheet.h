#pragma once

#include "presentation/features/video_editor/style/hsv_color.h"

#include <QRgb>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace quillet {

class AppLocalizations;
class InWindowDialog;
class SaturationValueSquare;
class TrackSlider;

// Mixes one caption colour: a saturation and value square, a hue slider, an optional opacity
// slider and a hex code field with paste. Nothing leaves it before Apply.
class ColorPickerSheet : public QWidget
{
    Q_OBJECT
public:
    ColorPickerSheet(const AppLocalizations &texts, QRgb initialColor, const QString &title, bool showAlpha,
                     QWidget *parent = nullptr);

    // Opens the picker as a dialog inside host's window. It closes with the colour (a quint32 in
    // the result) on Apply and with an empty result otherwise.
    static InWindowDialog *open(QWidget *host, const AppLocalizations &texts, QRgb initialColor,
                                const QString &title, bool showAlpha);
    // Opens the picker and waits for it: the applied colour, or none.
    static QCoro::Task<std::optional<QRgb>> pick(QWidget *host, const AppLocalizations &texts, QRgb initialColor,
                                                 const QString &title, bool showAlpha);

    // The colour being mixed, with the chosen opacity only when opacity may be chosen.
    QRgb currentColor() const;
    HsvColor hsvColor() const { return m_hsv; }
    double alpha() const { return m_alpha; }

    void updateFromHsv(const HsvColor &hsv);
    void updateAlpha(double alpha);
    void updateFromHex(const QString &text);
    void pasteFromClipboard();

signals:
    void applied(QRgb color);
    void cancelled();

private:
    void addTitleRow(QVBoxLayout *layout, const QString &title);
    void addPreview(QVBoxLayout *layout);
    void addSquareAndHue(QVBoxLayout *layout, const AppLocalizations &texts);
    void addOpacity(QVBoxLayout *layout, const AppLocalizations &texts);
    void addHexRow(QVBoxLayout *layout, const AppLocalizations &texts);
    void addButtons(QVBoxLayout *layout, const AppLocalizations &texts);
    void rewriteHexText();
    void refresh();

    bool m_showAlpha;
    HsvColor m_hsv;
    double m_alpha = 1.0;
    QWidget *m_preview;
    QLabel *m_previewLabel;
    SaturationValueSquare *m_square;
    TrackSlider *m_hue;
    TrackSlider *m_alphaSlider = nullptr;
    QLabel *m_alphaPercent = nullptr;
    QLineEdit *m_hex;
};

} // namespace quillet

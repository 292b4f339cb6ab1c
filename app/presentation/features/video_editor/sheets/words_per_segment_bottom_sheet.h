#pragma once

#include "core/models/caption_segment.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QAbstractButton;
class QVBoxLayout;

namespace quillet {

class AppLocalizations;
class ModalSheet;

// Picks how many words at most one caption holds (1 to 5), showing example lines made of the
// project's own words. Every pick reaches the editor at once; the sheet stays open.
class WordsPerSegmentBottomSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxOffered = 5;

    WordsPerSegmentBottomSheet(const AppLocalizations &texts, int wordsPerSegment, std::function<void(int)> onChanged,
                               QList<CaptionSegment> segments, QWidget *parent = nullptr);

    static ModalSheet *open(QWidget *host, const AppLocalizations &texts, int wordsPerSegment,
                            std::function<void(int)> onChanged, QList<CaptionSegment> segments);

    // Up to three lines of n words (the last may hold fewer) from the segments' words in order,
    // or from a sample sentence when the segments hold no words.
    static QStringList generateExampleSegments(const QList<CaptionSegment> &segments, int n);
    // The sample sentence used when there are no words of the project's own.
    static QString sampleSentence();

    int selectedValue() const { return m_selectedValue; }
    QStringList exampleLines() const;
    void select(int value);

private:
    void refresh();
    void refitSheet();

    std::function<void(int)> m_onChanged;
    QList<CaptionSegment> m_segments;
    int m_selectedValue;
    QList<QAbstractButton *> m_buttons;
    QWidget *m_previewBox;
    QVBoxLayout *m_previewRows;
    QList<QLabel *> m_rows;
};

} // namespace quillet

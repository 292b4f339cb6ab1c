#pragma once

#include "core/models/caption_segment.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace quillet {

class AppLocalizations;
class ModalSheet;

// Corrects the text of one caption word by word: one field per word, plus empty fields up to
// the words per segment. Apply hands the non-empty fields, trimmed and joined by single spaces,
// to onSave with the caption's index; closing or dismissing changes nothing.
class CaptionEditBottomSheet : public QWidget
{
    Q_OBJECT
public:
    using OnSave = std::function<void(int segmentIndex, const QString &text)>;

    CaptionEditBottomSheet(const AppLocalizations &texts, const CaptionSegment &segment, int segmentIndex,
                           int wordsPerSegment, OnSave onSave, QWidget *parent = nullptr);

    // Opens the sheet over host's window, at most 70 % of the window high, the caret at the end
    // of the first word.
    static ModalSheet *open(QWidget *host, const AppLocalizations &texts, const CaptionSegment &segment,
                            int segmentIndex, int wordsPerSegment, OnSave onSave);

    const QList<QLineEdit *> &wordFields() const { return m_wordFields; }
    // The text Apply hands over.
    QString joinedText() const;
    void applyChanges();

private:
    int m_segmentIndex;
    OnSave m_onSave;
    QList<QLineEdit *> m_wordFields;
};

} // namespace quillet

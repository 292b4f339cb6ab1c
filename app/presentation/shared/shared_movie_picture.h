#pragma once

#include <QLabel>
#include <QString>

class QMovie;

namespace quillet {

// A picture of one of the process's shared animations. Every picture of the same file shows the
// one movie, so it keeps its place between screens and never restarts when a view is rebuilt.
// The movie runs only while at least one picture showing it is visible: a movie left running
// behind a closed overlay would wake the program a dozen times a second on every later page.
class SharedMoviePicture : public QLabel
{
    Q_OBJECT
public:
    // file: an animation resource; box: the picture's size, the animation fitted in it with its
    // aspect kept.
    SharedMoviePicture(const QString &file, int box, QWidget *parent = nullptr);
    ~SharedMoviePicture() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The process-wide movie of file, made on first use at the size of the first picture's box.
    static QMovie *sharedMovie(const QString &file, int box);
    void setShown(bool shown);

    QString m_file;
    bool m_shown = false;
};

} // namespace quillet

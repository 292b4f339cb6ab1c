#pragma once

#include <QPushButton>

namespace quillet {

class SpinnerWidget;

// A filled button that shows a small progress ring in place of its label while loading.
class ProgressButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ProgressButton(const QString &text, QWidget *parent = nullptr);

    void setLoading(bool loading);
    // The label shown while not loading.
    void setLabelText(const QString &text);
    bool isLoading() const { return m_loading; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_label;
    bool m_loading = false;
    SpinnerWidget *m_spinner;
};

} // namespace quillet

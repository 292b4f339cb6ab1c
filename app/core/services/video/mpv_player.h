#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

struct mpv_handle;

namespace quillet {

struct MpvLibrary;

// One libmpv player. Its events are drained on the thread that owns this object (the UI
// event loop) and turned into signals. Destroying it never waits for the player core.
class MpvPlayer : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString audioOutput = QStringLiteral("auto");
    };

    // A player that is not usable (library missing, creation failed) reports it in error().
    explicit MpvPlayer(const Options &options, QObject *parent = nullptr);
    ~MpvPlayer() override;

    bool isValid() const { return m_handle != nullptr; }
    const QString &error() const { return m_error; }
    mpv_handle *handle() const { return m_handle; }
    const MpvLibrary *library() const { return m_library; }

    // Each observed property is reported through propertyChanged, in the order of observation.
    void observe(const char *name, int format);
    // Asks for a property without waiting for the player core (a read can wait on it for as long
    // as opening a file takes); the value is reported through propertyChanged.
    void request(const char *name, int format);
    bool load(const QString &fileOrAddress);
    void setFlag(const char *name, bool value);
    void setDouble(const char *name, double value);
    void setString(const char *name, const char *value);
    void seek(double seconds);
    std::optional<double> getDouble(const char *name) const;
    std::optional<qint64> getInt(const char *name) const;
    std::optional<bool> getFlag(const char *name) const;
    QString errorText(int code) const;

    // Stops event delivery and hands the player core to a worker thread to be destroyed.
    // Called by the destructor; the render context must already be freed.
    void release();

signals:
    void propertyChanged(const QString &name, const QVariant &value);
    void fileLoaded();
    void endFile(bool failed, const QString &errorText);

private:
    Q_INVOKABLE void drainEvents();

    const MpvLibrary *m_library = nullptr;
    mpv_handle *m_handle = nullptr;
    QString m_error;
};

} // namespace quillet

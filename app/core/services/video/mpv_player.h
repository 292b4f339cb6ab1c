#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

struct mpv_handle;

namespace quillet {

struct MpvLibrary;
struct MpvStarted;

// One libmpv player. Its events are drained on the thread that owns this object (the UI
// event loop) and turned into signals. Destroying it never waits for the player core.
// The player core is made by start(), on a worker: libmpv's start-up takes long enough to stall
// a window. Until then the player is not valid and its calls do nothing.
class MpvPlayer : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString audioOutput = QStringLiteral("auto");
    };

    explicit MpvPlayer(const Options &options, QObject *parent = nullptr);
    ~MpvPlayer() override;

    // Creates and initialises the player core. False when the player is not usable (library
    // missing, creation failed, released meanwhile), with the reason in error().
    QCoro::Task<bool> start();
    // Takes a core started elsewhere (MpvStarted::run on a worker) and delivers its events,
    // those already waiting among them. False, leaving the core to the caller, when this player
    // has a core or was released.
    bool adopt(MpvStarted &started);

    bool isValid() const { return m_handle != nullptr; }
    const QString &error() const { return m_error; }
    mpv_handle *handle() const { return m_handle; }
    const MpvLibrary *library() const { return m_library; } // null until started

    // Each observed property is reported through propertyChanged, in the order of observation.
    void observe(const char *name, int format);
    // Asks for a property without waiting for the player core (a read can wait on it for as long
    // as opening a file takes); the value is reported through propertyChanged.
    void request(const char *name, int format);
    // Reads several properties without waiting for the player core. The values come once the core
    // has answered every read, by name; a failed read gives an invalid value. Empty when the
    // player is not valid or is destroyed first.
    struct PropertyRead
    {
        const char *name;
        int format;
    };
    QCoro::Task<QHash<QString, QVariant>> read(QList<PropertyRead> properties);
    bool load(const QString &fileOrAddress);
    void setFlag(const char *name, bool value);
    void setDouble(const char *name, double value);
    void setString(const char *name, const char *value);
    void seek(double seconds);
    std::optional<double> getDouble(const char *name) const;
    QString errorText(int code) const;

    // Stops event delivery and hands the player core to a worker thread to be destroyed.
    // Called by the destructor; the render context must already be freed.
    void release();

signals:
    void propertyChanged(const QString &name, const QVariant &value);
    void fileLoaded();
    void endFile(bool failed, const QString &errorText);
    void propertyRead(quint64 readId, const QString &name, const QVariant &value);

private:
    Q_INVOKABLE void drainEvents();

    const MpvLibrary *m_library = nullptr;
    const Options m_options;
    mpv_handle *m_handle = nullptr;
    bool m_released = false;
    quint64 m_lastReadId = 0; // replies to read() carry its id; others carry 0
    QString m_error;
};

} // namespace quillet

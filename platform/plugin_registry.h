#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>

namespace quillet::platform {

// Native services that App reaches "through a plug-in". The host registers one implementation
// per interface, by the interface's name (its static kPluginName); App looks them up by type.
class PluginRegistry
{
public:
    static PluginRegistry &instance();

    template<class Interface>
    void add(std::shared_ptr<Interface> plugin)
    {
        addErased(QString::fromLatin1(Interface::kPluginName), std::move(plugin));
    }

    // The plug-in registered for Interface, or nullptr when the host registered none.
    template<class Interface>
    std::shared_ptr<Interface> get() const
    {
        return std::static_pointer_cast<Interface>(findErased(QString::fromLatin1(Interface::kPluginName)));
    }

    bool contains(const QString &name) const;
    QStringList names() const; // in registration order
    void remove(const QString &name);
    void clear();

private:
    void addErased(const QString &name, std::shared_ptr<void> plugin);
    std::shared_ptr<void> findErased(const QString &name) const;

    mutable std::mutex m_mutex;
    std::map<QString, std::shared_ptr<void>> m_plugins;
    QStringList m_order;
};

} // namespace quillet::platform

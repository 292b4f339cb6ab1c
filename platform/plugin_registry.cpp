/*
 * Holds one shared plug-in per name in a process-wide registry, with every member guarded by one
 * mutex. A map holds the plug-ins, and a separate list keeps their names in the order they were
 * first added.
 */
#include "platform/plugin_registry.h"

namespace quillet::platform {

PluginRegistry &PluginRegistry::instance()
{
    static PluginRegistry registry;
    return registry;
}

void PluginRegistry::addErased(const QString &name, std::shared_ptr<void> plugin)
{
    std::lock_guard lock(m_mutex);
    // Only a new name joins the order list, so re-adding a name swaps its plug-in but keeps its
    // place.
    if (!m_plugins.contains(name))
        m_order.append(name);
    m_plugins[name] = std::move(plugin);
}

std::shared_ptr<void> PluginRegistry::findErased(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_plugins.find(name);
    // An unknown name yields nullptr.
    return it == m_plugins.end() ? nullptr : it->second;
}

bool PluginRegistry::contains(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    return m_plugins.contains(name);
}

QStringList PluginRegistry::names() const
{
    std::lock_guard lock(m_mutex);
    return m_order;
}

void PluginRegistry::remove(const QString &name)
{
    std::lock_guard lock(m_mutex);
    m_plugins.erase(name);
    m_order.removeAll(name);
}

void PluginRegistry::clear()
{
    std::lock_guard lock(m_mutex);
    m_plugins.clear();
    m_order.clear();
}

} // namespace quillet::platform

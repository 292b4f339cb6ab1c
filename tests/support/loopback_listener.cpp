#include "support/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace quillet::test {

LoopbackListener::LoopbackListener(Serve serve) : m_serve(std::move(serve)) {}

LoopbackListener::~LoopbackListener()
{
    stop();
}

bool LoopbackListener::start()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void LoopbackListener::stop()
{
    m_stopping = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    for (std::thread &connection : connections)
        connection.join();
    if (m_listener >= 0)
        ::close(m_listener);
    m_listener = -1;
}

bool LoopbackListener::waitFor(int socket, short events) const
{
    while (!m_stopping) {
        pollfd ready{socket, events, 0};
        if (::poll(&ready, 1, 20) > 0)
            return true;
    }
    return false;
}

void LoopbackListener::acceptLoop()
{
    for (int index = 0; waitFor(m_listener, POLLIN);) {
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        std::lock_guard lock(m_mutex);
        m_connections.emplace_back([this, socket, number = index++] {
            m_serve(socket, number);
            ::close(socket);
        });
    }
}

} // namespace quillet::test

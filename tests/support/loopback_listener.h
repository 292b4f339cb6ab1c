#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quillet::test {

// A listening socket on 127.0.0.1 of the tests' own whose connections are each served by one
// function on a thread of their own, until it is stopped. The function is given the connection's
// descriptor (closed once it returns) and its number among the connections, from 0.
class LoopbackListener
{
public:
    using Serve = std::function<void(int socket, int index)>;

    explicit LoopbackListener(Serve serve);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    bool start();
    void stop();
    int port() const { return m_port; }

    // Waits until socket is ready for events (POLLIN, POLLOUT); false once the listener stops.
    bool waitFor(int socket, short events) const;

private:
    void acceptLoop();

    Serve m_serve;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
};

} // namespace quillet::test

// The captioning service's stand-in for development: listens on 127.0.0.1 and prints the
// sign-in codes it sends. Port: the first argument (0: any free port), else
// QUILLET_FAKE_SERVICE_PORT, else 8787.
#include "fake_service/fake_caption_service.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    int port = 8787;
    if (argc > 1)
        port = std::atoi(argv[1]);
    else if (const char *fromEnvironment = std::getenv("QUILLET_FAKE_SERVICE_PORT"))
        port = std::atoi(fromEnvironment);

    // Signals are taken by this thread alone, so that the server's threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    quillet::test::FakeCaptionService service;
    service.setPrintCodes(true);
    if (!service.start(port)) {
        std::cerr << "quillet-fake-service: cannot listen on 127.0.0.1:" << port << std::endl;
        return 1;
    }
    std::cout << "Quillet test service listening on " << service.baseUrl() << std::endl;
    std::cout << "Sign in with any phone number; the code appears here." << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    service.stop();
    return 0;
}

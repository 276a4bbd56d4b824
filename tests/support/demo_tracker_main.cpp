// A small tracker to try qlt against: see demo/demo_tracker.hpp for what it holds.
// Prints its address, then serves until interrupted. Usage: demo_tracker [--port N]
#include <csignal>
#include <iostream>
#include <string>

#include "demo/demo_tracker.hpp"

int main(int argc, char** argv) {
    int port = 0;
    if (argc == 3 && std::string(argv[1]) == "--port") {
        try {
            port = std::stoi(argv[2]);
        } catch (const std::exception&) {
            port = -1;
        }
    }
    if ((argc != 1 && argc != 3) || (argc == 3 && (std::string(argv[1]) != "--port" || port < 0 || port > 65535))) {
        std::cerr << "usage: demo_tracker [--port N]\n";
        return 2;
    }
    // Blocked before the server threads start, so only sigwait below sees them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    try {
        qlt::testing::DemoTracker tracker(port);
        std::cout << tracker.url() << std::endl;
        int received = 0;
        sigwait(&stop_signals, &received);
    } catch (const std::exception& failure) {
        std::cerr << "demo_tracker: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}

// A local tracker for timing attachment transfers: it lists one attachment of N bytes on
// issue B-1, streams those bytes from a fixed pattern, and takes uploads to B-1 counting
// their bytes, so its own memory stays small whatever N is. Prints its base URL, then serves
// until stdin closes; the line "received" asks how many file bytes the last upload carried.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {

constexpr std::size_t chunk_size = 64 * 1024;

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t total = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : std::uint64_t{256} << 20;
    const std::string chunk = [] {
        std::string bytes(chunk_size, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>((i * 131 + 7) % 251);
        }
        return bytes;
    }();
    std::atomic<std::uint64_t> received{0};

    httplib::Server server;
    server.Get("/api/issues/B-1/attachments", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"([{"id":"9-1","name":"big.bin","url":"/api/files/9-1?sign=bench","size":)" +
                                 std::to_string(total) + R"(,"mimeType":"application/octet-stream","created":1}])",
                             "application/json");
    });
    server.Get("/api/files/9-1", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(total, "application/octet-stream",
                                      [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          const std::size_t start = offset % chunk_size;
                                          const std::size_t n = std::min(length, chunk_size - start);
                                          return sink.write(chunk.data() + start, n);
                                      });
    });
    server.Post("/api/issues/B-1/attachments",
                [&](const httplib::Request&, httplib::Response& response, const httplib::ContentReader& reader) {
                    std::uint64_t bytes = 0;
                    reader([](const httplib::MultipartFormData&) { return true; },
                           [&](const char*, std::size_t length) {
                               bytes += length;
                               return true;
                           });
                    received = bytes;
                    response.set_content(R"([{"id":"9-2","name":"big.bin"}])", "application/json");
                });

    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    std::cout << "http://127.0.0.1:" << port << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "received") {
            std::cout << received.load() << std::endl;
        }
    }
    server.stop();
    serving.join();
    return 0;
}

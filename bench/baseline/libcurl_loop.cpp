// The least any client can spend on a run of requests: one libcurl easy handle, one kept-alive
// connection, the given headers, bodies read and discarded. Reads one address a line from
// standard input; fails on the first transport error or status other than 200.
//   bench_libcurl_loop 'Header: value'... < addresses
#include <cstdio>
#include <iostream>
#include <string>

#include <curl/curl.h>

namespace {

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    for (int i = 1; i < argc; ++i) {
        headers = curl_slist_append(headers, argv[i]);
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    int status = 0;
    std::string address;
    while (status == 0 && std::getline(std::cin, address)) {
        curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
        long code = 0;
        if (const CURLcode result = curl_easy_perform(easy); result != CURLE_OK) {
            std::fprintf(stderr, "%s: %s\n", address.c_str(), curl_easy_strerror(result));
            status = 1;
        } else if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code); code != 200) {
            std::fprintf(stderr, "%s: status %ld\n", address.c_str(), code);
            status = 1;
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    curl_global_cleanup();
    return status;
}

/*
 * Publishes a binary through the release script into a temporary directory and registers canned
 * replies on a fake HTTP server. GET and HEAD of the asset path share one reply that carries
 * Last-Modified, and a GET of the ".sha256" path returns the checksum file the script wrote.
 * hold_asset swaps in a waiting GET handler built from the reply stored by publish, so it is meant
 * to be called after publish.
 */
#include "release_server.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qlt::testing {

namespace {

constexpr const char* asset_name = "qlt-linux-x86_64";

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

ReleaseServer::ReleaseServer() = default;

std::string ReleaseServer::base() const { return server_.url() + "/api/packages/test/generic/quillet"; }

std::string ReleaseServer::asset_path() const {
    return std::string("/api/packages/test/generic/quillet/latest/") + asset_name;
}

std::string ReleaseServer::asset_url() const { return server_.url() + asset_path(); }

void ReleaseServer::publish(const std::filesystem::path& binary, const std::string& last_modified) {
    const std::filesystem::path out = files_.root() / "dist";
    const RunResult published = run_program(
        "bash", {std::string(QLT_SOURCE_DIR) + "/scripts/release", "--binary", binary.string(), "--out", out.string()});
    if (published.status != 0) {
        throw std::runtime_error("scripts/release failed: " + published.err);
    }
    asset_ = Reply::text(200, read_file(out / asset_name));
    asset_.content_type = "application/octet-stream";
    asset_.headers.emplace_back("Last-Modified", last_modified);
    server_.answer("GET", asset_path(), asset_);
    server_.answer("HEAD", asset_path(), asset_);
    server_.answer("GET", asset_path() + ".sha256", Reply::text(200, read_file(out / (std::string(asset_name) + ".sha256"))));
}

void ReleaseServer::hold_asset(std::shared_future<void> opened) {
    // The lambda captures a copy of asset_ as it is now, so each held request returns the reply
    // from the latest publish.
    server_.answer("GET", asset_path(), [asset = asset_, opened](const RecordedRequest&) {
        // The wait result is discarded, so after 30 seconds the asset is served even if `opened`
        // never became ready.
        static_cast<void>(opened.wait_for(std::chrono::seconds(30)));
        return asset;
    });
}

}  // namespace qlt::testing

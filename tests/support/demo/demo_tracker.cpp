/*
 * Serves the demo tracker's HTTP API from an in-memory demo::Store behind a FakeTracker server.
 * The constructor sets the store's clock and day, seeds the store, builds an ordered table of
 * method-and-path routes, and installs State::answer as the server's default handler. Each request
 * is checked for the bearer token and matched against the routes in the order they were added. It
 * is then given its decoded query parameters and parsed JSON body, and passed to its handler under
 * one mutex. Handlers read and change the store and reply with an entity cut to the request's
 * fields projection; BadRequest, NotFound and JSON errors thrown inside become the tracker's error
 * replies.
 */
#include "demo/demo_tracker.hpp"

#include <chrono>
#include <functional>
#include <mutex>
#include <regex>
#include <vector>

#include <fmt/format.h>

#include "demo/state.hpp"

namespace qlt::testing {

namespace {

using demo::BadRequest;
using demo::Json;
using demo::NotFound;

// One matched request as a handler sees it. The request must outlive the Call, because the match's
// submatches point into request.path and part() copies them out on demand. body stays null unless
// answer parsed a non-multipart body.
struct Call {
    const RecordedRequest& request;
    std::smatch match;
    std::map<std::string, std::string> parameters;
    Json body;

    // part(1) is the route pattern's first capture group; part(0) would be the whole path.
    [[nodiscard]] std::string part(std::size_t n) const { return match[n]; }
    // An absent parameter and one sent empty both come back as an empty string, so callers cannot
    // tell them apart.
    [[nodiscard]] std::string parameter(const std::string& name) const {
        const auto found = parameters.find(name);
        return found == parameters.end() ? std::string() : found->second;
    }
    // The reply the tracker gives: the entity cut to the request's projection.
    [[nodiscard]] Reply entity(const Json& value) const {
        return Reply::json(demo::project(value, parameter("fields")).dump());
    }
};

// Every failure reply in this file goes through here, so all of them share this two-member body
// with the given status.
Reply error(int status, std::string_view error, std::string_view description) {
    return Reply::json(Json{{"error", error}, {"error_description", description}}.dump(), status);
}

// Copies a std::vector<Json>, as search results and the article list are held, into one JSON array
// so it can be projected and dumped.
Json array_of(const std::vector<Json>& values) {
    Json out = Json::array();
    for (const auto& value : values) out.push_back(value);
    return out;
}

// A key may be missing or may map to null, because operator[] on these maps (as the DELETE routes
// use it) inserts a null Json; both read as an empty list.
Json list_or_empty(const std::map<std::string, Json>& lists, const std::string& key) {
    const auto found = lists.find(key);
    return found == lists.end() || found->second.is_null() ? Json::array() : found->second;
}

// Linear search by the "id" member. The returned reference points into list and stays valid only
// until list is resized. A miss throws NotFound, which answer turns into a 404 naming what and the
// id.
Json& entry_by_id(Json& list, std::string_view id, std::string_view what) {
    for (auto& entry : list) {
        if (entry["id"] == id) return entry;
    }
    throw NotFound(fmt::format("{} {} not found", what, id));
}

// The lookup runs first only for its throw: erasing an id that is not there answers 404 instead of
// quietly succeeding. Every entry with that id is then removed.
void erase_by_id(Json& list, std::string_view id, std::string_view what) {
    (void)entry_by_id(list, id, what);
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Json& entry) { return entry["id"] == id; }),
               list.end());
}

// A missing or empty parameter yields otherwise. std::stoll reads a leading number, so "12x" gives
// 12. Text with no leading digits, or a number out of range, throws, and either becomes a
// BadRequest naming the parameter.
std::int64_t number_parameter(const Call& call, const std::string& name, std::int64_t otherwise) {
    const auto text = call.parameter(name);
    if (text.empty()) return otherwise;
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        throw BadRequest(fmt::format("Invalid value of {}: {}", name, text));
    }
}

}  // namespace

// The server-facing half of the tracker: the route table, built once in the constructor and only
// read afterwards, plus the store and the mutex that guards it.
struct DemoTracker::State {
    using Handler = std::function<Reply(demo::Store&, Call&)>;
    struct Route {
        std::string method;
        std::regex path;
        Handler handle;
    };

    std::mutex mutex;
    demo::Store store;
    std::vector<Route> routes;

    // Each pattern is compiled once here. answer uses regex_match, so a pattern must cover the
    // whole path, and [^/]+ never crosses a segment boundary.
    void on(std::string method, const std::string& path, Handler handle) {
        routes.push_back({std::move(method), std::regex(path), std::move(handle)});
    }

    // Runs on the server's threads. The token is checked before any route, so an unknown path sent
    // without the token answers 401, not 400.
    Reply answer(const RecordedRequest& request) {
        // Downloads carry their signature in the address, as the tracker's file links do.
        if (request.header("Authorization") != "Bearer " + std::string(DemoTracker::token) &&
            !request.path.starts_with("/api/files/")) {
            return error(401, "Unauthorized", "You are not logged in.");
        }
        // Routes are tried in the order they were added, and the first method-and-path match wins.
        // GET /api/users/me is added before GET /api/users/([^/]+), so "me" never reaches the
        // login lookup.
        for (const auto& route : routes) {
            // A fresh Call per route means a failed regex_match leaves no stale submatches behind.
            // The query is decoded from the full target, while matching uses the path alone.
            Call call{request, {}, demo::query_parameters(request.target), nullptr};
            if (route.method != request.method || !std::regex_match(request.path, call.match, route.path)) continue;
            // Matching reads only the route table, which never changes after construction, so it
            // runs unlocked; body parsing and the handler, which touch the store, run under this
            // one lock.
            const std::lock_guard lock(mutex);
            try {
                // Multipart bodies are left unparsed because the attachment route reads
                // request.parts instead. An empty body leaves call.body null.
                if (!request.body.empty() && request.parts.empty()) {
                    call.body = Json::parse(request.body);
                }
                return route.handle(store, call);
            } catch (const Json::exception& failure) {
                return error(400, "bad_request", fmt::format("Invalid request: {}", failure.what()));
            } catch (const BadRequest& failure) {
                return error(400, "bad_request", failure.what());
            } catch (const NotFound& failure) {
                return error(404, "Not Found", failure.what());
            }
        }
        // No route matched, which also covers a known path with the wrong method; the answer is
        // 400, not 404.
        return error(400, "bad_request", fmt::format("Unknown request: {} {}", request.method, request.path));
    }

    void add_routes();
    void add_issue_routes();
    void add_issue_part_routes();
    void add_other_routes();
};

// The order across these three groups is also the order in which answer tries routes.
void DemoTracker::State::add_routes() {
    add_issue_routes();
    add_issue_part_routes();
    add_other_routes();
}

void DemoTracker::State::add_issue_routes() {
    // An absent query parameter gives an empty string, which Store::search treats as matching
    // every issue.
    on("GET", "/api/issues", [](demo::Store& store, Call& call) {
        return call.entity(array_of(store.search(call.parameter("query"))));
    });
    on("POST", "/api/issues", [](demo::Store& store, Call& call) {
        return call.entity(store.issue_view(store.create_issue(call.body)));
    });
    // part(1) may be a readable or a database id, since Store::issue accepts both.
    on("GET", "/api/issues/([^/]+)", [](demo::Store& store, Call& call) {
        return call.entity(store.issue_view(store.issue(call.part(1))));
    });
    on("POST", "/api/issues/([^/]+)", [](demo::Store& store, Call& call) {
        Json& issue = store.issue(call.part(1));
        store.update_issue(issue, call.body);
        return call.entity(store.issue_view(issue));
    });
    // Deletion replies with an empty object, not the deleted entity.
    on("DELETE", "/api/issues/([^/]+)", [](demo::Store& store, Call& call) {
        store.delete_issue(call.part(1));
        return Reply::json("{}");
    });
    // Sprint membership is keyed by readable id, so a database id in the path is first turned into
    // the readable one.
    on("GET", "/api/issues/([^/]+)/sprints", [](demo::Store& store, Call& call) {
        return call.entity(store.issue_sprints(store.issue(call.part(1))["idReadable"].get<std::string>()));
    });
    // Each listed issue is named by idReadable, falling back to id. apply_command changes all of
    // them or none, and the reply only echoes the command text.
    on("POST", "/api/commands", [](demo::Store& store, Call& call) {
        std::vector<std::string> ids;
        for (const auto& issue : call.body.value("issues", Json::array())) {
            ids.push_back(issue.value("idReadable", issue.value("id", "")));
        }
        store.apply_command(call.body.value("query", ""), ids);
        return call.entity(Json{{"query", call.body.value("query", "")}, {"$type", "CommandList"}});
    });
}

void DemoTracker::State::add_issue_part_routes() {
    // Turns the issue in the path into its readable id, the key of every per-issue map in the
    // store; an unknown issue throws NotFound before any map is touched.
    const auto readable = [](demo::Store& store, const Call& call) {
        return store.issue(call.part(1))["idReadable"].get<std::string>();
    };
    on("GET", "/api/issues/([^/]+)/comments", [readable](demo::Store& store, Call& call) {
        return call.entity(list_or_empty(store.comments, readable(store, call)));
    });
    // The author is always me(), the same user GET /api/users/me returns.
    on("POST", "/api/issues/([^/]+)/comments", [](demo::Store& store, Call& call) {
        return call.entity(store.add_comment(call.part(1), call.body.value("text", ""), store.me()));
    });
    on("GET", "/api/issues/([^/]+)/timeTracking/workItems", [readable](demo::Store& store, Call& call) {
        return call.entity(list_or_empty(store.work_items, readable(store, call)));
    });
    on("POST", "/api/issues/([^/]+)/timeTracking/workItems", [](demo::Store& store, Call& call) {
        return call.entity(store.add_work_item(call.part(1), call.body, store.me()));
    });
    // part(2) is the work item's id; the issue must exist, then the item, or the answer is 404.
    on("DELETE", "/api/issues/([^/]+)/timeTracking/workItems/([^/]+)", [readable](demo::Store& store, Call& call) {
        erase_by_id(store.work_items[readable(store, call)], call.part(2), "Work item");
        return Reply::json("{}");
    });
    // Links are not stored on the issue; issue_view builds them from the store's link list on
    // every read.
    on("GET", "/api/issues/([^/]+)/links", [](demo::Store& store, Call& call) {
        return call.entity(store.issue_view(store.issue(call.part(1)))["links"]);
    });
    // categories is a comma-separated list of category ids. start and end bound item timestamps
    // inclusively and default to the whole int64 range, so a request without them gets every
    // activity.
    on("GET", "/api/issues/([^/]+)/activities", [readable](demo::Store& store, Call& call) {
        const auto categories = call.parameter("categories");
        const auto start = number_parameter(call, "start", INT64_MIN);
        const auto end = number_parameter(call, "end", INT64_MAX);
        Json out = Json::array();
        for (const auto& item : list_or_empty(store.activities, readable(store, call))) {
            const std::string category = item["category"]["id"];
            // Padding with commas matches whole entries only: "CommentsCategory,TagsCategory"
            // becomes ",CommentsCategory,TagsCategory,", which contains ",TagsCategory," but not
            // ",Tags,".
            const bool wanted = categories.empty() || ("," + categories + ",").find("," + category + ",") != std::string::npos;
            const std::int64_t at = item["timestamp"];
            if (wanted && start <= at && at <= end) out.push_back(item);
        }
        return call.entity(out);
    });
    on("GET", "/api/issues/([^/]+)/attachments", [readable](demo::Store& store, Call& call) {
        return call.entity(list_or_empty(store.attachments, readable(store, call)));
    });
    // Each form-data part becomes one attachment on the same issue, and a part without a content
    // type is stored as application/octet-stream. The reply is the array of new attachments.
    on("POST", "/api/issues/([^/]+)/attachments", [](demo::Store& store, Call& call) {
        if (call.request.parts.empty()) throw BadRequest("Attachments come as multipart/form-data");
        Json added = Json::array();
        for (const auto& part : call.request.parts) {
            added.push_back(store.add_attachment(call.part(1), part.file_name, part.content,
                                                 part.content_type.empty() ? "application/octet-stream" : part.content_type));
        }
        return call.entity(added);
    });
    // Both the attachment entry and its stored bytes are removed, so its download link then
    // answers 404.
    on("DELETE", "/api/issues/([^/]+)/attachments/([^/]+)", [readable](demo::Store& store, Call& call) {
        const auto issue = readable(store, call);
        erase_by_id(store.attachments[issue], call.part(2), "Attachment");
        store.files.erase(call.part(2));
        return Reply::json("{}");
    });
    // Reached without the bearer token. The bytes come from store.files, and the content type
    // comes from whichever attachment entry, on any issue, has the same id.
    on("GET", "/api/files/([^/]+)", [](demo::Store& store, Call& call) {
        const auto found = store.files.find(call.part(1));
        if (found == store.files.end()) throw NotFound("File not found");
        std::string mime = "application/octet-stream";
        for (const auto& [issue, list] : store.attachments) {
            for (const auto& attachment : list) {
                if (attachment["id"] == call.part(1)) mime = attachment["mimeType"];
            }
        }
        // Reply::text sets status and body; the content type is then replaced with the
        // attachment's MIME type.
        Reply reply = Reply::text(200, found->second);
        reply.content_type = mime;
        return reply;
    });
}

void DemoTracker::State::add_other_routes() {
    // The user every write is attributed to, with $type changed so the reply reads as the current
    // user.
    on("GET", "/api/users/me", [](demo::Store& store, Call& call) {
        Json me = store.me();
        me["$type"] = "Me";
        return call.entity(me);
    });
    on("GET", "/api/users", [](demo::Store& store, Call& call) { return call.entity(store.users); });
    on("GET", "/api/users/([^/]+)", [](demo::Store& store, Call& call) { return call.entity(store.user(call.part(1))); });
    on("GET", "/api/admin/projects", [](demo::Store& store, Call& call) { return call.entity(store.projects); });
    // The project is copied and the copy gets a plugins member built from its VCS processors, so
    // the stored project never carries plugins.
    on("GET", "/api/admin/projects/([^/]+)", [](demo::Store& store, Call& call) {
        Json project = store.project(call.part(1));
        project["plugins"] = {{"vcsIntegrationSettings",
                               {{"processors", store.processors[project["id"]]}, {"$type", "VcsIntegrationSettings"}}},
                              {"$type", "ProjectPlugins"}};
        return call.entity(project);
    });
    // The project lookup only validates the path; every project answers with the same field
    // settings.
    on("GET", "/api/admin/projects/([^/]+)/customFields", [](demo::Store& store, Call& call) {
        (void)store.project(call.part(1));
        return call.entity(store.project_fields);
    });
    on("GET", "/api/admin/vcsServers", [](demo::Store& store, Call& call) { return call.entity(store.vcs_servers); });
    const std::string processors = "/api/admin/projects/([^/]+)/plugins/vcsIntegrationSettings/processors";
    // A new processor must name an existing VCS server by id, and that server's full entry is
    // embedded. Members missing from the body take the defaults below, and committers always
    // starts empty.
    on("POST", processors, [](demo::Store& store, Call& call) {
        const std::string project = store.project(call.part(1))["id"];
        const std::string server_id = call.body.value("server", Json::object()).value("id", "");
        const Json& server = entry_by_id(store.vcs_servers, server_id, "VCS server");
        Json processor = {{"id", store.next_id("167")},
                          {"$type", call.body.value("$type", "GiteaChangesProcessor")},
                          {"enabled", call.body.value("enabled", true)},
                          {"path", call.body.value("path", "")},
                          {"branchSpecification", call.body.value("branchSpecification", "")},
                          {"committers", ""},
                          {"server", server}};
        store.processors[project].push_back(processor);
        return call.entity(processor);
    });
    // Only enabled, path and branchSpecification can change; any other member in the body is
    // ignored.
    on("POST", processors + "/([^/]+)", [](demo::Store& store, Call& call) {
        const std::string project = store.project(call.part(1))["id"];
        Json& processor = entry_by_id(store.processors[project], call.part(2), "VCS processor");
        for (const char* key : {"enabled", "path", "branchSpecification"}) {
            if (call.body.contains(key)) processor[key] = call.body[key];
        }
        return call.entity(processor);
    });
    on("DELETE", processors + "/([^/]+)", [](demo::Store& store, Call& call) {
        const std::string project = store.project(call.part(1))["id"];
        erase_by_id(store.processors[project], call.part(2), "VCS processor");
        return Reply::json("{}");
    });
    on("GET", "/api/agiles", [](demo::Store& store, Call& call) { return call.entity(store.boards); });
    on("GET", "/api/agiles/([^/]+)/sprints", [](demo::Store& store, Call& call) {
        return call.entity(store.board(call.part(1))["sprints"]);
    });
    // Shared by sprint create and update: a name, when sent, must be a non-empty string, and start
    // and finish are copied as given, null included.
    const auto write_sprint = [](Json& sprint, const Json& body) {
        if (body.contains("name")) {
            if (!body["name"].is_string() || body["name"].get<std::string>().empty()) {
                throw BadRequest("Sprint name is required");
            }
            sprint["name"] = body["name"];
        }
        for (const char* key : {"start", "finish"}) {
            if (body.contains(key)) sprint[key] = body[key];
        }
    };
    // goal, archived and isDefault always keep these defaults; only name, start and finish come
    // from the body.
    on("POST", "/api/agiles/([^/]+)/sprints", [write_sprint](demo::Store& store, Call& call) {
        Json& board = store.board(call.part(1));
        Json sprint = {{"id", store.next_id("109")}, {"name", ""}, {"goal", ""}, {"start", nullptr},
                       {"finish", nullptr}, {"archived", false}, {"isDefault", false}, {"$type", "Sprint"}};
        write_sprint(sprint, call.body);
        // write_sprint checks only a name that was sent; this line rejects a body with no name at
        // all.
        if (sprint["name"] == "") throw BadRequest("Sprint name is required");
        board["sprints"].push_back(sprint);
        return call.entity(sprint);
    });
    on("POST", "/api/agiles/([^/]+)/sprints/([^/]+)", [write_sprint](demo::Store& store, Call& call) {
        Json& sprint = entry_by_id(store.board(call.part(1))["sprints"], call.part(2), "Sprint");
        write_sprint(sprint, call.body);
        return call.entity(sprint);
    });
    on("GET", "/api/issueLinkTypes", [](demo::Store& store, Call& call) { return call.entity(store.link_types); });
    on("GET", "/api/articles", [](demo::Store& store, Call& call) { return call.entity(array_of(store.articles)); });
    on("POST", "/api/articles", [](demo::Store& store, Call& call) {
        return call.entity(store.create_article(call.body));
    });
    on("GET", "/api/articles/([^/]+)", [](demo::Store& store, Call& call) {
        return call.entity(store.article(call.part(1)));
    });
    on("POST", "/api/articles/([^/]+)", [](demo::Store& store, Call& call) {
        Json& article = store.article(call.part(1));
        store.update_article(article, call.body);
        return call.entity(article);
    });
    // The path may hold a readable id, but the erase compares database ids, so the article is
    // resolved first; an unknown one answers 404 from that lookup.
    on("DELETE", "/api/articles/([^/]+)", [](demo::Store& store, Call& call) {
        const std::string id = store.article(call.part(1))["id"];
        std::erase_if(store.articles, [&](const Json& article) { return article["id"] == id; });
        return Reply::json("{}");
    });
}

// Milliseconds since the Unix epoch from the system clock; this is the default Clock.
std::int64_t DemoTracker::system_now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The clock must be set before day is computed and before seeding, since the seeded dates are laid
// out around day.
DemoTracker::DemoTracker(int port, Clock now) : state_(std::make_unique<State>()), server_(port) {
    state_->store.clock = std::move(now);
    const std::int64_t moment = state_->store.clock();
    // Floors moment to its UTC midnight, also for moments before 1970. For -1,000 ms: -1,000 %
    // day_ms is -1,000, adding day_ms and taking % again gives 86,399,000, so day becomes
    // -86,400,000.
    state_->store.day = moment - (moment % demo::day_ms + demo::day_ms) % demo::day_ms;
    demo::seed(state_->store);
    state_->add_routes();
    // The handler holds a raw pointer to State, which stays valid because state_ is destroyed
    // after server_.
    server_.set_default([state = state_.get()](const RecordedRequest& request) { return state->answer(request); });
}

DemoTracker::~DemoTracker() = default;

}  // namespace qlt::testing

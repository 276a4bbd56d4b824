/*
 * Fills a Store with the demo tracker's data: users, two projects with custom fields, a VCS
 * processor, link types, agile boards with sprints, twelve issues, and a history of links,
 * comments, work items, an attachment and two articles. seed runs the steps in order because each
 * one relies on the previous: boards refer to projects, issues are put on boards through sprint
 * commands, and the history names issues by readable id. Each time is set in store.seeding_time as
 * an offset from store.day before the step that records it, and seed clears it at the end.
 */
#include <optional>
#include <tuple>

#include "demo/state.hpp"

namespace qlt::testing::demo {

namespace {

// A minimal reference made of a name and a $type.
Json named(std::string_view name, std::string_view type) { return {{"name", name}, {"$type", type}}; }

// Only state values get isResolved, which is true where the name equals `resolved`; for example,
// Done in State. The bundle's $type follows the value type: StateBundle for states, EnumBundle
// otherwise.
Json bundle(std::string_view value_type, const std::vector<std::string>& names, std::string_view resolved = "") {
    Json values = Json::array();
    for (const auto& name : names) {
        Json value = {{"name", name}, {"description", ""}, {"$type", value_type}};
        if (value_type == "StateBundleElement") {
            value["isResolved"] = name == resolved;
        }
        values.push_back(std::move(value));
    }
    return {{"values", std::move(values)}, {"$type", value_type == "StateBundleElement" ? "StateBundle" : "EnumBundle"}};
}

// Fields without a bundle, such as Assignee or the period and date fields, get no "bundle" key.
Json project_field(std::string_view name, std::string_view type, Json field_bundle = nullptr) {
    Json setting = {{"field", named(name, "CustomField")}, {"$type", type}};
    if (!field_bundle.is_null()) {
        setting["bundle"] = std::move(field_bundle);
    }
    return setting;
}

void add_users_and_projects(Store& store) {
    // The third user is banned and has an empty email.
    for (const auto& [login, name, email, banned] :
         {std::tuple{"demo", "Dana Demo", "dana@example.com", false},
          std::tuple{"sam", "Sam Builder", "sam@example.com", false},
          std::tuple{"old", "Old Account", "", true}}) {
        // users[0] is demo and users[1] is sam; later steps pick leaders and authors by these
        // positions.
        store.users.push_back({{"id", store.next_id("1")}, {"login", login}, {"fullName", name}, {"email", email},
                               {"banned", banned}, {"$type", "User"}});
    }
    store.projects.push_back({{"id", store.next_id("0")}, {"shortName", "DEMO"}, {"name", "Demo Project"},
                              {"description", "Where the demo happens"}, {"archived", false},
                              {"leader", user_ref(store.users[0])}, {"$type", "Project"}});
    store.projects.push_back({{"id", store.next_id("0")}, {"shortName", "OPS"}, {"name", "Operations"},
                              {"description", "Keeping the lights on"}, {"archived", false},
                              {"leader", user_ref(store.users[1])}, {"$type", "Project"}});
    store.project_fields = Json::array({
        project_field("State", "StateProjectCustomField", bundle("StateBundleElement", {"Open", "In Progress", "Done"}, "Done")),
        project_field("Priority", "EnumProjectCustomField",
                      bundle("EnumBundleElement", {"Critical", "Major", "Normal", "Minor"})),
        project_field("Type", "EnumProjectCustomField", bundle("EnumBundleElement", {"Bug", "Feature", "Task"})),
        project_field("Assignee", "UserProjectCustomField"),
        project_field("Estimation", "PeriodProjectCustomField"),
        project_field("Spent time", "PeriodProjectCustomField"),
        project_field("Start date", "SimpleProjectCustomField"),
        project_field("Due date", "SimpleProjectCustomField"),
    });
    for (auto& field : store.project_fields) {
        // Ids are given after the array is built, in list order.
        field["id"] = store.next_id("82");
    }
    store.vcs_servers.push_back({{"id", store.next_id("165")}, {"url", "https://git.example.com"}, {"$type", "GiteaServer"}});
    // Processors are keyed by project id. DEMO gets one processor that embeds the VCS server; OPS
    // gets an empty array, so it still has an entry.
    store.processors[store.projects[0]["id"]] = Json::array({{{"id", store.next_id("167")},
                                                              {"$type", "GiteaChangesProcessor"},
                                                              {"enabled", true},
                                                              {"path", "demo/qlt"},
                                                              {"branchSpecification", "+:refs/heads/*"},
                                                              {"committers", ""},
                                                              {"server", store.vcs_servers[0]}}});
    store.processors[store.projects[1]["id"]] = Json::array();
    store.link_types = Json::array({
        {{"id", store.next_id("114")}, {"name", "Relates"}, {"localizedName", nullptr}, {"sourceToTarget", "relates to"},
         {"targetToSource", "relates to"}, {"directed", false}, {"aggregation", false}, {"$type", "IssueLinkType"}},
        {{"id", store.next_id("114")}, {"name", "Depend"}, {"localizedName", nullptr}, {"sourceToTarget", "depends on"},
         {"targetToSource", "is required for"}, {"directed", true}, {"aggregation", false}, {"$type", "IssueLinkType"}},
        {{"id", store.next_id("114")}, {"name", "Subtask"}, {"localizedName", nullptr}, {"sourceToTarget", "parent for"},
         {"targetToSource", "subtask of"}, {"directed", true}, {"aggregation", true}, {"$type", "IssueLinkType"}},
    });
}

Json sprint(Store& store, std::string name, int from_day, int to_day, bool archived) {
    // Start and finish are store.day plus whole days in milliseconds; for example, -7 to 7 spans
    // the two weeks around the demo day.
    return {{"id", store.next_id("109")}, {"name", std::move(name)}, {"goal", ""},
            {"start", store.day + from_day * day_ms}, {"finish", store.day + to_day * day_ms},
            {"archived", archived}, {"isDefault", false}, {"$type", "Sprint"}};
}

void add_boards(Store& store) {
    const auto board = [&](std::string name, const Json& project, Json sprints, std::size_t current) {
        // `marked` refers into `sprints`, so the mark is built before the sprints are moved into
        // the board. currentSprint holds only the sprint's id and name.
        const Json& marked = sprints[current];
        Json mark = {{"id", marked["id"]}, {"name", marked["name"]}, {"$type", "Sprint"}};
        store.boards.push_back({{"id", store.next_id("108")}, {"name", std::move(name)},
                                {"projects", Json::array({project_ref(project)})}, {"sprints", std::move(sprints)},
                                {"currentSprint", std::move(mark)}, {"$type", "Agile"}});
    };
    // Sprint 1 is past and archived, Sprint 2 (index 1) spans the demo day and is current, and
    // Sprint 3 lies ahead.
    board("Demo Board", store.projects[0],
          Json::array({sprint(store, "Sprint 1", -21, -7, true), sprint(store, "Sprint 2", -7, 7, false),
                       sprint(store, "Sprint 3", 7, 21, false)}),
          1);
    // A single default sprint from 60 days back to 305 days ahead, current at index 0.
    Json ongoing = sprint(store, "Ongoing", -60, 305, false);
    ongoing["isDefault"] = true;
    board("Ops Kanban", store.projects[1], Json::array({std::move(ongoing)}), 0);
}

struct Seeded {
    const char* project;
    const char* summary;
    const char* state;
    const char* type;
    const char* priority;
    const char* assignee;  // a login, or empty
    int estimation;        // minutes, or 0
    std::optional<int> start_day;  // days from the demo's day
    std::optional<int> due_day;
    const char* sprint;  // "Board {..} {..}" command, or empty
    const char* description;
};

void add_issues(Store& store) {
    const Seeded seeded[] = {
        {"DEMO", "Set up the build", "Done", "Task", "Major", "sam", 480, -20, -16, "Board {Demo Board} {Sprint 1}",
         "CMake and Ninja, one script for everything."},
        {"DEMO", "Write the first command", "In Progress", "Feature", "Critical", "demo", 960, -5, {},
         "Board {Demo Board} {Sprint 2}", "Start with `list`: it shows whether the client and the tracker agree."},
        {"DEMO", "Page through long issue lists", "Open", "Feature", "Normal", "demo", 480, 1, 4,
         "Board {Demo Board} {Sprint 2}", "Read whole collections, a hundred at a time."},
        {"DEMO", "Colour the table borders", "Open", "Feature", "Minor", "", 0, {}, {}, "Board {Demo Board} {Sprint 3}",
         ""},
        {"DEMO", "Crash when the token file is empty", "In Progress", "Bug", "Critical", "demo", 120, -1, 0,
         "Board {Demo Board} {Sprint 2}", "An empty file should be refused with a message, not a crash."},
        {"DEMO", "Document the configuration keys", "Open", "Task", "Normal", "sam", 240, {}, {},
         "Board {Demo Board} {Sprint 2}", ""},
        {"DEMO", "Release notes for the first version", "Open", "Task", "Normal", "demo", 0, 8, 12,
         "Board {Demo Board} {Sprint 3}", ""},
        {"DEMO", "Collect the merged changes", "Open", "Task", "Normal", "demo", 240, 8, {},
         "Board {Demo Board} {Sprint 3}", ""},
        {"OPS", "Rotate the certificates", "Open", "Task", "Major", "", 0, {}, 10, "Board {Ops Kanban} {Ongoing}", ""},
        {"OPS", "Move the backups to the new disk", "Done", "Task", "Normal", "sam", 0, {}, {},
         "Board {Ops Kanban} {Ongoing}", ""},
        {"OPS", "Alert when the disk is nearly full", "In Progress", "Feature", "Normal", "demo", 180, -3, 2,
         "Board {Ops Kanban} {Ongoing}", ""},
        {"OPS", "Nightly restore drill", "Open", "Task", "Minor", "sam", 0, {}, {}, "", ""},
    };
    int hour = 0;
    for (const auto& s : seeded) {
        // The issues are created 30 days before the demo day, one hour apart: the third (hour 2)
        // at day minus 30 days plus 2 hours.
        store.seeding_time = store.day - 30 * day_ms + (hour++) * 3'600'000;
        Json fields = Json::array({{{"name", "Type"}, {"value", {{"name", s.type}}}},
                                   {{"name", "Priority"}, {"value", {{"name", s.priority}}}}});
        // An empty assignee, a zero estimation or an unset day adds no field.
        if (*s.assignee) fields.push_back({{"name", "Assignee"}, {"value", {{"login", s.assignee}}}});
        if (s.estimation) fields.push_back({{"name", "Estimation"}, {"value", {{"minutes", s.estimation}}}});
        if (s.start_day) fields.push_back({{"name", "Start date"}, {"value", store.day + *s.start_day * day_ms}});
        if (s.due_day) fields.push_back({{"name", "Due date"}, {"value", store.day + *s.due_day * day_ms}});
        Json& issue = store.create_issue({{"project", {{"shortName", s.project}}},
                                          {"summary", s.summary},
                                          {"description", s.description},
                                          {"customFields", std::move(fields)}});
        // The store gives the readable id, and the following commands address the issue by it.
        const std::string id = issue["idReadable"];
        if (*s.sprint) store.apply_command(s.sprint, {id});
        // Issues are taken to start Open. Any other state is applied a day after creation, so the
        // state change is timed after the issue was made.
        if (std::string_view(s.state) != "Open") {
            store.seeding_time = *store.seeding_time + day_ms;
            store.apply_command(std::string("state ") + s.state, {id});
        }
    }
}

void add_history(Store& store) {
    // Each event gets its own time, so the calls need not run in chronological order; for example,
    // at(-18, 16) comes after at(-5, 11).
    const auto at = [&](int from_day, int hour) { store.seeding_time = store.day + from_day * day_ms + hour * 3'600'000; };
    const Json sam = store.users[1];
    at(-6, 10);
    // The link commands use the phrases of the link types above: "depends on" is Depend, "parent
    // for" is Subtask, and "relates to" is Relates.
    store.apply_command("depends on DEMO-2", {"DEMO-3"});
    store.apply_command("parent for DEMO-8", {"DEMO-7"});
    store.apply_command("relates to OPS-3", {"DEMO-5"});
    store.apply_command("tag demo", {"DEMO-2"});
    at(-5, 9);
    store.add_comment("DEMO-2", "Which command comes first? I would start with `list`.", sam);
    at(-5, 11);
    store.add_comment("DEMO-2", "Agreed: `list` first, then `issue inspect`.", store.me());
    at(-18, 16);
    store.add_work_item("DEMO-1", {{"duration", {{"minutes", 360}}}, {"text", "Build scripts"}}, sam);
    at(-1, 17);
    store.add_work_item("DEMO-2", {{"duration", {{"minutes", 120}}}, {"text", "First draft of the parser"}},
                        store.me());
    at(-2, 15);
    store.add_work_item("DEMO-5", {{"duration", {{"minutes", 45}}}, {"text", "Reproduced the crash"}}, store.me());
    at(-4, 12);
    store.add_attachment("DEMO-2", "command-sketch.txt",
                         "qlt list            issues assigned to me\nqlt issue inspect   one issue on one screen\n",
                         "text/plain");
    at(-10, 9);
    store.create_article({{"project", {{"shortName", "DEMO"}}},
                          {"summary", "Getting started"},
                          {"content", "# Getting started\n\nInstall the dependencies, build, and run `qlt list`.\n"}});
    at(-9, 14);
    // parentArticle takes the id of articles[0], the article created just before, so this one is
    // nested under it.
    store.create_article({{"project", {{"shortName", "DEMO"}}},
                          {"summary", "Release checklist"},
                          {"content", "# Release checklist\n\n- tests green\n- notes written\n- tag pushed\n"},
                          {"parentArticle", {{"id", store.articles[0]["id"]}}}});
}

}  // namespace

void seed(Store& store) {
    add_users_and_projects(store);
    add_boards(store);
    add_issues(store);
    add_history(store);
    // Clearing seeding_time ends the fixed times used during seeding.
    store.seeding_time.reset();
}

}  // namespace qlt::testing::demo

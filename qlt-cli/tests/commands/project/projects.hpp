#pragma once

#include "commands/fixture.hpp"

// Projects and processors as the tracker sends them, shared by the project command tests.
namespace qlt::testing {

class ProjectTest : public CommandTest {
protected:
    static constexpr const char* projects =
        R"([{"id":"0-1","shortName":"PRJ","name":"Main","description":"two\nlines","archived":false,)"
        R"("leader":{"login":"alee","fullName":"Ann Lee"}},)"
        R"({"id":"0 2","shortName":"OLD","name":"Old","description":null,"archived":true}])";

    // PRJ has one enabled Gitea processor and one disabled one without a kind or server.
    static constexpr const char* processors = R"({"plugins":{"vcsIntegrationSettings":{"processors":[
        {"id":"81-1","$type":"GiteaChangesProcessor","enabled":true,"path":"o/r","branchSpecification":"+:*",
         "committers":"all","server":{"id":"s1","url":"https://git.example"}},
        {"id":"a/b c","enabled":false,"path":"x/y"}]}}})";

    // The disabled processor's path, as the fake tracker matches it (its id needs escaping).
    static constexpr const char* escaped_processor =
        "/api/admin/projects/0-1/plugins/vcsIntegrationSettings/processors/a/b c";

    ProjectTest() {
        tracker.answer("GET", "/api/admin/projects", Reply::json(projects));
        tracker.answer("GET", "/api/admin/projects/0-1", Reply::json(processors));
    }
};

}  // namespace qlt::testing

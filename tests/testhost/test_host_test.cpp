// Black-box stories of tolvane-test-host: the built program in a temporary
// folder, reached only through its ready line, its HTTP port and signals.

#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <thread>
#include <vector>

#include "database/schema.h"
#include "testhost/running_host.h"

namespace tolvane::testing {
namespace {

// The client sends paths without encoding them again, so "health%5Fcheck" reaches the host as
// written, and only decoding %5F to an underscore there can find the command. An unknown name is
// still answered with status 200; the failure is in the body.
TEST(TestHost, AnswersCommandsByTheirPercentDecodedName) {
  RunningHost host;
  struct Case {
    const char* path;  // after /__ipc/
    Json answer;
  };
  const Case cases[] = {
      {"health_check", {{"ok", true}, {"value", "Tolvane is ready"}}},
      {"health%5Fcheck", {{"ok", true}, {"value", "Tolvane is ready"}}},
      {"nope", {{"ok", false}, {"error", "Command nope not found"}}},
  };
  // A browser accepts compressed answers; on loopback they are sent as they are.
  httplib::Headers headers = host.token_header();
  headers.emplace("Accept-Encoding", "gzip, deflate, br");
  for (const auto& c : cases) {
    const auto response = host.client->Post(std::string("/__ipc/") + c.path, headers, "{}", "application/json");
    ASSERT_TRUE(response) << c.path;
    EXPECT_EQ(response->status, 200) << c.path;
    EXPECT_EQ(response->get_header_value("Content-Type"), "application/json; charset=utf-8") << c.path;
    EXPECT_FALSE(response->has_header("Content-Encoding")) << c.path;
    EXPECT_EQ(Json::parse(response->body), c.answer) << c.path;
  }
}

TEST(TestHost, ConcurrentSyncAndAsyncCallsAreEachAnswered) {
  RunningHost host;
  // health_check runs on the event loop; tolvane_repository answers from the
  // worker pool.
  const Json sync_args = Json::object();
  const Json async_args = {{"operation", "listAuditLog"}, {"args", Json::array()}};
  constexpr int kCallers = 24;
  // The vector gets its full size before any thread starts, and thread i writes only element i, so
  // the threads need no lock and no element moves under them.
  std::vector<Json> answers(kCallers);
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&, i] {
      // Odd callers take the worker pool and even ones the event loop, so 12 of each compete with
      // one another.
      const bool async = i % 2 == 1;
      // Each caller makes its own client, because calls through one shared client would wait for
      // each other instead of arriving together.
      const auto response =
          host.make_client()->Post(async ? "/__ipc/tolvane_repository" : "/__ipc/health_check", host.token_header(),
                                   (async ? async_args : sync_args).dump(), "application/json");
      // Transport errors and other statuses are stored as JSON without an "ok" key, so the check
      // after the joins fails and prints what happened to that caller.
      if (!response)
        answers[i] = {{"transport", httplib::to_string(response.error())}};
      else
        answers[i] = response->status == 200 ? Json::parse(response->body) : Json{{"status", response->status}};
    });
  }
  for (auto& caller : callers) caller.join();
  for (int i = 0; i < kCallers; ++i) {
    ASSERT_EQ(answers[i]["ok"], true) << i << ": " << answers[i].dump();
    if (i % 2 == 1)
      EXPECT_EQ(answers[i]["value"]["total"], 0) << answers[i].dump();
    else
      EXPECT_EQ(answers[i]["value"], "Tolvane is ready");
  }
}

// The folders reported over HTTP are compared with the ones given on the command line, and the
// files are then looked for on disk, so a host that only echoed its arguments would not pass.
TEST(TestHost, RuntimeInformationNamesTheFoldersOfThisRun) {
  RunningHost host;
  const Json answer = host.invoke("runtime_information");
  ASSERT_EQ(answer["ok"], true) << answer.dump();
  const Json& info = answer["value"];
  EXPECT_EQ(info["dataDirectory"], host.data_directory.string());
  EXPECT_EQ(info["databasePath"], (host.data_directory / "tolvane.sqlite3").string());
  EXPECT_EQ(info["logsDirectory"], host.logs_directory.string());
  EXPECT_EQ(info["schemaVersion"], database::kNewestSchemaVersion);
  EXPECT_TRUE(std::filesystem::is_regular_file(host.data_directory / "tolvane.sqlite3"));
  EXPECT_TRUE(std::filesystem::is_regular_file(host.logs_directory / "Tolvane.log"));
}

// With the data in `root/data` and no --log-dir, the log belongs in `root/data-logs`: next to the
// data folder, not inside it.
TEST(TestHost, WithoutALogDirectoryLogsBesideTheDataDirectory) {
  RunningHost host(/*with_log_dir=*/false);
  const Json answer = host.invoke("runtime_information");
  EXPECT_EQ(answer["value"]["logsDirectory"], (host.root / "data-logs").string());
  EXPECT_TRUE(std::filesystem::is_regular_file(host.root / "data-logs/Tolvane.log"));
}

TEST(TestHost, RefusedRequestsReachNoCommand) {
  RunningHost host;
  const std::string port = std::to_string(host.port);
  // The wrong token keeps the right length and differs only in its last digit: a final "0" becomes
  // "1" and any other digit becomes "0". A comparison that stopped early would let it through.
  const std::string wrong_token = std::string(host.token.substr(0, 63)) + (host.token.back() == '0' ? "1" : "0");
  struct Case {
    const char* name;
    httplib::Headers headers;
  };
  const Case cases[] = {
      {"no token", {}},
      {"a wrong token", {{"X-Tolvane-Token", wrong_token}}},
      {"a token prefix", {{"X-Tolvane-Token", host.token.substr(0, 32)}}},
      {"a foreign Host", {{"X-Tolvane-Token", host.token}, {"Host", "localhost:" + port}}},
      {"another port in Host", {{"X-Tolvane-Token", host.token}, {"Host", "127.0.0.1:1"}}},
      {"a foreign Origin", {{"X-Tolvane-Token", host.token}, {"Origin", "http://tolvane.example"}}},
      {"an opaque Origin", {{"X-Tolvane-Token", host.token}, {"Origin", "null"}}},
  };
  // A queued answer shows whether a refused dialog request got through: it
  // would have been taken.
  host.queue_dialog_answers(Json::array({"/kept.csv"}));
  // Each set of headers is tried on three routes: one that would take a queued answer, one that
  // would add an answer, and one that only reads.
  for (const auto& c : cases) {
    const auto command = host.client->Post("/__ipc/plugin%3Adialog%7Copen", c.headers, "{}", "application/json");
    ASSERT_TRUE(command) << c.name;
    EXPECT_EQ(command->status, 403) << c.name;
    const auto queued =
        host.client->Post("/__test/dialogs", c.headers, R"({"answers":["/intruder.csv"]})", "application/json");
    ASSERT_TRUE(queued) << c.name;
    EXPECT_EQ(queued->status, 403) << c.name;
    const auto listed = host.client->Get("/__test/opened-paths", c.headers);
    ASSERT_TRUE(listed) << c.name;
    EXPECT_EQ(listed->status, 403) << c.name;
  }
  // The first answer proves that no refused call took "/kept.csv", and the null after it proves
  // that no "/intruder.csv" was queued. The order matters, since each invoke takes one answer
  // itself.
  EXPECT_EQ(host.invoke("plugin:dialog|open")["value"], "/kept.csv");
  EXPECT_EQ(host.invoke("plugin:dialog|open")["value"], nullptr);

  // The page needs no token, so here the Host header alone causes the refusal.
  const auto page = host.client->Get("/", {{"Host", "tolvane.example:" + port}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 403) << "the page itself is refused to a foreign Host";
  const auto own_origin = host.client->Post("/__ipc/health_check",
                                            {{"X-Tolvane-Token", host.token}, {"Origin", "http://127.0.0.1:" + port}},
                                            "{}", "application/json");
  ASSERT_TRUE(own_origin);
  EXPECT_EQ(own_origin->status, 200) << "the page's own origin is welcome";
}

TEST(TestHost, ABodyThatIsNotAJsonObjectIsABadRequest) {
  RunningHost host;
  // The last two bodies are valid JSON but not objects, so parsing without an error is not enough.
  // Both the command route and the test route must refuse all four.
  for (const char* body : {"", "not json", "[1,2]", "\"text\""}) {
    const auto command = host.client->Post("/__ipc/health_check", host.token_header(), body, "application/json");
    ASSERT_TRUE(command) << body;
    EXPECT_EQ(command->status, 400) << body;
    const auto queued = host.client->Post("/__test/dialogs", host.token_header(), body, "application/json");
    ASSERT_TRUE(queued) << body;
    EXPECT_EQ(queued->status, 400) << body;
  }
}

TEST(TestHost, RequestsNestedPastSixtyFourLevelsAreRefusedAndTheHostGoesOn) {
  RunningHost host;
  // listAuditLog's page request ignores a key it does not know, whatever it
  // holds: here arrays inside one another around a secret, so that the whole
  // body nests `levels` deep (body, argument list, page request, arrays).
  const auto body = [](std::size_t levels) {
    // The request object, the argument list and the page request make three levels, so `levels -
    // 3` arrays are added: body(64) holds 61 of them. `levels` is unsigned and must be at least 3,
    // or the subtraction wraps round.
    return R"({"operation":"listAuditLog","args":[{"page":1,"note":)" + std::string(levels - 3, '[') + R"("pin-4821")" +
           std::string(levels - 3, ']') + "}]}";
  };
  const auto post = [&](const std::string& text) {
    const auto response = host.client->Post("/__ipc/tolvane_repository", host.token_header(), text, "application/json");
    if (!response) return Json{{"transport", httplib::to_string(response.error())}};
    return response->status == 200 ? Json::parse(response->body) : Json{{"status", response->status}};
  };
  const Json refused = {{"ok", false}, {"error", "Tolvane could not understand that request. Please try again."}};

  // Exactly 64 levels must still be read and answered like a plain listAuditLog call. Together
  // with 65 below, this fixes the limit from both sides.
  const Json deepest_read = post(body(64));
  EXPECT_EQ(deepest_read["ok"], true) << deepest_read.dump();
  EXPECT_EQ(deepest_read["value"]["total"], 0) << deepest_read.dump();
  // 65 is the first depth refused, and 100,000 is deep enough to trouble a parser that recurses
  // once per level. The health_check after each shows that the process survived.
  for (std::size_t levels : {65, 100'000}) {
    EXPECT_EQ(post(body(levels)), refused) << levels;
    EXPECT_EQ(host.invoke("health_check")["value"], "Tolvane is ready") << "alive after " << levels << " levels";
  }
  // Ten thousand arrays straight in the argument list, as first reported.
  EXPECT_EQ(post(R"({"operation":"listAuditLog","args":)" + std::string(10'000, '[') + std::string(10'000, ']') + "}"),
            refused);
  EXPECT_EQ(host.invoke("health_check")["value"], "Tolvane is ready");

  // The host is still running when its log is read, so the refusals must already have reached the
  // file by the time the requests are answered.
  std::ifstream log_file(host.logs_directory / "Tolvane.log");
  const std::string log((std::istreambuf_iterator<char>(log_file)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("refused /__ipc/tolvane_repository: request text nests 65 levels deep; at most 64 are read"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("request text nests 100000 levels deep"), std::string::npos) << log;
  // The refused bodies carried "pin-4821"; the log may give the depth and the route but must not
  // repeat what the request held.
  EXPECT_EQ(log.find("4821"), std::string::npos) << log;
}

TEST(TestHost, ServesThePageWithItsBridgeAndPolicy) {
  RunningHost host;
  std::string module_script;
  // All three addresses must give the same page, without a token header and whatever the query
  // says.
  for (const char* path : {"/", "/index.html", "/?token=ignored"}) {
    const auto page = host.client->Get(path);
    ASSERT_TRUE(page) << path;
    EXPECT_EQ(page->status, 200) << path;
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html") << path;
    const std::string policy = page->get_header_value("Content-Security-Policy");
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
    // `[^;]*` keeps the match inside the connect-src directive, so a 'self' that belongs to a
    // later directive does not count.
    EXPECT_TRUE(std::regex_search(policy, std::regex("connect-src [^;]*'self'"))) << policy;
    EXPECT_NE(page->body.find("<head><script src=\"/__tolvane/bridge.js\"></script>"), std::string::npos) << page->body;
    // Every script is external: the policy forbids inline ones.
    EXPECT_FALSE(std::regex_search(page->body, std::regex("<script(?![^>]*\\ssrc=)"))) << page->body;
    std::smatch found;
    // The backslash before the last quote is there for C++: without it, the group's closing
    // parenthesis and the quote would end the raw string early. To the regex, `\"` is just a
    // quote.
    ASSERT_TRUE(std::regex_search(page->body, found, std::regex(R"(<script type="module"[^>]* src="([^"]+)\")")));
    // The match refers to text inside `page`, which goes at the end of this round, so the path is
    // copied out for the request after the loop.
    module_script = found[1];
  }

  const auto bridge = host.client->Get("/__tolvane/bridge.js");
  ASSERT_TRUE(bridge);
  EXPECT_EQ(bridge->status, 200);
  EXPECT_EQ(bridge->get_header_value("Content-Type"), "text/javascript");
  EXPECT_NE(bridge->body.find("window.__TOLVANE_BRIDGE__ = Object.freeze("), std::string::npos);

  const auto script = host.client->Get(module_script);
  ASSERT_TRUE(script) << module_script;
  EXPECT_EQ(script->status, 200) << module_script;
  EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript");
  EXPECT_FALSE(script->has_header("Content-Security-Policy")) << "the policy travels with HTML only";

  // These are near misses of real addresses: a shortened name, a bare folder, and a neighbour of
  // the bridge script. Each must be a 404 and not fall back to the page.
  for (const char* absent : {"/assets/absent.js", "/index.htm", "/assets/", "/__tolvane/other.js"}) {
    const auto missing = host.client->Get(absent);
    ASSERT_TRUE(missing) << absent;
    EXPECT_EQ(missing->status, 404) << absent;
  }
}

// Brotli-decoded `bytes`, or nothing when they are not one whole brotli stream.
std::optional<std::string> brotli_decoded(const std::string& bytes) {
  // The output buffer is a guess at the decoded size: 1,000 bytes in give room for 9,024 out.
  // `size` goes in as that room and comes back as the decoded length; a stream that needs more
  // room also yields nothing.
  std::string decoded(8 * bytes.size() + 1024, '\0');
  std::size_t size = decoded.size();
  if (BrotliDecoderDecompress(bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                              reinterpret_cast<std::uint8_t*>(decoded.data())) != BROTLI_DECODER_RESULT_SUCCESS)
    return std::nullopt;
  decoded.resize(size);
  return decoded;
}

TEST(TestHost, ServesAssetsAsStoredToABrowserThatReadsBrotli) {
  RunningHost host;
  // The client would otherwise unpack the body itself, and the test could not compare the bytes
  // that were really sent.
  host.client->set_decompress(false);
  const auto page = host.client->Get("/");
  ASSERT_TRUE(page);
  std::smatch found;
  ASSERT_TRUE(std::regex_search(page->body, found, std::regex(R"(<script type="module"[^>]* src="([^"]+)\")")));
  const std::string module_script = found[1];
  const auto get = [&](const char* accept_encoding) -> std::optional<httplib::Response> {
    const auto answer = host.client->Get(module_script, {{"Accept-Encoding", accept_encoding}});
    if (!answer || answer->status != 200) return std::nullopt;
    return *answer;
  };
  // The unencoded script is the yardstick: compressed answers must be smaller and decode to
  // exactly this text, and the others must equal it.
  const auto plain = get("identity");
  ASSERT_TRUE(plain);
  EXPECT_NE(plain->body.find("import"), std::string::npos) << "the script as the page reads it";

  struct Case {
    const char* accept_encoding;
    bool brotli;
  };
  // Brotli is used when "br" is listed in any letter case with a weight above zero, even when gzip
  // is weighted higher. A weight of 0, a weight that is not a number, and a bare "*" all get the
  // plain script.
  const Case cases[] = {
      {"gzip, deflate, br, zstd", true},
      {"BR", true},
      {"gzip;q=1, br;q=0.5", true},
      {"br;q=0", false},
      {"gzip", false},
      {"*", false},
      {"", false},
      {"br;q=nope", false},
  };
  for (const auto& c : cases) {
    const auto answer = get(c.accept_encoding);
    ASSERT_TRUE(answer) << c.accept_encoding;
    // Vary is expected on plain answers too, because a cache must keep the two forms apart
    // whichever one it stored first.
    EXPECT_EQ(answer->get_header_value("Vary"), "Accept-Encoding") << c.accept_encoding;
    EXPECT_EQ(answer->get_header_value("Content-Type"), "text/javascript") << c.accept_encoding;
    if (c.brotli) {
      EXPECT_EQ(answer->get_header_value("Content-Encoding"), "br") << c.accept_encoding;
      EXPECT_LT(answer->body.size(), plain->body.size()) << c.accept_encoding;
      EXPECT_EQ(brotli_decoded(answer->body), plain->body) << c.accept_encoding;
    } else {
      EXPECT_FALSE(answer->has_header("Content-Encoding")) << c.accept_encoding;
      EXPECT_EQ(answer->body, plain->body) << c.accept_encoding;
    }
  }
}

TEST(TestHost, DialogsTakeQueuedAnswersThenCancel) {
  RunningHost host;
  // The two calls add to one queue of five answers, taken in order by the first five cases. The
  // null is itself an answer, a cancelled dialog, and is not the end of the queue.
  host.queue_dialog_answers({"/tmp/clients.csv", {"/a.jpg", "/b.jpg"}, nullptr});
  host.queue_dialog_answers({"No", "/tmp/export.csv"});
  const Json yes_no = {{"message", "Delete?"}, {"buttons", "YesNo"}};
  const Json ok_cancel = {{"message", "Continue?"}, {"buttons", "OkCancel"}};
  struct Case {
    const char* command;
    Json args;
    Json value;
  };
  const Case cases[] = {
      {"plugin:dialog|open", Json::object(), "/tmp/clients.csv"},
      {"plugin:dialog|open", {{"options", {{"multiple", true}}}}, {"/a.jpg", "/b.jpg"}},
      {"plugin:dialog|open", Json::object(), nullptr},
      {"plugin:dialog|message", yes_no, "No"},
      {"plugin:dialog|save", Json::object(), "/tmp/export.csv"},
      // The queue is empty from here: every dialog is cancelled.
      {"plugin:dialog|open", Json::object(), nullptr},
      {"plugin:dialog|save", Json::object(), nullptr},
      {"plugin:dialog|message", ok_cancel, "Cancel"},
      {"plugin:dialog|message", yes_no, "No"},
  };
  for (const auto& c : cases) {
    const Json answer = host.invoke(c.command, c.args);
    EXPECT_EQ(answer, (Json{{"ok", true}, {"value", c.value}})) << c.command << " " << c.args.dump();
  }
}

TEST(TestHost, RecordsTheFoldersThePageOpens) {
  RunningHost host;
  EXPECT_EQ(host.invoke("plugin:opener|open_path", {{"path", host.data_directory.string()}}),
            (Json{{"ok", true}, {"value", nullptr}}));
  // Only the status field is checked here; the list read afterwards shows that the refused "/etc"
  // was not recorded either.
  EXPECT_EQ(host.invoke("plugin:opener|open_path", {{"path", "/etc"}})["ok"], false);

  const auto opened = host.client->Get("/__test/opened-paths", host.token_header());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->status, 200);
  EXPECT_EQ(Json::parse(opened->body), Json::array({host.data_directory.string()}));
}

TEST(TestHost, AStopSignalEndsItWithStatusZeroAndNothingMoreOnStandardOutput) {
  struct Case {
    int signal;
    bool served_first;  // false: the signal comes right after the ready line
  };
  // The last case signals the host as soon as its ready line is read, so the handler must be in
  // place before that line is printed; otherwise the signal would end the process and the status
  // would be {-1, SIGTERM}.
  for (const auto& c : {Case{SIGTERM, true}, Case{SIGINT, true}, Case{SIGTERM, false}}) {
    RunningHost host;
    if (c.served_first) {
      ASSERT_EQ(host.invoke("health_check")["ok"], true);
    }
    EXPECT_EQ(host.process->stop(c.signal), (ExitStatus{0, 0})) << strsignal(c.signal) << " " << c.served_first;
    // The ready line was already taken by the constructor, so anything found here is extra output.
    EXPECT_EQ(host.process->remaining_output(), "") << "the log must stay out of the protocol line";
  }
}

TEST(TestHost, AFixedPortIsUsedAndNeverShared) {
  std::uint16_t port = 0;
  {
    RunningHost first;
    port = first.port;
    TempDir other;
    // The second host gets a data folder of its own, so the taken port is the only thing it can
    // fail on; sharing the first one's folder would stop it for a different reason.
    HostProcess second(test_host_program(), {"--data-dir", (other / "data").string(), "--port", std::to_string(port)});
    EXPECT_EQ(second.wait(), (ExitStatus{1, 0}));
    // The text is kept in a variable because reading it empties the pipe; a second call for the
    // failure message would return nothing.
    const std::string errors = second.error_output();
    EXPECT_NE(errors.find("could not listen on 127.0.0.1:" + std::to_string(port)), std::string::npos) << errors;
    EXPECT_EQ(first.process->stop(SIGTERM), (ExitStatus{0, 0}));
  }
  // The first host has ended by now, so the same port must be free again at once.
  RunningHost again(/*with_log_dir=*/true, {"--port", std::to_string(port)});
  EXPECT_EQ(again.port, port);
  EXPECT_EQ(again.invoke("health_check")["value"], "Tolvane is ready");
}

TEST(TestHost, AFailedSetupIsReportedAndEndsWithStatusOne) {
  TempDir root;
  // The temporary stream closes at the end of this statement, so the file is in place before the
  // host starts and tries to make a directory of that name.
  std::ofstream(root / "data") << "a file where the data directory belongs";
  HostProcess process(test_host_program(),
                      {"--data-dir", (root / "data").string(), "--log-dir", (root / "logs").string()});
  EXPECT_EQ(process.wait(), (ExitStatus{1, 0}));
  EXPECT_EQ(process.remaining_output(), "");
  // Only the start is compared, because the message goes on with a reason after the last colon. If
  // the output is shorter, substr returns what there is and the check fails with the text shown.
  const std::string expected_start =
      "Failed to setup app: error encountered during setup hook: Tolvane could not create its business data "
      "directory at " +
      (root / "data").string() + ": ";
  const std::string errors = process.error_output();
  EXPECT_EQ(errors.substr(0, expected_start.size()), expected_start) << errors;
}

// Every file below `folder` with its bytes, by path.
std::map<std::string, std::string> files_and_bytes(const std::filesystem::path& folder) {
  // Comparing two of these maps finds added, removed and changed files at once. Directories are
  // skipped, so a new empty folder would go unnoticed.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return files;
}

TEST(TestHost, ASecondHostOnTheSameDataFolderTouchesNothingAndAKilledOneBlocksNoOne) {
  RunningHost first;
  ASSERT_EQ(first.invoke("health_check")["ok"], true);
  // The snapshot is taken once the first host has answered, so its own start-up writes are not
  // blamed on the second. The check below makes sure the comparison is not between two empty maps.
  const auto before = files_and_bytes(first.data_directory);
  ASSERT_TRUE(before.contains((first.data_directory / "tolvane.sqlite3").string()));
  const std::vector<std::string> same_folder{"--data-dir", first.data_directory.string(), "--log-dir",
                                             (first.root / "other-logs").string()};

  HostProcess second(test_host_program(), same_folder);
  EXPECT_EQ(second.wait(), (ExitStatus{1, 0}));
  EXPECT_EQ(second.remaining_output(), "");
  EXPECT_EQ(second.error_output(),
            "Failed to setup app: error encountered during setup hook: Tolvane is already open on this computer.\n");
  EXPECT_EQ(files_and_bytes(first.data_directory), before);
  EXPECT_EQ(first.invoke("health_check")["value"], "Tolvane is ready");

  // SIGKILL gives the first host no chance to clean up, so whatever marks the folder as in use
  // must lose its hold when the process dies. stop also reaps it before the third host starts.
  EXPECT_EQ(first.process->stop(SIGKILL), (ExitStatus{-1, SIGKILL}));
  HostProcess third(test_host_program(), same_folder);
  // rfind with position 0 can match only at the start, so this asks whether the line begins with
  // that text; the port and token after it differ from run to run.
  EXPECT_EQ(third.read_line().rfind("listening http://127.0.0.1:", 0), 0u);
  EXPECT_EQ(third.stop(SIGTERM), (ExitStatus{0, 0}));
}

TEST(TestHost, RefusesAnUnusableCommandLine) {
  TempDir root;
  const std::string data = (root / "data").string();
  // In order: nothing at all, an option without its value, a port one past the 16-bit limit of
  // 65535, a port that is not a number, a repeated option and an unknown one.
  const std::vector<std::string> command_lines[] = {
      {},
      {"--data-dir"},
      {"--data-dir", data, "--port", "65536"},
      {"--data-dir", data, "--port", "http"},
      {"--data-dir", data, "--data-dir", data},
      {"--data-dir", data, "--verbose"},
  };
  for (const auto& arguments : command_lines) {
    HostProcess process(test_host_program(), arguments);
    // Status 2 sets a bad command line apart from a failed start, which ends with 1.
    EXPECT_EQ(process.wait(), (ExitStatus{2, 0})) << ::testing::PrintToString(arguments);
    EXPECT_NE(process.error_output().find("Usage: tolvane-test-host"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(root / "data")) << "nothing is created before the command line is read";
  }
}

}  // namespace
}  // namespace tolvane::testing

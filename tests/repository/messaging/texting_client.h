#pragma once
// A shop database with one client, Ada, whose phone list holds "Mobile"
// (555) 010-0123, and sendSms requests to her. A request names that entry,
// the type ready_for_pickup and a short body unless the test changes them; a
// change to null leaves the key out.

#include <gtest/gtest.h>

#include <string>

#include "repository/fixtures/client_database.h"

namespace tolvane::repository::testing {

class TextingClient {
 public:
  TextingClient()
      : client_(db_.create_client()["id"]), mobile_(db_.ok("listClientPhones", Json::array({client_}))[0]["id"]) {}

  Json text(const Json& changes = Json::object()) const {
    Json input = {{"clientId", client_},
                  {"clientPhoneId", mobile_},
                  {"messageType", "ready_for_pickup"},
                  {"body", "Rex is ready for pickup."}};
    input.update(changes);
    return input;
  }
  // The answer of a send expected to succeed (delivered or not).
  Json send(const Json& changes = Json::object()) const { return db_.ok("sendSms", Json::array({text(changes)})); }
  // The sentence of a send that must be refused before anything is sent.
  std::string refusal(const Json& changes) const { return db_.sentence("sendSms", Json::array({text(changes)})); }

  // A new entry on Ada's list, made by the phone-list operation.
  std::string add_phone(const Json& entry) const {
    Json input = entry;
    input["clientId"] = client_;
    return db_.ok("saveClientPhone", Json::array({input}))["id"];
  }

  std::int64_t messages(std::string_view where = "1") const {
    return db_.count("SELECT count(*) FROM messages WHERE " + std::string(where));
  }

  ClientDatabase db_;
  std::string client_;
  std::string mobile_;
};

}  // namespace tolvane::repository::testing

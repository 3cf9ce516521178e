/*
 * Tests how the key of a record's field settles the rules for its text. The key gives the label
 * that opens a refusal, and it also decides whether line breaks are allowed. Both meet in
 * check_record_text, whose error is compared here as the sentence a user would read.
 */
#include "repository/core/record_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tolvane::repository {
namespace {

TEST(RecordTextTest, TheKeyOfAFieldGivesItsLabelAndItsKind) {
  // A capital letter or the start of a number begins a new word, and only the first word keeps a
  // capital: e164 splits into E 164.
  const std::pair<const char*, const char*> labels[] = {
      {"firstName", "First name"},
      {"shopName", "Shop name"},
      {"name", "Name"},
      {"addressLine2", "Address line 2"},
      {"e164", "E 164"},
      {"checkInSkinObservations", "Check in skin observations"},
  };
  for (const auto& [key, label] : labels) EXPECT_EQ(field_label(key), label);

  // Accepted text yields an empty string, so an expected "" below means there was no refusal.
  const auto sentence = [](std::string_view key, std::string_view text) {
    auto checked = check_record_text(key, text);
    return checked ? std::string() : repository_error_user_message(checked.error());
  };
  EXPECT_EQ(sentence("lastName", "Two\nlines"),
            "Last name cannot contain control characters or text-direction marks. The first is right after "
            "\u201cTwo\u201d.");
  // Every box of several lines on the page keeps its line breaks.
  for (const char* key :
       {"internalNotes", "medications", "medicalNotes", "behavioralNotes", "handlingInstructions",
        "groomingPreferences", "specialInstructions", "requestedChanges", "instructions", "ownerRequest", "behavior",
        "groomingNotes", "details", "notes", "reason", "description", "body", "bodyTemplate"})
    EXPECT_EQ(sentence(key, "Two\nlines\tand a tab"), "") << key;
  // A field of several lines still refuses other control characters, here the bell.
  EXPECT_EQ(sentence("internalNotes", "Bell\x07"),
            "Internal notes cannot contain control characters or text-direction marks. The first is right after "
            "\u201cBell\u201d.");
  // One character past the limit of a one-line field.
  EXPECT_EQ(sentence("title", std::string(201, 'x')), "Title must be 200 characters or fewer.");
  // This text has 316 characters and a line break, so either one-line rule would refuse it.
  EXPECT_EQ(sentence("sourcePath", "/home/shop/" + std::string(300, 'x') + "\n.jpg"),
            "");  // a path, checked where it is used
}

}  // namespace
}  // namespace tolvane::repository

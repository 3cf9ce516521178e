#include "repository/core/unique_refusals.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "repository/core/repository_error.h"
#include "repository/fixtures/migrated_database.h"

namespace tolvane::repository {
namespace {

constexpr const char* kCouldNotSave = "Tolvane could not save that change. No partial change was kept. Please try again.";

// Indexes no request can meet, so a refusal by one of them is Tolvane's own
// fault and keeps the save-failure sentence. A new UNIQUE index goes either
// here or, with its sentence, into unique_refusals.cpp.
const std::set<std::string> kNotMetByRequests = {
    // Written by the migrations only, or by no operation at all.
    "schema_migrations.name",
    "roles.code",
    "roles.display_name",
    "permissions.code",
    "role_permissions.role_id, role_permissions.permission_id",
    "staff.employee_code",
    "coupons.code",
    "products.name",
    "appointments.confirmation_code",
    "grooming_record_products.grooming_record_id, grooming_record_products.product_id",
    "payment_tip_allocations.payment_id, payment_tip_allocations.staff_id",
    // Upserted, replaced whole, deduplicated or found before they are created.
    "settings.key",
    "staff_roles.staff_id, staff_roles.role_id",
    "service_categories.name",
    "tax_rates.name",
    "tax_rates.is_default",
    "appointment_check_ins.appointment_id",
    "grooming_records.appointment_id",
    "recurring_appointment_services.recurring_appointment_id, recurring_appointment_services.service_id",
    "waitlist_services.waitlist_entry_id, waitlist_services.service_id",
    "waitlist_preferred_weekdays.waitlist_entry_id, waitlist_preferred_weekdays.weekday",
    "message_templates.message_type, message_templates.channel",
    "integration_credentials.provider",
    "search_documents.entity_type, search_documents.entity_id",
    // Numbered or named by the writer itself.
    "appointments.recurring_appointment_id, appointments.occurrence_index",
    "transactions.receipt_number",
    "attachments.relative_path",
    // Links of an attachment just stored, or added only when missing.
    "client_attachments.attachment_id",
    "client_attachments.client_id, client_attachments.attachment_id",
    "pet_attachments.attachment_id",
    "pet_attachments.pet_id, pet_attachments.attachment_id",
    "pet_attachments.pet_id",
    "vaccination_attachments.attachment_id",
    "vaccination_attachments.vaccination_id, vaccination_attachments.attachment_id",
    "appointment_attachments.attachment_id",
    "appointment_attachments.appointment_id, appointment_attachments.attachment_id",
    "check_in_attachments.attachment_id",
    "check_in_attachments.check_in_id, check_in_attachments.attachment_id",
    // Checked before the write, with the same kind of sentence.
    "transactions.appointment_id",
    "client_phones.client_id, client_phones.normalized_phone",
};

// Every UNIQUE index of the newest schema (primary keys included, public ids
// left out: random ids that a request never chooses), named as SQLite's
// refusal names it.
std::set<std::string> unique_indexes_of_the_schema() {
  const testing::MigratedDatabase database;
  auto connection = database.connect();
  std::set<std::string> indexes;
  auto tables = connection.prepare(
      "SELECT name FROM pragma_table_list WHERE schema='main' AND type='table' AND name NOT LIKE 'sqlite_%'");
  while (tables.step()) {
    const std::string table = tables.column_text(0);
    auto listed = connection.prepare("SELECT name FROM pragma_index_list(?1) WHERE \"unique\"=1");
    listed.bind_all(table);
    while (listed.step()) {
      auto columns = connection.prepare(
          "SELECT group_concat(?1 || '.' || name, ', ') FROM "
          "(SELECT name FROM pragma_index_info(?2) ORDER BY seqno)");
      columns.bind_all(table, listed.column_text(0));
      EXPECT_TRUE(columns.step());
      const std::string named = columns.column_text(0);
      if (named != table + ".public_id") indexes.insert(named);
    }
  }
  return indexes;
}

RepositoryError refused_by(const std::string& columns, int code = SQLITE_CONSTRAINT_UNIQUE) {
  return RepositoryError(database::SqliteError(code, "UNIQUE constraint failed: " + columns));
}

TEST(UniqueRefusalsTest, EachUniqueIndexHasItsSentenceOrIsOneNoRequestMeets) {
  const std::set<std::string> schema = unique_indexes_of_the_schema();
  std::set<std::string> with_sentence;
  for (const UniqueRefusal& refusal : unique_refusals()) {
    SCOPED_TRACE(refusal.columns);
    EXPECT_TRUE(schema.contains(std::string(refusal.columns))) << "no such index";
    EXPECT_TRUE(with_sentence.insert(std::string(refusal.columns)).second) << "listed twice";
    EXPECT_FALSE(kNotMetByRequests.contains(std::string(refusal.columns)));
  }
  for (const std::string& index : schema)
    EXPECT_TRUE(with_sentence.contains(index) || kNotMetByRequests.contains(index)) << index << " has no decision";
  for (const std::string& index : kNotMetByRequests) EXPECT_TRUE(schema.contains(index)) << index << " is gone";
}

TEST(UniqueRefusalsTest, AListedRefusalIsAConflictWithItsSentenceAndAnyOtherFailureIsNot) {
  for (const UniqueRefusal& refusal : unique_refusals()) {
    SCOPED_TRACE(refusal.columns);
    for (const int code : {SQLITE_CONSTRAINT_UNIQUE, SQLITE_CONSTRAINT_PRIMARYKEY}) {
      const RepositoryError error = refused_by(std::string(refusal.columns), code);
      EXPECT_EQ(error.kind(), RepositoryErrorKind::Conflict);
      EXPECT_EQ(repository_error_user_message(error), refusal.sentence);
    }
  }
  const struct {
    const char* name;
    RepositoryError error;
  } others[] = {
      {"an index no request meets", refused_by("search_documents.entity_type, search_documents.entity_id")},
      {"a public id", refused_by("staff.public_id")},
      {"part of a listed index", refused_by("pet_warnings.pet_id")},
      {"another constraint naming listed columns", refused_by("staff.normalized_email", SQLITE_CONSTRAINT_CHECK)},
      {"a busy database", RepositoryError(database::SqliteError(SQLITE_BUSY, "database is locked"))},
  };
  for (const auto& [name, error] : others) {
    SCOPED_TRACE(name);
    EXPECT_EQ(error.kind(), RepositoryErrorKind::Sqlite);
    EXPECT_EQ(repository_error_user_message(error), kCouldNotSave);
  }
}

}  // namespace
}  // namespace tolvane::repository

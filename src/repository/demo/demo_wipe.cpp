#include "repository/demo/demo_wipe.h"

#include <string>
#include <string_view>

namespace tolvane::repository::demo {
namespace {

// Every table that refers to another with a restricting key is emptied before
// it: waitlist entries, messages and notes name appointments, and pricing
// rules name groomers. Rows kept elsewhere that name a deleted staff member
// lose the reference (ON DELETE SET NULL).
constexpr std::string_view kWipedTables[] = {
    "payment_tip_allocations",
    "payments",
    "transaction_discounts",
    "transaction_items",
    "transactions",
    "grooming_record_products",
    "grooming_record_attachments",
    "grooming_record_services",
    "grooming_records",
    "check_in_attachments",
    "appointment_attachments",
    "appointment_check_ins",
    "waitlist_services",
    "waitlist_preferred_weekdays",
    "waitlist_entries",
    "messages",
    "notes",
    "appointment_services",
    "appointment_status_history",
    "appointments",
    "recurring_appointment_services",
    "recurring_appointments",
    "schedule_blocks",
    "pet_vaccinations",
    "pet_allergies",
    "pet_medications",
    "pet_warnings",
    "pet_attachments",
    "client_attachments",
    "vaccination_attachments",
    "attachments",
    "pets",
    "clients",
    "veterinarians",
    "service_pricing_rules",
    "staff_roles",
    "staff_credentials",
    "staff",
    "services",
    "service_categories",
    "coupons",
    "audit_log",
    "import_row_issues",
    "import_column_mappings",
    "import_runs",
    "export_runs",
};

}  // namespace

RepositoryResult<void> wipe_demo_tables(database::Connection& connection) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    for (const std::string_view table : kWipedTables) connection.prepare("DELETE FROM " + std::string(table)).run();
    return {};
  });
}

}  // namespace tolvane::repository::demo

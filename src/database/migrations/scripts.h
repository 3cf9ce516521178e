// The schema scripts of src/database/migrations, embedded byte for byte at build
// time (see embed_scripts.cmake). Their SHA-256 checksums are recorded in every
// shop database, so a released script never changes.
#pragma once

#include <string_view>

namespace tolvane::database::scripts {

extern const std::string_view core_records;            // 0001_core_records.sql
extern const std::string_view shop_workflows;          // 0002_shop_workflows.sql
extern const std::string_view search_index;            // 0003_search_index.sql
extern const std::string_view client_sms;              // 0004_client_sms.sql
extern const std::string_view managed_service;         // 0005_managed_service.sql
extern const std::string_view schedule_overlap;        // 0006_schedule_overlap.sql
extern const std::string_view recent_grooming;         // 0007_recent_grooming.sql
extern const std::string_view client_lists;            // 0008_client_lists.sql
extern const std::string_view appointment_book_order;  // 0009_appointment_book_order.sql
extern const std::string_view search_prefixes;         // 0010_search_prefixes.sql
extern const std::string_view imported_client_phones;  // 0011_imported_client_phones.sql
extern const std::string_view import_external_ids;     // 0012_import_external_ids.sql
extern const std::string_view report_completions;      // 0013_report_completions.sql
extern const std::string_view report_figures;          // 0014_report_figures.sql
extern const std::string_view report_sales;            // 0015_report_sales.sql

}  // namespace tolvane::database::scripts

// The service catalog: the shop's menu of named services with a category,
// default duration and price. Services are never deleted, only deactivated,
// because appointment lines, waitlist entries, pricing rules and sales refer
// to them.
//
//   auto service = load_service_by_public_id(connection, public_id);
//   if (!service) return Unexpected(service.error());
//   return *service ? Json(**service) : Json();  // keys sorted by name, as every answer
//
// Writes run in one BEGIN IMMEDIATE transaction with their audit row, whose
// after-image (service_record_json) keeps the record's field order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

struct Service {
  std::string id;  // public id
  std::string name;
  std::string category;  // the category's name; empty when the service has none
  std::string description;
  std::uint32_t default_duration_minutes = 0;
  std::int64_t default_price_cents = 0;
  bool taxable = true;
  bool active = true;
  std::string created_at;  // RFC 3339
  std::string updated_at;
};

// createService's record (label "service").
struct ServiceWriteInput {
  std::string name;
  std::string category;
  std::string description;
  std::uint32_t default_duration_minutes = 0;
  std::int64_t default_price_cents = 0;
  bool taxable = true;
  std::optional<bool> active;  // none: active
};

// updateService's changes (label "service changes"); a field left out keeps its stored value.
struct ServiceUpdateInput {
  std::optional<std::string> name;
  std::optional<std::string> category;
  std::optional<std::string> description;
  std::optional<std::uint32_t> default_duration_minutes;
  std::optional<std::int64_t> default_price_cents;
  std::optional<bool> taxable;
  std::optional<bool> active;
};

struct ServiceListOptions {
  std::optional<std::uint32_t> page;
  std::optional<std::uint32_t> page_size;
  std::optional<bool> include_inactive;
};

template <>
struct InputRecord<ServiceWriteInput> {
  static constexpr auto layout = record_layout<ServiceWriteInput>(
      "ServiceWriteInput", field("name", &ServiceWriteInput::name), field("category", &ServiceWriteInput::category),
      field("description", &ServiceWriteInput::description),
      field("defaultDurationMinutes", &ServiceWriteInput::default_duration_minutes),
      field("defaultPriceCents", &ServiceWriteInput::default_price_cents),
      field("taxable", &ServiceWriteInput::taxable), field("active", &ServiceWriteInput::active));
};

template <>
struct InputRecord<ServiceUpdateInput> {
  static constexpr auto layout = record_layout<ServiceUpdateInput>(
      "ServiceUpdateInput", field("name", &ServiceUpdateInput::name), field("category", &ServiceUpdateInput::category),
      field("description", &ServiceUpdateInput::description),
      field("defaultDurationMinutes", &ServiceUpdateInput::default_duration_minutes),
      field("defaultPriceCents", &ServiceUpdateInput::default_price_cents),
      field("taxable", &ServiceUpdateInput::taxable), field("active", &ServiceUpdateInput::active));
};

template <>
struct InputRecord<ServiceListOptions> {
  static constexpr auto layout = record_layout<ServiceListOptions>(
      "ServiceListOptions", field("page", &ServiceListOptions::page), field("pageSize", &ServiceListOptions::page_size),
      field("includeInactive", &ServiceListOptions::include_inactive));
};

// The record in field order: {"id","name","category","description","defaultDurationMinutes",
// "defaultPriceCents","taxable","active","createdAt","updatedAt"}; the audit after-image.
[[nodiscard]] Json service_record_json(const Service& service);
// The answer form: the same members with their keys sorted by their bytes.
void to_json(Json& json, const Service& service);

// The service with row id `row_id`, or none. NumberOutOfRange for a stored
// duration beyond 32 bits, InvalidDateTime for a time that cannot be written.
[[nodiscard]] RepositoryResult<std::optional<Service>> load_service(database::Connection& connection,
                                                                    std::int64_t row_id);
// The service whose public id is exactly `public_id`, or none.
[[nodiscard]] RepositoryResult<std::optional<Service>> load_service_by_public_id(database::Connection& connection,
                                                                                 std::string_view public_id);

// In this order: name and category not blank, duration 1 to 1,440 minutes,
// price not negative; the first failure is its Validation sentence. A price
// above what checkout can total (visit_price_limit.h) is NumberOutOfRange.
[[nodiscard]] RepositoryResult<void> validate_service_fields(std::string_view name, std::string_view category,
                                                             std::int64_t duration_minutes, std::int64_t price_cents);

// The row id of the category named `category` (trimmed, without regard to
// ASCII case), inserted when there is none. Inside the caller's transaction.
[[nodiscard]] RepositoryResult<std::int64_t> find_or_create_service_category(database::Connection& connection,
                                                                             std::string_view category);

// The service's audit row, entity type "service", with the record as after-image.
[[nodiscard]] RepositoryResult<void> write_service_audit_entry(database::Connection& connection,
                                                               std::string_view action, std::int64_t row_id,
                                                               const Service& service, std::string_view summary);

// Handlers of the operation table.
// getService (0: service id) → Service or null.
[[nodiscard]] RepositoryResult<Json> handle_get_service(const RepositoryContext& context,
                                                        const OperationArguments& arguments);
// listServices (0: ServiceListOptions, optional) → Page of Service, active first.
[[nodiscard]] RepositoryResult<Json> handle_list_services(const RepositoryContext& context,
                                                          const OperationArguments& arguments);
// createService (0: ServiceWriteInput) → the new Service.
[[nodiscard]] RepositoryResult<Json> handle_create_service(const RepositoryContext& context,
                                                           const OperationArguments& arguments);
// updateService (0: service id, 1: ServiceUpdateInput) → the changed Service.
[[nodiscard]] RepositoryResult<Json> handle_update_service(const RepositoryContext& context,
                                                           const OperationArguments& arguments);
// deactivateService (0: service id) → the deactivated Service.
[[nodiscard]] RepositoryResult<Json> handle_deactivate_service(const RepositoryContext& context,
                                                               const OperationArguments& arguments);

}  // namespace tolvane::repository

/*
 * Maps the name of each repository operation to the arguments it takes and the function that
 * carries it out. The table is a compile-time constant that nothing changes while the program
 * runs, so its two accessors need no lock and no set-up call. repository_operations exposes the
 * whole list in table order, and find_repository_operation picks one row by its exact name.
 * Neither of them calls a handler or checks an argument: they only hand out rows, and the caller
 * uses the argument list and handler found there.
 */
#include "repository/core/operation_table.h"

#include <algorithm>
#include <iterator>

#include "repository/clients/client_operations.h"
#include "repository/clients/client_phones.h"
#include "repository/clients/client_search.h"
#include "repository/core/audit_operations.h"
#include "repository/demo/demo_reset.h"
#include "repository/demo/demo_seed.h"
#include "repository/imports/import_run.h"
#include "repository/messaging/message_log.h"
#include "repository/messaging/message_templates.h"
#include "repository/messaging/messaging_status.h"
#include "repository/messaging/record_message.h"
#include "repository/messaging/send_sms.h"
#include "repository/pets/attachments.h"
#include "repository/pets/pet_photos.h"
#include "repository/pets/pet_warnings.h"
#include "repository/pets/pets_operations.h"
#include "repository/pets/pets_search.h"
#include "repository/reports/business_report.h"
#include "repository/reports/export_records.h"
#include "repository/scheduling/appointment_queries.h"
#include "repository/scheduling/appointment_status_machine.h"
#include "repository/scheduling/booking.h"
#include "repository/scheduling/price_override.h"
#include "repository/scheduling/price_quote.h"
#include "repository/scheduling/pricing_rules.h"
#include "repository/scheduling/rebooking.h"
#include "repository/scheduling/recurring_series.h"
#include "repository/scheduling/rescheduling.h"
#include "repository/scheduling/schedule_blocks.h"
#include "repository/scheduling/services.h"
#include "repository/scheduling/waitlist.h"
#include "repository/shop/global_search.h"
#include "repository/shop/shop_settings.h"
#include "repository/shop/snapshot.h"
#include "repository/staff/staff_availability.h"
#include "repository/staff/staff_credentials.h"
#include "repository/staff/staff_list.h"
#include "repository/staff/staff_records.h"
#include "repository/visits/check_in.h"
#include "repository/visits/checkout.h"
#include "repository/visits/groom_workflow.h"
#include "repository/visits/grooming_draft_operations.h"
#include "repository/visits/grooming_history.h"
#include "repository/visits/transaction_queries.h"

namespace tolvane::repository {
namespace {

// Each row is a name, the arguments in call order, and the handler. The order of the arguments is
// a contract with the handler, which reads them by index: ingestAttachment lists one
// IngestAttachmentInput record, and handle_ingest_attachment asks for
// record<IngestAttachmentInput>(0). Putting another argument in front of it would move the record
// to index 1 and break that read, so change a row and its handler together. An empty list, as in
// getSnapshot, means the operation takes no arguments. Where a row has optional arguments they
// come last, so the required ones keep their positions whether or not the optional ones are given.
constexpr OperationSpec kOperations[] = {
    // Shop settings, snapshot, audit and search.
    {"getShopSettings", {}, handle_get_shop_settings},
    {"updateShopSettings", {arg::record("ShopSettingsUpdateInput", "settings")}, handle_update_shop_settings},
    {"getSnapshot", {}, handle_get_snapshot},
    {"listAuditLog", {arg::page_request()}, handle_list_audit_log},
    {"searchGlobal", {arg::text("search text"), arg::page_request()}, handle_search_global},

    // Clients, phones, pets, warnings, photos and attachments.
    {"getClient", {arg::text("client id")}, handle_get_client},
    {"searchClients", {arg::text("search text"), arg::optional_record("ClientSearchOptions")}, handle_search_clients},
    {"createClient", {arg::record("ClientWriteInput", "client")}, handle_create_client},
    {"updateClient",
     {arg::text("client id"), arg::record("ClientUpdateInput", "client changes")},
     handle_update_client},
    {"archiveClient", {arg::text("client id")}, handle_archive_client},
    {"listClientPhones", {arg::text("client id")}, handle_list_client_phones},
    {"saveClientPhone", {arg::record("ClientPhoneInput", "phone number")}, handle_save_client_phone},
    {"deleteClientPhone", {arg::text("phone number id")}, handle_delete_client_phone},
    {"getPet", {arg::text("pet id")}, handle_get_pet},
    {"searchPets", {arg::text("search text"), arg::optional_record("PetSearchOptions")}, handle_search_pets},
    {"createPet", {arg::record("PetProfileInput", "pet")}, handle_create_pet},
    {"updatePet", {arg::text("pet id"), arg::record("PetUpdateInput", "pet changes")}, handle_update_pet},
    {"archivePet", {arg::text("pet id")}, handle_archive_pet},
    {"addPetWarning", {arg::text("pet id"), arg::record("PetWarningInput", "warning")}, handle_add_pet_warning},
    {"setPetWarningActive",
     {arg::text("pet id"), arg::text("warning id"), arg::boolean()},
     handle_set_pet_warning_active},
    {"addPetPhoto", {arg::text("pet id"), arg::record("PetPhotoInput", "photo")}, handle_add_pet_photo},
    {"setPrimaryPetPhoto", {arg::text("pet id"), arg::text("photo id")}, handle_set_primary_pet_photo},
    {"ingestAttachment", {arg::record("IngestAttachmentInput", "attachment")}, handle_ingest_attachment},

    // Services and scheduling.
    {"getService", {arg::text("service id")}, handle_get_service},
    {"listServices", {arg::optional_record("ServiceListOptions")}, handle_list_services},
    {"createService", {arg::record("ServiceWriteInput", "service")}, handle_create_service},
    {"updateService",
     {arg::text("service id"), arg::record("ServiceUpdateInput", "service changes")},
     handle_update_service},
    {"deactivateService", {arg::text("service id")}, handle_deactivate_service},
    {"getAppointment", {arg::text("appointment id")}, handle_get_appointment},
    {"listAppointments", {arg::optional_record("AppointmentListOptions")}, handle_list_appointments},
    {"findAppointmentConflicts",
     {arg::text("groomer id"), arg::text("start time"), arg::text("end time"), arg::optional_text()},
     handle_find_appointment_conflicts},
    {"bookAppointment", {arg::record("BookAppointmentInput", "appointment")}, handle_book_appointment},
    {"rescheduleAppointment",
     {arg::text("appointment id"), arg::record("RescheduleAppointmentInput", "schedule changes")},
     handle_reschedule_appointment},
    {"overrideAppointmentServicePrice",
     {arg::text("appointment id"), arg::text("appointment service id"), arg::integer("adjusted price"),
      arg::text("adjustment reason")},
     handle_override_appointment_service_price},
    {"transitionAppointment",
     {arg::text("appointment id"), arg::record("AppointmentTransitionInput", "appointment status")},
     handle_transition_appointment},
    {"rebookAppointment", {arg::record("RebookAppointmentInput", "rebooking")}, handle_rebook_appointment},
    {"createRecurrence", {arg::record("CreateRecurrenceInput", "recurrence")}, handle_create_recurrence},
    {"updateRecurrenceSeries",
     {arg::record("UpdateRecurrenceSeriesInput", "series changes")},
     handle_update_recurrence_series},
    {"listScheduleBlocks",
     {arg::text("range start"), arg::text("range end"), arg::optional_text()},
     handle_list_schedule_blocks},
    {"createScheduleBlock", {arg::record("ScheduleBlockInput", "block")}, handle_create_schedule_block},
    {"deleteScheduleBlock", {arg::text("block id")}, handle_delete_schedule_block},
    {"listWaitlistEntries", {arg::optional_text()}, handle_list_waitlist_entries},
    {"addWaitlistEntry", {arg::record("WaitlistEntryInput", "entry")}, handle_add_waitlist_entry},
    {"updateWaitlistEntry",
     {arg::text("entry id"), arg::record("WaitlistUpdateInput", "changes")},
     handle_update_waitlist_entry},
    {"bookFromWaitlist", {arg::record("BookFromWaitlistInput", "booking")}, handle_book_from_waitlist},

    // Grooming, pricing and checkout.
    {"checkInAppointment",
     {arg::text("appointment id"), arg::record("CheckInInput", "check-in")},
     handle_check_in_appointment},
    {"startGroom", {arg::text("appointment id")}, handle_start_groom},
    {"markReadyForPickup", {arg::text("appointment id")}, handle_mark_ready_for_pickup},
    {"getGroomingDraft", {arg::text("appointment id")}, handle_get_grooming_draft},
    {"useLastGroom", {arg::text("appointment id")}, handle_use_last_groom},
    {"saveGroomingDraft",
     {arg::text("appointment id"), arg::record("GroomingDraftUpdate", "grooming notes")},
     handle_save_grooming_draft},
    {"completeGroom",
     {arg::text("appointment id"), arg::optional_record("GroomingDraftUpdate")},
     handle_complete_groom},
    {"getLastGroomingRecord", {arg::text("pet id")}, handle_get_last_grooming_record},
    {"listGroomingRecords", {arg::text("pet id"), arg::page_request()}, handle_list_grooming_records},
    {"listPricingRules", {arg::optional_text()}, handle_list_pricing_rules},
    {"savePricingRule", {arg::record("PricingRuleInput", "rule")}, handle_save_pricing_rule},
    {"deletePricingRule", {arg::text("rule id")}, handle_delete_pricing_rule},
    {"quoteServicePrice", {arg::text("service id"), arg::optional_text()}, handle_quote_service_price},
    {"completeCheckout", {arg::record("CompleteCheckoutInput", "checkout")}, handle_complete_checkout},
    {"getTransaction", {arg::text("transaction id")}, handle_get_transaction},
    {"listTransactions", {arg::optional_record("TransactionListOptions")}, handle_list_transactions},
    {"getTransactionForAppointment", {arg::text("appointment id")}, handle_get_transaction_for_appointment},

    // Staff.
    {"listStaff", {}, handle_list_staff},
    {"createStaff", {arg::record("StaffWriteInput", "staff")}, handle_create_staff},
    {"updateStaff", {arg::text("staff id"), arg::record("StaffUpdateInput", "staff changes")}, handle_update_staff},
    {"setStaffActive", {arg::text("staff id"), arg::boolean()}, handle_set_staff_active},
    {"setStaffPin", {arg::text("staff id"), arg::text("pin")}, handle_set_staff_pin},
    {"setStaffPassword", {arg::text("staff id"), arg::text("password")}, handle_set_staff_password},
    {"listStaffAvailability", {arg::text("staff id")}, handle_list_staff_availability},
    {"saveStaffAvailability", {arg::record("StaffAvailabilityInput", "availability")}, handle_save_staff_availability},
    {"deleteStaffAvailability", {arg::text("availability id")}, handle_delete_staff_availability},

    // Messaging.
    {"getMessagingReadiness", {}, handle_get_messaging_readiness},
    {"getMessagingStatus", {}, handle_get_messaging_status},
    {"saveTwilioConfiguration",
     {arg::record("TwilioConfigurationInput", "Twilio settings")},
     handle_save_twilio_configuration},
    {"listMessageTemplates", {}, handle_list_message_templates},
    {"saveMessageTemplate", {arg::record("MessageTemplateUpdate", "template")}, handle_save_message_template},
    {"recordMessage", {arg::record("RecordMessageInput", "message")}, handle_record_message},
    {"listMessages", {arg::optional_record("MessageListOptions")}, handle_list_messages},
    {"sendSms", {arg::record("SendSmsInput", "text message")}, handle_send_sms},

    // Reports, exports, imports and demo data.
    {"getReports", {arg::record("DateRange", "date range")}, handle_get_reports},
    {"exportRecords", {arg::text("export type"), arg::optional_text(), arg::optional_text()}, handle_export_records},
    {"executeImport", {arg::record("ExecuteImportInput", "import")}, handle_execute_import},
    {"getLastImport", {}, handle_get_last_import},
    {"dismissUnstartedImport", {}, handle_dismiss_unstarted_import},
    {"seedDemoShop", {arg::record("DemoSeedPayload", "demo data")}, demo::handle_seed_demo_shop},
    {"resetDemoData", {}, demo::handle_reset_demo_data},
};

// Stops the build when a row is added or dropped without this number being changed too, so an
// operation cannot vanish from the table unnoticed. With one more row std::size gives 87, the
// comparison with 86 fails, and both the number and the message have to be raised. Only the count
// is checked: replacing one row by another, or giving two rows the same name, still compiles, so
// names have to be kept unique by hand.
static_assert(std::size(kOperations) == 86, "the repository has exactly 86 operations");

}  // namespace

// The span is a pointer and a length over the table itself, not a copy. The table has static
// storage, so the span and references to its rows stay valid for the whole run and may be kept by
// the caller. Rows come in the order written above, grouped by subject and not sorted by name, so
// a binary search by name over this span would give wrong results.
std::span<const OperationSpec> repository_operations() { return kOperations; }

// Looks up one operation by the name a caller asks for, and answers with a pointer into the table,
// or null when no row has that name. The null is the only sign of an unknown operation, so test it
// before reading the row. The pointer is not owned by the caller, must not be deleted, and stays
// valid until the program ends. The name is only read during the call, so it may point at a
// temporary string.
const OperationSpec* find_repository_operation(std::string_view name) {
  // A plain scan from the first row, which is enough for a table this small: at worst it compares
  // 86 names. The whole name must match, including case: "getClient" is found at the sixth row,
  // after the five shop rows, while "getclient" or "getClient " runs through to the end and is not
  // found. If two rows shared a name, the earlier one would be returned and the later one could
  // never be reached by name.
  const auto* found = std::find_if(std::begin(kOperations), std::end(kOperations),
                                   [name](const OperationSpec& operation) { return operation.name == name; });
  // The end of the array points one past the last row and must not be dereferenced, so it is
  // turned into null here, which callers can test without knowing where the table ends.
  return found == std::end(kOperations) ? nullptr : found;
}

}  // namespace tolvane::repository

// Schedule blocks: intervals in which a staff member, or the whole shop, takes
// no appointments (blocked time, a break, vacation, sick leave, an override
// or a shop closure). Blocks are created and deleted, never changed; the
// overlap rule of booking reads them (groomer_overlap.h). Creating one checks
// nothing against appointments or other blocks.
//
//   {"staffId"?, "blockType": "vacation", "title": "Beach week",
//    "startsAt": "2025-07-07T00:00:00Z", "endsAt": "2025-07-14T00:00:00Z", "notes"?}
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

struct ScheduleBlock {
  std::string id{};                       // public id
  std::optional<std::string> staff_id{};  // none for a shop-wide block
  std::string block_type{};
  std::string title{};
  std::string starts_at{};             // RFC 3339
  std::string ends_at{};               // RFC 3339, exclusive
  std::optional<std::string> notes{};  // none when blank
  std::string created_at{};
};

// createScheduleBlock's record (label "block").
struct ScheduleBlockInput {
  std::optional<std::string> staff_id;
  std::string block_type;  // blocked, break, vacation, sick, override, shop_closure (exact)
  std::string title;
  std::string starts_at;
  std::string ends_at;
  std::optional<std::string> notes;
};

template <>
struct InputRecord<ScheduleBlockInput> {
  static constexpr auto layout = record_layout<ScheduleBlockInput>(
      "ScheduleBlockInput", field("staffId", &ScheduleBlockInput::staff_id),
      field("blockType", &ScheduleBlockInput::block_type), field("title", &ScheduleBlockInput::title),
      field("startsAt", &ScheduleBlockInput::starts_at), field("endsAt", &ScheduleBlockInput::ends_at),
      field("notes", &ScheduleBlockInput::notes));
};

// {"id","staffId"?,"blockType","title","startsAt","endsAt","notes"?,"createdAt"}
// in this order: the audit after-image.
[[nodiscard]] Json schedule_block_record_json(const ScheduleBlock& block);
// The answer form: the same members with their keys sorted by their bytes.
void to_json(Json& json, const ScheduleBlock& block);

// The block with row id `row_id`, or none, on the caller's connection.
[[nodiscard]] RepositoryResult<std::optional<ScheduleBlock>> load_schedule_block(database::Connection& connection,
                                                                                 std::int64_t row_id);

// createScheduleBlock (0: ScheduleBlockInput) → the new ScheduleBlock.
[[nodiscard]] RepositoryResult<Json> handle_create_schedule_block(const RepositoryContext& context,
                                                                  const OperationArguments& arguments);
// deleteScheduleBlock (0: block id) → null.
[[nodiscard]] RepositoryResult<Json> handle_delete_schedule_block(const RepositoryContext& context,
                                                                  const OperationArguments& arguments);
// The statement of listScheduleBlocks: the keys of the blocks that overlap
// [?2, ?3), of the staff member ?1 alone or of everyone and the whole shop,
// by start, at most 500.
[[nodiscard]] const std::string& overlapping_schedule_blocks_sql(bool of_one_staff_member);

// listScheduleBlocks (0: range start, 1: range end, 2: staff id, optional) →
// the blocks that overlap [start, end) (end after the range's start and start
// before its end), by start, at most 500; none for an empty or reversed
// range; a staff filter leaves shop-wide blocks out.
[[nodiscard]] RepositoryResult<Json> handle_list_schedule_blocks(const RepositoryContext& context,
                                                                 const OperationArguments& arguments);

}  // namespace tolvane::repository

/*
 * Creates, deletes and lists the intervals in which a staff member or the whole shop is closed to
 * appointments. Creation checks the input without a database, then inserts, reloads and audits in
 * one transaction; the answer and the audit after-image both come from the reloaded row. Deletion
 * removes the row and audits it by the ids it had. Listing writes nothing: it picks the row ids
 * that overlap a range, then loads each block by the same function that the reload uses. Times are
 * milliseconds in the database and RFC 3339 text in ScheduleBlock.
 */
#include "repository/scheduling/schedule_blocks.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "repository/core/answer_json.h"
#include "repository/core/audit.h"
#include "repository/core/public_ids.h"
#include "repository/core/record_lists.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "repository/scheduling/schedule_time.h"
#include "repository/scheduling/time_overlap_sql.h"
#include "util/clock.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Compared byte for byte, so "Vacation" is refused where "vacation" passes.
constexpr std::array<std::string_view, 6> kBlockTypes = {"blocked", "break",    "vacation",
                                                         "sick",    "override", "shop_closure"};

// The LEFT JOIN keeps blocks with a null staff_id, which an inner join would drop.
// load_schedule_block reads these columns by position, so a change to their order must be made
// there too.
constexpr std::string_view kSelectBlock =
    "SELECT b.public_id,s.public_id,b.block_type,b.title,b.starts_at,b.ends_at,b.notes,b.created_at "
    "FROM schedule_blocks b LEFT JOIN staff s ON s.id=b.staff_id WHERE b.id=?1";

// ?7 fills both created_at and updated_at, which are therefore equal on a new block. The public id
// is not among the values given here; it is learnt from the reload.
constexpr std::string_view kInsertBlock =
    "INSERT INTO schedule_blocks (staff_id,block_type,title,starts_at,ends_at,timezone,notes,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?5,'UTC',?6,?7,?7)";

// Start and end of a block that passed check_block, in milliseconds: the start is not negative and
// the end is later than the start.
struct CheckedBlock {
  std::int64_t starts_at = 0;
  std::int64_t ends_at = 0;
};

// The checks that need no database, in the order the page is told about them.
RepositoryResult<CheckedBlock> check_block(const ScheduleBlockInput& input) {
  if (std::find(kBlockTypes.begin(), kBlockTypes.end(), input.block_type) == kBlockTypes.end())
    return Unexpected(RepositoryError::validation("Choose a valid block type."));
  if (auto titled = required_text(input.title, "Block title"); !titled) return Unexpected(std::move(titled).error());
  // The start has the 1970 limit, the end needs none of its own: an end before 1970 is also before
  // any accepted start and fails the comparison below.
  auto starts_at = parse_schedule_start(input.starts_at);
  if (!starts_at) return Unexpected(std::move(starts_at).error());
  auto ends_at = parse_rfc3339_ms(input.ends_at);
  if (!ends_at) return Unexpected(std::move(ends_at).error());
  // The end is exclusive, so an end equal to the start would give a block that covers no time.
  // 09:00 to 09:00 is refused, 09:00 to 09:01 passes.
  if (*ends_at <= *starts_at)
    return Unexpected(RepositoryError::validation("Block end time must be after its start time."));
  return CheckedBlock{*starts_at, *ends_at};
}

// Turns the empty result of load_schedule_block into an error, because a caller that has just
// written the row cannot go on without it.
RepositoryResult<ScheduleBlock> reload_block(database::Connection& connection, std::int64_t row_id) {
  auto block = load_schedule_block(connection, row_id);
  if (!block) return Unexpected(std::move(block).error());
  if (!*block) return Unexpected(RepositoryError::not_found("schedule block"));
  return std::move(**block);
}

// The blocks held as `holders` say that overlap [?2, ?3): one index range per
// holder and length, as the overlap check of booking searches them.
std::string overlapping_blocks_of(std::initializer_list<std::string_view> holders) {
  // Joins one SELECT per pair of holder and overlap condition: two holders and two conditions give
  // four, one holder gives two. UNION ALL keeps duplicates, so no block may satisfy two of the
  // pairs, or it would be listed twice.
  std::string union_of_ranges;
  for (const std::string_view holder : holders) {
    for (const std::string_view overlap : {kOverlapWithinADay, kOverlapLongerThanADay}) {
      if (!union_of_ranges.empty()) union_of_ranges += " UNION ALL ";
      union_of_ranges +=
          "SELECT id,starts_at FROM schedule_blocks WHERE " + std::string(holder) + " AND " + std::string(overlap);
    }
  }
  // The numbers are column positions: by starts_at, then by id, so blocks with the same start come
  // in a fixed order. Both ORDER BY and LIMIT apply to the whole union, not to its last SELECT.
  return union_of_ranges + " ORDER BY 2,1 LIMIT 500";
}

}  // namespace

const std::string& overlapping_schedule_blocks_sql(bool of_one_staff_member) {
  // Every member's blocks are searched member by member, so that each search
  // is a range of the staff time index rather than a scan of all blocks.
  static const std::string of_everyone =
      overlapping_blocks_of({"staff_id IN (SELECT id FROM staff)", "staff_id IS NULL"});
  // Both texts are built on the first call and kept for the life of the program, so the returned
  // reference stays valid.
  static const std::string of_one_member = overlapping_blocks_of({"staff_id=?1"});
  return of_one_staff_member ? of_one_member : of_everyone;
}

// An absent staff id or absent notes leave their key out altogether; no null is written for them.
Json schedule_block_record_json(const ScheduleBlock& block) {
  Json json = Json::object();
  json["id"] = block.id;
  if (block.staff_id) json["staffId"] = *block.staff_id;
  json["blockType"] = block.block_type;
  json["title"] = block.title;
  json["startsAt"] = block.starts_at;
  json["endsAt"] = block.ends_at;
  if (block.notes) json["notes"] = *block.notes;
  json["createdAt"] = block.created_at;
  return json;
}

void to_json(Json& json, const ScheduleBlock& block) { json = sorted_keys(schedule_block_record_json(block)); }

// A missing row is an empty optional, not an error, so that callers can decide what its absence
// means.
RepositoryResult<std::optional<ScheduleBlock>> load_schedule_block(database::Connection& connection,
                                                                   std::int64_t row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<ScheduleBlock>> {
    auto row = connection.prepare(kSelectBlock);
    row.bind_int64(1, row_id);
    if (!row.step()) return std::optional<ScheduleBlock>();
    // The three time members stay empty here and are filled by the loop below. Creation stores
    // missing notes as an empty text, and non_blank turns that back into none.
    ScheduleBlock block{.id = row.column_text(0),
                        .staff_id = row.column_optional_text(1),
                        .block_type = row.column_text(2),
                        .title = row.column_text(3),
                        .notes = non_blank(row.column_text(6))};
    // Pairs a column of the SELECT with the member it fills, so the three times share one
    // conversion and one error path. Column 4, for example, goes to starts_at. One time that
    // cannot be formatted fails the whole load.
    for (const auto& [column, member] : {std::pair{4, &ScheduleBlock::starts_at}, std::pair{5, &ScheduleBlock::ends_at},
                                         std::pair{7, &ScheduleBlock::created_at}}) {
      auto text = format_rfc3339_ms(row.column_int64(column));
      if (!text) return Unexpected(std::move(text).error());
      block.*member = std::move(*text);
    }
    return std::optional<ScheduleBlock>(std::move(block));
  });
}

RepositoryResult<Json> handle_create_schedule_block(const RepositoryContext& context,
                                                    const OperationArguments& arguments) {
  auto input = arguments.record<ScheduleBlockInput>(0);
  if (!input) return Unexpected(std::move(input).error());
  // Runs before the transaction opens, so input that fails these checks never reaches the
  // database.
  auto checked = check_block(*input);
  if (!checked) return Unexpected(std::move(checked).error());
  return write_in_transaction(context.database_file, [&](database::Connection& connection) -> RepositoryResult<Json> {
    std::optional<std::int64_t> staff_id;
    // An id that is not found ends the request here, before the closure rule below is looked at.
    // Without an id the column is stored as null, which makes the block shop-wide.
    if (input->staff_id) {
      auto found = lookup_id_by_public_id(connection, "staff", *input->staff_id);
      if (!found) return Unexpected(std::move(found).error());
      staff_id = *found;
    }
    // The rule goes one way: a closure may not name a staff member, but the other types may also
    // be created without one.
    if (input->block_type == "shop_closure" && staff_id)
      return Unexpected(RepositoryError::validation("Shop closures apply to the whole shop, not one staff member."));
    // The title is stored without the white space around it, though check_block looked at it as
    // given. Missing notes are stored as an empty text.
    connection.prepare(kInsertBlock)
        .bind_all(staff_id, input->block_type, trim_white_space(input->title), checked->starts_at, checked->ends_at,
                  trim_white_space(input->notes.value_or("")), now_unix_ms())
        .run();
    // Must be read before the audit entry is inserted, since SQLite's last row id belongs to the
    // latest insert on the connection.
    const std::int64_t row_id = connection.last_insert_rowid();
    auto block = reload_block(connection, row_id);
    if (!block) return Unexpected(std::move(block).error());
    if (auto audited = insert_audit_log_entry(
            connection, {"block.created", "schedule_block", row_id, block->id, "Schedule block created"},
            schedule_block_record_json(*block));
        !audited)
      return Unexpected(std::move(audited).error());
    return Json(*block);
  });
}

RepositoryResult<Json> handle_delete_schedule_block(const RepositoryContext& context,
                                                    const OperationArguments& arguments) {
  auto public_id = arguments.text(0);
  if (!public_id) return Unexpected(std::move(public_id).error());
  return write_record_in_transaction(
      context.database_file, "schedule_blocks", *public_id,
      [&](database::Connection& connection, std::int64_t row_id) -> RepositoryResult<Json> {
        connection.prepare("DELETE FROM schedule_blocks WHERE id=?1").bind_all(row_id).run();
        // The count belongs to the latest completed write on the connection, so it has to be read
        // directly after the DELETE and before the audit insert.
        if (connection.changes() == 0) return Unexpected(RepositoryError::not_found("schedule block"));
        // The row is gone by now, so the entry takes the public id from the request and has no
        // after-image.
        if (auto audited = insert_audit_log_entry(
                connection, {"block.deleted", "schedule_block", row_id, *public_id, "Schedule block removed"});
            !audited)
          return Unexpected(std::move(audited).error());
        return Json();
      });
}

RepositoryResult<Json> handle_list_schedule_blocks(const RepositoryContext& context,
                                                   const OperationArguments& arguments) {
  auto range_start = arguments.text(0);
  if (!range_start) return Unexpected(std::move(range_start).error());
  auto range_end = arguments.text(1);
  if (!range_end) return Unexpected(std::move(range_end).error());
  auto staff_public_id = arguments.optional_text(2);
  if (!staff_public_id) return Unexpected(std::move(staff_public_id).error());
  // The range ends are parsed without the 1970 limit that block starts have, so a range may begin
  // earlier than any block the book keeps.
  auto range_from = parse_rfc3339_ms(*range_start);
  if (!range_from) return Unexpected(std::move(range_from).error());
  auto range_until = parse_rfc3339_ms(*range_end);
  if (!range_until) return Unexpected(std::move(range_until).error());

  auto connection = open_repository_connection(context.database_file);
  if (!connection) return Unexpected(std::move(connection).error());
  std::optional<std::int64_t> staff_id;
  // The lookup comes before the empty-range check, so an unknown staff id is an error even when
  // the range holds no time.
  if (*staff_public_id) {
    auto found = lookup_id_by_public_id(*connection, "staff", **staff_public_id);
    if (!found) return Unexpected(std::move(found).error());
    staff_id = *found;
  }
  // A range that ends where it starts, or before, holds no time for a block to overlap.
  if (*range_until <= *range_from) return Json::array();
  return returning_repository_errors([&]() -> RepositoryResult<Json> {
    // Without a staff filter the first value is null and the statement for everyone has no
    // staff_id=?1 condition. It is still passed so that the range keeps its places at ?2 and ?3.
    const std::vector<std::int64_t> row_ids = select_row_ids(
        *connection, overlapping_schedule_blocks_sql(staff_id.has_value()), staff_id, *range_from, *range_until);
    // The ids are already in start order and limited to 500, which also limits the number of
    // single loads made here.
    auto blocks =
        load_each<ScheduleBlock>(std::span<const std::int64_t>(row_ids), "schedule block",
                                 [&](std::int64_t row_id) { return load_schedule_block(*connection, row_id); });
    if (!blocks) return Unexpected(std::move(blocks).error());
    return Json(*blocks);
  });
}

}  // namespace tolvane::repository

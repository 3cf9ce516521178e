// A pet, visit or grooming record that a pets, appointments or grooming
// history row would make although the shop already holds it, found before the
// row is written, so that importing a file again (the shop's own export, or a
// second export of another program overlapping the first) does not make every
// record twice. A row holds a record already when, since before the file's
// first row, the shop holds:
//   - pets: a pet of the owner the row links to (as its writer links it) with
//     the row's pet ID, or one of the row's name (in any letter case and
//     spacing), active or not, as the shop's own export may carry either;
//   - appointments: for the pet the row names (as its writer matches it), the
//     visit the row's visit ID names (this program's own export carries each
//     visit's ID), or a visit starting at the row's date and time;
//   - grooming history: for that pet, a grooming record on the visit the row's
//     visit ID names, or a grooming record at the time the row would store.
// Only what the shop held before the file counts: an old program's file may
// hold a cancelled visit and its rebooking at one time, and both are new (a
// second pet of one name in one file is said by its writer). The person
// chooses for all such rows at once, as for clients (import_held_clients.h).
// Reads only; statements failing throw SqliteError.
//
//   if (auto held = held_visit(connection, row, earlier)) ... *held ...
#pragma once

#include <optional>
#include <string>

#include "database/sqlite.h"
#include "repository/imports/import_earlier_rows.h"
#include "repository/imports/import_held_record.h"
#include "repository/imports/import_input.h"

namespace tolvane::repository {

// Each gives the sentence naming the record the row's already is ("The shop
// already holds this appointment: Rex (Ada Moss), at the same date and
// time."), or none when the row's record is new or its writer will refuse the row.
[[nodiscard]] std::optional<HeldRecord> held_pet(database::Connection& connection, const ImportRow& row,
                                                 ImportEarlierRows& earlier);
[[nodiscard]] std::optional<HeldRecord> held_visit(database::Connection& connection, const ImportRow& row,
                                                   ImportEarlierRows& earlier);
[[nodiscard]] std::optional<HeldRecord> held_grooming_record(database::Connection& connection, const ImportRow& row,
                                                             ImportEarlierRows& earlier);

}  // namespace tolvane::repository

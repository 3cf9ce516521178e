// The groomer's ten texts of one groom: haircut style, blade, guard, products,
// shampoo, coat condition, behaviour, the owner's request, grooming notes and
// internal notes. A completed grooming record and an appointment's draft show
// them alike: none when the stored text is blank, otherwise exactly as stored.
//
//   // "SELECT gr.haircut_style,gr.blade_information, ... ,gr.internal_notes FROM grooming_records gr ..."
//   GroomingNotes notes = grooming_notes_from_row(select, 0);  // the ten columns from column 0 on
//   add_grooming_notes(json, notes);                           // "haircutStyle"?, "blade"?, ...
#pragma once

#include <optional>
#include <string>

#include "database/sqlite.h"
#include "util/json.h"

namespace tolvane::repository {

struct GroomingNotes {
  std::optional<std::string> haircut_style;
  std::optional<std::string> blade;
  std::optional<std::string> guard;
  std::optional<std::string> products;
  std::optional<std::string> shampoo;
  std::optional<std::string> coat_condition;
  std::optional<std::string> behavior;
  std::optional<std::string> owner_request;
  std::optional<std::string> grooming_notes;
  std::optional<std::string> internal_notes;
};

// The ten texts of `row`, read from `first_column` on in the order of
// GroomingNotes, each through non_blank.
[[nodiscard]] GroomingNotes grooming_notes_from_row(const database::Statement& row, int first_column);

// Adds the texts that are present to `json`, in field order: "haircutStyle",
// "blade", "guard", "products", "shampoo", "coatCondition", "behavior",
// "ownerRequest", "groomingNotes", "internalNotes".
void add_grooming_notes(Json& json, const GroomingNotes& notes);

}  // namespace tolvane::repository

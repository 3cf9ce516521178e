/*
 * Carries the ten grooming texts from a database row into GroomingNotes and from there into a JSON
 * object. Reading goes by column position, writing by key.
 */
#include "repository/visits/grooming_notes.h"

#include "repository/core/validators.h"

namespace tolvane::repository {

GroomingNotes grooming_notes_from_row(const database::Statement& row, int first_column) {
  // Offsets count from the first text: with `first_column` 7, offset 9 reads column 16. A select
  // list in another order would silently swap texts.
  const auto text = [&](int offset) { return non_blank(row.column_text(first_column + offset)); };
  return GroomingNotes{
      .haircut_style = text(0),
      .blade = text(1),
      .guard = text(2),
      .products = text(3),
      .shampoo = text(4),
      .coat_condition = text(5),
      .behavior = text(6),
      .owner_request = text(7),
      .grooming_notes = text(8),
      .internal_notes = text(9),
  };
}

void add_grooming_notes(Json& json, const GroomingNotes& notes) {
  const auto add = [&](const char* key, const std::optional<std::string>& text) {
    // An absent text gets no key at all, not a null.
    if (text) json[key] = *text;
  };
  add("haircutStyle", notes.haircut_style);
  add("blade", notes.blade);
  add("guard", notes.guard);
  add("products", notes.products);
  add("shampoo", notes.shampoo);
  add("coatCondition", notes.coat_condition);
  add("behavior", notes.behavior);
  add("ownerRequest", notes.owner_request);
  add("groomingNotes", notes.grooming_notes);
  add("internalNotes", notes.internal_notes);
}

}  // namespace tolvane::repository

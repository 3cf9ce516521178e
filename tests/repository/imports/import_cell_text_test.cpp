// Imported rows meet the text rule of every create and update: a cell with a
// control character or a text-direction mark is refused on its row, and
// notes keep their lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/import_shop.h"

namespace tolvane::repository::testing {
namespace {

// Sends one batch of client rows through the dry run and then the real import, comparing the
// refusal sentences of both. The dry run reports each bad row, while the real import stops at the
// first and rolls back. A last import of the good row alone shows that its notes are stored
// unchanged.
class ImportCellTextTest : public ImportShop {};

TEST_F(ImportCellTextTest, ARowWhoseTextNoScreenCanShowIsRefusedByItsNumber) {
  const std::string control = " cannot contain control characters or text-direction marks.";
  // Row numbers start at 2, so the second entry is reported as row 3. The explicit length 12 keeps
  // the NUL inside the name, and the split literal stops the "e" of "evil" from joining the \xAE
  // escape.
  const std::vector<Json> rows = {
      {{"client.first_name", "Ada"}, {"client.notes", "Side gate\nRing twice\tthen wait"}},
      {{"client.first_name", "\x07\x1B"}},
      {{"client.first_name", "Bo"}, {"client.last_name", std::string("Ada\0Lovelace", 12)}},
      {{"client.first_name",
        "Longname\xE2\x80\xAE"
        "evil"}},
      {{"client.first_name", "Cy"}, {"client.street", std::string(201, 'x')}},
      {{"client.first_name", "Di"}, {"client.notes", "Gate\x07"}},
  };
  EXPECT_EQ(refused_rows(dry_run("clients", rows)),
            (std::vector<std::string>{"3: First name" + control + " The first is at the start.",
                                      "4: Last name" + control + " The first is right after \u201cAda\u201d.",
                                      "5: First name" + control + " The first is right after \u201cLongname\u201d.",
                                      "6: Street must be 200 characters or fewer.",
                                      "7: Notes" + control + " The first is right after \u201cGate\u201d."}));
  EXPECT_EQ(refusal_of("clients", rows), rolled_back(3, "First name" + control + " The first is at the start."));
  // Row 2 was good, yet neither run may leave it behind.
  EXPECT_EQ(count("SELECT count(*) FROM clients"), 0);

  import_rows("clients", {rows.front()});
  EXPECT_EQ(text("SELECT internal_notes FROM clients"), "Side gate\nRing twice\tthen wait");
}

}  // namespace
}  // namespace tolvane::repository::testing

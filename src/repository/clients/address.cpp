/*
 * Builds an address's JSON object with the header's shared member writer, then assigns it under
 * "address" in the caller's object.
 */
#include "repository/clients/address.h"

#include "util/json_tree_writer.h"

namespace tolvane::repository {

Json address_json(const Address& address) {
  return JsonTreeWriter::object([&](JsonTreeWriter& out) { write_address_members(out, address); });
}

void address_to_json(Json& object, const Address& address) { object["address"] = address_json(address); }

}  // namespace tolvane::repository

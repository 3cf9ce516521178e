// A postal address, as clients and the shop's own profile keep it.
//
//   auto address = decode_record<Address>(value);  // {"street","city","state","postalCode"} or 4 strings
//   Json client = Json::object();
//   address_to_json(client, client_record.address);  // adds "address": {...}
#pragma once

#include <string>

#include "repository/core/decode.h"
#include "util/json.h"

namespace tolvane::repository {

// Four texts, always present, possibly empty: strings of their own, or views
// into a statement's row while a long list is written out (BasicClient).
template <typename Text>
struct BasicAddress {
  Text street;
  Text city;
  Text state;
  Text postal_code;
};
using Address = BasicAddress<std::string>;

// All four keys are required strings; as an array, exactly four strings in this order.
template <>
struct InputRecord<Address> {
  static constexpr auto layout =
      record_layout<Address>("Address", field("street", &Address::street), field("city", &Address::city),
                             field("state", &Address::state), field("postalCode", &Address::postal_code));
};

// The members "street", "city", "state", "postalCode"; `out` is a
// JsonTreeWriter or a JsonTextWriter.
template <typename Out, typename Text>
void write_address_members(Out& out, const BasicAddress<Text>& address) {
  out.member("street", address.street);
  out.member("city", address.city);
  out.member("state", address.state);
  out.member("postalCode", address.postal_code);
}

// {"street","city","state","postalCode"}
[[nodiscard]] Json address_json(const Address& address);

// Adds the member "address" holding address_json(address) to `object`.
void address_to_json(Json& object, const Address& address);

}  // namespace tolvane::repository

#include "repository/clients/address.h"

namespace tolvane::repository {

Json address_json(const Address& address) {
  Json json = Json::object();
  json["street"] = address.street;
  json["city"] = address.city;
  json["state"] = address.state;
  json["postalCode"] = address.postal_code;
  return json;
}

void address_to_json(Json& object, const Address& address) { object["address"] = address_json(address); }

}  // namespace tolvane::repository

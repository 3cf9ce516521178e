#pragma once
// The rows a visit leaves behind besides its appointment: the booked service
// line and, once it is completed, the grooming record and the paid sale. The
// large shop writes them for every appointment it generates, so that the
// visit lists of the snapshot read a realistic book.

#include <cstdint>
#include <string_view>

#include "database/sqlite.h"

namespace tolvane::bench {

struct VisitService {
  std::int64_t service_id;
  std::string_view name;
  int minutes;
  std::int64_t price_cents;
};

struct CompletedVisit {
  std::int64_t appointment_id;
  std::int64_t appointment_service_id;
  std::int64_t client_id;
  std::int64_t pet_id;
  std::int64_t groomer_id;
  std::int64_t started_at;
  std::int64_t completed_at;
};

class VisitRows {
 public:
  explicit VisitRows(database::Connection& connection);

  // The appointment's one service line; answers its key.
  std::int64_t add_service_line(std::int64_t appointment_id, const VisitService& service, std::int64_t created_at);
  // The completed grooming record and the completed, paid transaction.
  void add_completed_visit(const CompletedVisit& visit, const VisitService& service, std::string_view haircut);

 private:
  database::Connection& connection_;
  database::Statement line_;
  database::Statement grooming_record_;
  database::Statement grooming_service_;
  database::Statement transaction_;
  database::Statement item_;
  database::Statement payment_;
};

}  // namespace tolvane::bench

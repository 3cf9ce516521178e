// seedDemoShop: loads the demo shop the page generated in one transaction.
// The shop must be fresh or already in demo mode (demo_shop_state.h); its
// business tables are emptied, its profile, hours, default tax rate and four
// settings are written from the payload (sign-in off), then staff, services,
// clients, pets, series, appointments, grooming records and transactions,
// and the shop is left in demo mode with its first-run setup completed and
// one audit row, demo.seeded. The first failure rolls all of it back.
//
//   auto settings = seed_demo_shop(database_path, payload);  // ShopSettings, as getShopSettings answers
#pragma once

#include <filesystem>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "repository/demo/demo_payload.h"
#include "repository/shop/shop_settings.h"
#include "util/json.h"

namespace tolvane::repository::demo {

[[nodiscard]] RepositoryResult<ShopSettings> seed_demo_shop(const std::filesystem::path& database_path,
                                                            const DemoSeedPayload& payload);

// seedDemoShop (0: DemoSeedPayload, "demo data") → ShopSettings after the seed.
[[nodiscard]] RepositoryResult<Json> handle_seed_demo_shop(const RepositoryContext& context,
                                                           const OperationArguments& arguments);

}  // namespace tolvane::repository::demo

/*
 * Pins what listStaff answers: its order, its fields and the role it shows for a member who holds
 * several or none. add_staff writes rows straight into the tables, so the tests can store states
 * such as no role at all or untrimmed phone text and see how the listing presents them.
 */
#include "repository/staff/staff_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/shop_database.h"

namespace tolvane::repository {
namespace {

class StaffListTest : public testing::ShopDatabase {
 protected:
  // A staff row with the given roles (role ids: 1 owner_admin, 2 receptionist, 3 groomer).
  void add_staff(const std::string& display_name, const std::string& status, const std::vector<int>& roles,
                 const std::string& phone = "", const std::string& email = "") {
    auto connection = connect();
    connection
        .prepare(
            "INSERT INTO staff (first_name, last_name, display_name, phone, email, normalized_email, status, "
            "deactivated_at, created_at) VALUES (?1, 'Lee', ?1, ?2, ?3, lower(?3), ?4, "
            "CASE WHEN ?4='inactive' THEN 5 END, 1700000000000)")
        .bind_all(display_name, phone, email, status)
        .run();
    // Read before the role inserts, which may change the connection's last insert id.
    const std::int64_t staff_id = connection.last_insert_rowid();
    for (const int role : roles)
      connection.prepare("INSERT INTO staff_roles (staff_id, role_id) VALUES (?1, ?2)").bind_all(staff_id, role).run();
  }

  std::vector<std::string> display_names(const Json& staff) {
    std::vector<std::string> names;
    for (const Json& member : staff) names.push_back(member.at("displayName").get<std::string>());
    return names;
  }
};

TEST_F(StaffListTest, AnEmptyShopListsNobody) { EXPECT_EQ(succeed("listStaff").dump(), "[]"); }

TEST_F(StaffListTest, ActiveMembersComeFirstThenDisplayNamesWithoutRegardToCase) {
  add_staff("Zed", "inactive", {3});
  add_staff("Carla", "active", {3});
  add_staff("bea", "active", {3});
  add_staff("Ben", "inactive", {3});
  add_staff("Bob", "active", {3});
  add_staff("ada", "active", {3});
  // Ben comes after Carla because he is inactive, and ada before Bob because letter case is
  // ignored; plain byte order would put Bob first.
  EXPECT_EQ(display_names(succeed("listStaff")),
            (std::vector<std::string>{"ada", "bea", "Bob", "Carla", "Ben", "Zed"}));
}

TEST_F(StaffListTest, TheRoleShownIsTheStrongestAndDecidesWhoTakesAppointments) {
  add_staff("Owner", "active", {3, 1}, " 555 0101 ", "OWNER@shop.test");
  add_staff("Desk", "active", {2});
  add_staff("Desk and groomer", "active", {3, 2});
  add_staff("Nobody", "active", {});

  // The active members sort as Desk, Desk and groomer, Nobody, Owner, which is why the first one
  // added is read at index 3.
  const Json staff = succeed("listStaff");
  ASSERT_EQ(staff.size(), 4U);
  const std::string owner_id = staff[3].at("id").get<std::string>();
  // Comparing the dumped text also fixes the order of the keys. The phone keeps its spaces, since
  // the listing returns what is stored.
  EXPECT_EQ(staff[3].dump(), R"({"id":")" + owner_id +
                                 R"(","firstName":"Owner","lastName":"Lee",)"
                                 R"("displayName":"Owner","role":"owner_admin","phone":" 555 0101 ",)"
                                 R"("email":"OWNER@shop.test","color":"#64748B","active":true,)"
                                 R"("canTakeAppointments":true,"createdAt":"2023-11-14T22:13:20Z"})");
  EXPECT_EQ(staff[0].at("role"), "receptionist");
  EXPECT_EQ(staff[0].at("canTakeAppointments"), false);
  EXPECT_FALSE(staff[0].contains("phone"));
  EXPECT_FALSE(staff[0].contains("email"));
  EXPECT_EQ(staff[1].at("role"), "receptionist");
  // A groomer role held beside the receptionist one is enough to take appointments, though the
  // role shown is receptionist.
  EXPECT_EQ(staff[1].at("canTakeAppointments"), true);
  // Without a role the member is shown as groomer, yet takes no appointments.
  EXPECT_EQ(staff[2].at("role"), "groomer");
  EXPECT_EQ(staff[2].at("canTakeAppointments"), false);
}

}  // namespace
}  // namespace tolvane::repository

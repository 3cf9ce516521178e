/*
 * Exercises attachment storage in two layers. Plain tests call the name and path helpers directly,
 * while the fixture tests send ingestAttachment through the dispatcher and compare its answer with
 * the files on disk and the database rows. Each fixture test starts with one pet and a clock fixed
 * at kAttachNoon, and writes its picked files under sources_, apart from the folder that receives
 * the copies. Because the stored name is built from the time, the content digest and the cleaned
 * file name, tests can compute it in advance. Refusal tests also look for leftovers, in the folder
 * and in the attachments table.
 */
#include "repository/pets/attachments.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "repository/fixtures/pets_fixture.h"
#include "repository/fixtures/picture_bytes.h"
#include "util/clock.h"
#include "util/sha256.h"

namespace tolvane::repository {
namespace {

namespace fs = std::filesystem;

// The expected stored paths below spell this number out as text, so a change here must be made in
// those literals too.
constexpr std::int64_t kAttachNoon = 1749988800000;  // 2025-06-15T12:00:00Z

// Binary mode keeps the bytes exactly as stored, which the digest comparison needs. A file that
// cannot be opened yields an empty string, so a missing copy shows up as a mismatch rather than an
// exception.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file below `folder`, as paths relative to it.
std::vector<std::string> files_below(const fs::path& folder) {
  std::vector<std::string> files;
  // The recursive iterator throws on a missing folder, so a folder that was never made counts as
  // empty.
  if (!fs::exists(folder)) return files;
  // Directories are left out, so an empty folder goes unseen here. The iteration order is
  // unspecified, which is why the tests compare whole lists only when they expect at most one
  // file.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), folder).string());
  return files;
}

class AttachmentsTest : public testing::PetsFixture {
 protected:
  // The pet is created in the initialiser list, before the body fixes the clock. sources_ is also
  // ready by then, because member initialisers run before the constructor body.
  AttachmentsTest() : pet_id_(create_pet(insert_client("Ada"))["id"]) {
    fs::create_directories(sources_);
    set_now_unix_ms_for_testing(kAttachNoon);
  }

  // A picked file: an image name gets that image's leading bytes before `body`.
  fs::path source(const std::string& name, const std::string& body = "picture bytes") {
    const fs::path path = sources_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is handed to an ingest. Calling again with the same name overwrites the earlier
    // file.
    std::ofstream(path, std::ios::binary) << testing::picture_bytes(name, body);
    return path;
  }

  // Builds only the four required keys; tests add caption and isPrimary to the returned object.
  // The id is taken as Json so that a pet's id from an answer and a plain string both fit.
  Json input(const std::string& entity_type, const Json& entity_id, const std::string& category, const fs::path& path) {
    return {
        {"entityType", entity_type}, {"entityId", entity_id}, {"category", category}, {"sourcePath", path.string()}};
  }
  // Operations take positional arguments, so the record is wrapped as the first element of an
  // array. refused sends the same shape but expects a failure and returns its sentence.
  Json ingest(const Json& request) { return call("ingestAttachment", Json::array({request})); }
  std::string refused(const Json& request) { return failure("ingestAttachment", Json::array({request})); }

  std::vector<std::string> stored_files() { return files_below(context_.attachments_directory); }

  Json pet_id_;
  // files_ belongs to the base fixture and is therefore already built when this initialiser runs.
  fs::path sources_ = files_ / "picked";
};

TEST(AttachmentNames, ExtensionsMediaTypesAndSanitisedNames) {
  struct Extension {
    std::string name, extension, media_type;
  };
  // The text after the last dot decides, in lower case: "x.tar.webp" gives "webp" and "a.JPeG"
  // gives "jpeg", which stays distinct from "jpg" although it is also a JPEG image.
  for (const Extension& c : std::vector<Extension>{{"Scan 01.PDF", "pdf", "application/pdf"},
                                                   {"a.JPeG", "jpeg", "image/jpeg"},
                                                   {"x.tar.webp", "webp", "image/webp"},
                                                   {"notes.txt", "txt", "text/plain"},
                                                   {"form.docx", "docx",
                                                    "application/vnd.openxmlformats-officedocument."
                                                    "wordprocessingml.document"}}) {
    auto extension = attachment_extension(c.name);
    ASSERT_TRUE(extension) << c.name;
    EXPECT_EQ(*extension, c.extension);
    EXPECT_EQ(attachment_media_type(*extension), c.media_type);
  }
  // No dot, nothing before the dot, nothing after it, an unsupported type, and a supported
  // extension hidden before the last one: "photo.jpg.exe" is judged as "exe".
  for (const char* refused : {"photo", ".jpg", "photo.", "photo.heic", "photo.jpg.exe"}) {
    auto extension = attachment_extension(refused);
    ASSERT_FALSE(extension) << refused;
    EXPECT_EQ(repository_error_user_message(extension.error()),
              "Choose a JPG, PNG, WebP, GIF, PDF, text, CSV, or Word document.");
  }
  // The media type lookup does not fail on an unknown extension; it falls back to the generic
  // binary type. Refusing the file is left to attachment_extension.
  EXPECT_EQ(attachment_media_type("exe"), "application/octet-stream");

  EXPECT_EQ(sanitize_attachment_filename("Scan 01.PDF"), "Scan_01.PDF");
  // Replacement goes by character, not by byte: "ö" and "ß" take two bytes each in UTF-8 but
  // become one underscore each, and the space becomes a third.
  EXPECT_EQ(sanitize_attachment_filename("Größe 2.jpg"), "Gr__e_2.jpg");
  EXPECT_EQ(sanitize_attachment_filename("犬.png"), "_.png");
  EXPECT_EQ(sanitize_attachment_filename(""), "attachment");
  // The input has 134 characters and is cut at 120, so the extension is lost from the cleaned
  // name.
  EXPECT_EQ(sanitize_attachment_filename(std::string(130, 'a') + ".jpg"), std::string(120, 'a'));

  // A "." component is harmless and accepted. An empty path, an absolute path and any ".."
  // component are refused, even where "pet/../a.jpg" would still end up inside the folder.
  for (const char* safe : {"pet/abc/1-2-a.jpg", "pet/./a.jpg"})
    EXPECT_TRUE(validate_attachment_relative_path(safe)) << safe;
  for (const char* unsafe : {"", "/pet/a.jpg", "pet/../a.jpg", ".."}) {
    auto checked = validate_attachment_relative_path(unsafe);
    ASSERT_FALSE(checked) << unsafe;
    EXPECT_EQ(repository_error_user_message(checked.error()), "Choose a file inside Tolvane's attachments folder.");
  }
}

TEST_F(AttachmentsTest, IngestCopiesTheFileAndRecordsWhatWasStored) {
  const std::string contents = "%PDF-1.4 vaccination record";
  // A PDF name gets no image bytes from source, so the file holds exactly these contents and their
  // digest can be computed below.
  Json request = input("pet", pet_id_, "vaccination", source("Scan 01.PDF", contents));
  request["caption"] = " Rabies 2025 ";
  const Json attachment = ingest(request);

  // The stored path is the entity type, the entity id, then the time in milliseconds, the first 16
  // hex digits of the content's SHA-256 and the sanitised name, joined by hyphens.
  const std::string digest = sha256_hex_of_bytes(contents);
  const std::string expected_path =
      "pet/" + pet_id_.get<std::string>() + "/1749988800000-" + digest.substr(0, 16) + "-Scan_01.PDF";
  EXPECT_EQ(attachment["path"], expected_path);
  EXPECT_EQ(attachment["entityType"], "pet");
  EXPECT_EQ(attachment["entityId"], pet_id_);
  EXPECT_EQ(attachment["category"], "vaccination");
  // The answer repeats the caption as it was sent, while the row checked further down holds it
  // trimmed.
  EXPECT_EQ(attachment["caption"], " Rabies 2025 ");
  EXPECT_EQ(attachment["isPrimary"], false);
  EXPECT_EQ(attachment["createdAt"], "2025-06-15T12:00:00Z");

  // The row describes the stored copy, and nothing but the copy is left in the folder.
  EXPECT_EQ(stored_files(), std::vector<std::string>{expected_path});
  const fs::path stored = context_.attachments_directory / expected_path;
  EXPECT_EQ(read_file(stored), contents);
  // The digest is recomputed from the copy on disk, so a row describing only the picked file would
  // not be enough if the copy differed.
  EXPECT_EQ(text("SELECT sha256 FROM attachments"), sha256_hex_of_bytes(read_file(stored)));
  EXPECT_EQ(count("SELECT byte_size FROM attachments"), static_cast<std::int64_t>(fs::file_size(stored)));
  // The answer carries the stored copy's size and type, read back from its row.
  EXPECT_EQ(attachment["byteSize"], count("SELECT byte_size FROM attachments"));
  EXPECT_EQ(attachment["byteSize"], static_cast<std::int64_t>(contents.size()));
  EXPECT_EQ(attachment["mediaType"], text("SELECT media_type FROM attachments"));
  // The original name is kept with its space; only the name in the path is sanitised.
  EXPECT_EQ(text("SELECT relative_path || '|' || original_filename || '|' || media_type FROM attachments"),
            expected_path + "|Scan 01.PDF|application/pdf");
  // The request's category "vaccination" is stored under the role "vaccination_document", and a
  // missing isPrimary is stored as 0.
  EXPECT_EQ(text("SELECT attachment_role || '|' || is_primary || '|' || caption FROM pet_attachments"),
            "vaccination_document|0|Rabies 2025");
  // Creating the pet in the fixture writes an audit row of type 'pet', so that type is left out.
  // The ingest itself must add none.
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE entity_type<>'pet'"), 0);
}

TEST_F(AttachmentsTest, RefusesFilesThatAreNotSmallRegularFilesOfAKnownType) {
  const fs::path largest = source("largest.png");
  // Growing the file pads it with zero bytes after the PNG header that source wrote, so it still
  // passes as an image at exactly the size limit.
  fs::resize_file(largest, kLargestAttachmentBytes);
  const fs::path too_large = source("too large.png");
  fs::resize_file(too_large, kLargestAttachmentBytes + 1);
  // The folder and the link both carry an accepted extension, and the link leads to a real
  // picture, so only the kind of file can be the reason for refusing them.
  const fs::path folder = sources_ / "album.jpg";
  fs::create_directories(folder);
  const fs::path link = sources_ / "link.jpg";
  fs::create_symlink(source("real.jpg"), link);

  struct Case {
    fs::path path;
    std::string sentence;
  };
  const std::vector<Case> cases = {
      {too_large, "Attachments must be 25 MB or smaller."},
      {folder, "Choose a regular file, not a folder or symbolic link."},
      {link, "Choose a regular file, not a folder or symbolic link."},
      {sources_ / "missing.jpg", "Tolvane could not read that attachment. Check that the file still exists."},
      {source("setup.exe"), "Choose a JPG, PNG, WebP, GIF, PDF, text, CSV, or Word document."},
      {source("README"), "Choose a JPG, PNG, WebP, GIF, PDF, text, CSV, or Word document."},
  };
  for (const Case& c : cases) EXPECT_EQ(refused(input("pet", pet_id_, "document", c.path)), c.sentence) << c.path;
  EXPECT_EQ(stored_files(), std::vector<std::string>{});
  EXPECT_EQ(count("SELECT count(*) FROM attachments"), 0);

  // The limit is inclusive: this file is one byte smaller than the refused one and is stored at
  // full size.
  const Json accepted = ingest(input("pet", pet_id_, "document", largest));
  EXPECT_EQ(count("SELECT byte_size FROM attachments"), static_cast<std::int64_t>(kLargestAttachmentBytes));
  EXPECT_EQ(fs::file_size(context_.attachments_directory / accepted["path"].get<std::string>()),
            kLargestAttachmentBytes);
}

TEST_F(AttachmentsTest, AFileNamedAsAnImageMustHoldThatImage) {
  // Writes the bytes just as given, unlike source, which would put a matching image header in
  // front of them.
  const auto written = [&](const std::string& name, const std::string& bytes) {
    const fs::path path = sources_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  };
  struct Case {
    fs::path path;
    std::string sentence;
  };
  // The sentence names the type promised by the extension, whatever its case, and ".jpeg" is
  // reported as JPG. A genuine JPEG header under a .png name is refused as well, since the content
  // must match the name and not merely be some image.
  const std::vector<Case> refusals = {
      {written("notes.jpg", "Rex bites when his ears are touched."),
       "This file is named as a JPG image but does not hold one. Choose the photo itself."},
      {written("notes.PNG", "plain text"),
       "This file is named as a PNG image but does not hold one. Choose the photo itself."},
      {written("jpeg-inside.png", "\xFF\xD8\xFF\xE0 a JPEG named .png"),
       "This file is named as a PNG image but does not hold one. Choose the photo itself."},
      {written("riff.webp", "RIFF\x10\0\0\0WAVEfmt "),
       "This file is named as a WebP image but does not hold one. Choose the photo itself."},
      {written("short.gif", "GIF"),
       "This file is named as a GIF image but does not hold one. Choose the photo itself."},
      {written("empty.jpeg", ""), "This file is named as a JPG image but does not hold one. Choose the photo itself."},
  };
  for (const Case& c : refusals)
    EXPECT_EQ(refused(input("pet", pet_id_, "profile_photo", c.path)), c.sentence) << c.path;
  EXPECT_EQ(stored_files(), std::vector<std::string>{}) << "no copy and no .part file stays";
  EXPECT_EQ(count("SELECT count(*) FROM attachments"), 0);

  // The counterpart to the refusals: the same four formats pass once the header fits the name. The
  // text file passes without any image check, which makes five rows.
  for (const char* name : {"rex.jpg", "rex.png", "rex.gif", "rex.webp"})
    ingest(input("pet", pet_id_, "profile_photo", source(name)));
  ingest(input("pet", pet_id_, "document", written("notes.txt", "Rex bites.")));
  EXPECT_EQ(count("SELECT count(*) FROM attachments"), 5) << "documents keep their name's word";
}

TEST_F(AttachmentsTest, AnUnknownOrPathLikeRecordIdCreatesNothing) {
  const fs::path picked = source("rex.jpg");
  struct Case {
    Json request;
    std::string sentence;
  };
  // The picked file is valid throughout, so each refusal comes from the record or category.
  // "../../outside" and "/tmp" fail the path check before any lookup could call them unknown pets,
  // whereas "a/b" passes that check and is then not found. Entity types are matched exactly: "Pet"
  // and "grooming_record" are refused, "grooming-record" is known.
  const std::vector<Case> cases = {
      {input("pet", "0123456789abcdef0123456789abcdef", "document", picked), "That pet no longer exists."},
      {input("pet", "../../outside", "document", picked), "Choose a file inside Tolvane's attachments folder."},
      {input("pet", "/tmp", "document", picked), "Choose a file inside Tolvane's attachments folder."},
      {input("pet", "a/b", "document", picked), "That pet no longer exists."},
      {input("appointment", pet_id_, "document", picked), "That appointment no longer exists."},
      {input("grooming-record", "x", "before_photo", picked), "That grooming record no longer exists."},
      {input("Pet", pet_id_, "document", picked), "Choose a supported attachment record type."},
      {input("grooming_record", "x", "document", picked), "Choose a supported attachment record type."},
      {input("pet", pet_id_, "photo", picked), "Choose a supported attachment category."},
      {input("pet", pet_id_, "before_photo", picked),
       "Before and after photos must be attached to an appointment or grooming record."},
  };
  for (const Case& c : cases) EXPECT_EQ(refused(c.request), c.sentence) << c.request.dump();
  // Not even a folder was made.
  EXPECT_TRUE(fs::is_empty(context_.attachments_directory));
  // Looks beyond the attachments folder too, where the check above would not notice a folder made
  // for the climbing id.
  EXPECT_FALSE(fs::exists(files_ / "outside"));
  EXPECT_EQ(count("SELECT count(*) FROM attachments"), 0);
}

TEST_F(AttachmentsTest, AFailedRecordRemovesTheCopy) {
  // The file itself is acceptable, so the refusal comes from asking for a primary document.
  // Neither a copy nor a row may outlast it.
  Json request = input("pet", pet_id_, "document", source("form.pdf"));
  request["isPrimary"] = true;
  EXPECT_EQ(refused(request), "Only a profile photo can be made primary.");
  EXPECT_EQ(stored_files(), std::vector<std::string>{});
  EXPECT_EQ(count("SELECT count(*) FROM attachments"), 0);
}

TEST_F(AttachmentsTest, AnExistingFileIsNeverReplaced) {
  const std::string contents = testing::picture_bytes("rex.jpg", "the same photo");
  const fs::path picked = source("rex.jpg", "the same photo");
  const Json first = ingest(input("pet", pet_id_, "other", picked));
  const fs::path first_file = context_.attachments_directory / first["path"].get<std::string>();

  // The same file for the same pet in the same millisecond has the same name:
  // the second ingest fails and leaves the first one's file and row alone.
  std::ofstream(picked, std::ios::binary | std::ios::trunc) << contents;
  EXPECT_EQ(refused(input("pet", pet_id_, "other", picked)),
            "Tolvane could not read that attachment. Check that the file still exists.");
  // Cleaning up after the failed second ingest must not delete the file that the first one owns.
  EXPECT_EQ(read_file(first_file), contents);
  EXPECT_EQ(stored_files(), std::vector<std::string>{first["path"].get<std::string>()});
  EXPECT_EQ(count("SELECT count(*) FROM attachments"), 1);

  // A file that is already at the target (left by anything) is not replaced either.
  const std::string other = testing::picture_bytes("rex.jpg", "another photo");
  // Works out the name the next ingest will choose, so that a foreign file can be put in its way.
  // The pet's folder already exists from the first ingest, which the stream needs because it
  // creates no folders.
  const std::string target =
      "pet/" + pet_id_.get<std::string>() + "/1749988800000-" + sha256_hex_of_bytes(other).substr(0, 16) + "-rex.jpg";
  std::ofstream(context_.attachments_directory / target, std::ios::binary) << "someone else's bytes";
  std::ofstream(picked, std::ios::binary | std::ios::trunc) << other;
  EXPECT_EQ(refused(input("pet", pet_id_, "other", picked)),
            "Tolvane could not read that attachment. Check that the file still exists.");
  EXPECT_EQ(read_file(context_.attachments_directory / target), "someone else's bytes");
  // The first copy and the planted file; a leftover temporary file would make three.
  EXPECT_EQ(stored_files().size(), 2U);
}

TEST_F(AttachmentsTest, VisitPhotosOfAnAppointmentGoToItsGroomingRecord) {
  const std::string appointment_id = insert_appointment(pet_id_.get<std::string>());
  const Json before = ingest(input("appointment", appointment_id, "before_photo", source("before.jpg", "b")));
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // The file stays under the appointment even though its link goes to the grooming record.
  EXPECT_EQ(before["path"].get<std::string>().rfind("appointment/" + appointment_id + "/", 0), 0U);
  EXPECT_EQ(count("SELECT count(*) FROM grooming_records"), 1);
  EXPECT_EQ(count("SELECT groomed_at FROM grooming_records"), kAttachNoon);
  // The second visit photo joins the grooming record that the first one created, so the count
  // stays at one.
  ingest(input("appointment", appointment_id, "after_photo", source("after.jpg", "a")));
  EXPECT_EQ(count("SELECT count(*) FROM grooming_records"), 1);
  // The inner query sorts by attachment id so that the roles are joined in upload order.
  EXPECT_EQ(text("SELECT group_concat(attachment_role) FROM "
                 "(SELECT attachment_role FROM grooming_record_attachments ORDER BY attachment_id)"),
            "before_photo,after_photo");

  // On an appointment a vaccination becomes the role "other", and its link goes to the appointment
  // rather than to the grooming record.
  ingest(input("appointment", appointment_id, "vaccination", source("card.png", "c")));
  EXPECT_EQ(text("SELECT attachment_role FROM appointment_attachments"), "other");

  const std::string record_id = text("SELECT public_id FROM grooming_records");
  // Built in a lambda called on the spot, so that the request can be changed while the answer
  // stays const.
  const Json caption_only_spaces = [&] {
    Json request = input("grooming-record", record_id, "profile_photo", source("done.webp", "d"));
    request["caption"] = "   ";
    request["isPrimary"] = true;  // nothing is stored for it outside a pet
    return ingest(request);
  }();
  EXPECT_FALSE(caption_only_spaces.contains("caption"));
  EXPECT_EQ(caption_only_spaces["isPrimary"], true);
  // The brackets make the empty caption visible. A NULL caption would turn the whole concatenation
  // into NULL, so "other[]" shows that an empty string was stored.
  EXPECT_EQ(text("SELECT attachment_role || '[' || caption || ']' FROM grooming_record_attachments "
                 "WHERE attachment_id=(SELECT max(id) FROM attachments)"),
            "other[]");
}

TEST_F(AttachmentsTest, TheInputRecordDecodesByTheCommonRules) {
  Json lacking_source = input("pet", pet_id_, "document", source("a.pdf"));
  lacking_source.erase("sourcePath");
  // Uses dispatch instead of failure because the test needs the technical text, which names the
  // missing field, and not the sentence shown to users.
  auto result = dispatch("ingestAttachment", Json::array({lacking_source}));
  ASSERT_FALSE(result);
  EXPECT_EQ(repository_error_display(result.error()), "could not decode request: missing field `sourcePath`");
  EXPECT_EQ(failure("ingestAttachment", Json::array()), "The attachment is required.");

  Json with_null_caption = input("pet", pet_id_, "document", source("b.pdf"));
  // A null caption is treated like one that was not sent, instead of being a type error.
  with_null_caption["caption"] = nullptr;
  EXPECT_FALSE(ingest(with_null_caption).contains("caption"));
}

}  // namespace
}  // namespace tolvane::repository

/*
 * Tests parsing a JSON array of erratum records into an Errata collection, either from text
 * (ParseErrata) or from a file (ReadErrata). Errata groups records by RFC number in ascending id
 * order and collects problems as it reads. The helpers build list text from small records, and
 * each test then checks the values, statuses and grouping that come out. The tests also check
 * which records are left out and with what problem text, the cap on kept problems, the cutting of
 * long values, and the errors thrown for text or files that cannot be read.
 */
#include "library/errata.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/engine_error.h"
#include "test_support.h"

namespace tocsmith::library {
namespace {

using Texts = std::vector<std::string>;

// One record of the list's shape with `fields` ("\"section\": \"4.1\"")
// after its id and RFC.
std::string Record(const std::string& id, const std::string& docId, const std::string& fields = "") {
  // The extra fields follow a comma only when given, so Record("7", "RFC100") yields {"errata_id":
  // "7", "doc-id": "RFC100"}.
  return "{\"errata_id\": \"" + id + "\", \"doc-id\": \"" + docId + "\"" + (fields.empty() ? "" : ", " + fields) +
         "}";
}

std::string List(const Texts& records) {
  std::string json = "[";
  // A size of 1 means only "[" has been written, so the first record gets no separator and each
  // later one gets ",\n "; no records gives "[]".
  for (const std::string& record : records) json += (json.size() == 1 ? "" : ",\n ") + record;
  return json + "]";
}

// Keeps the order that Of returns, so tests can compare id order directly.
Texts IdsOf(std::span<const Erratum> errata) {
  Texts ids;
  for (const Erratum& erratum : errata) ids.push_back(erratum.Id);
  return ids;
}

TEST(ErrataTest, ReadsEveryValueOfARecord) {
  // The unknown key "something_new" with a nested value is part of the record, and the test
  // expects no problems, so unknown keys are passed over; the second argument is the name that
  // error messages quote.
  const Errata errata = ParseErrata(List({R"({
    "errata_id": "4", "doc-id": "RFC4866", "errata_status_code": "Held for Document Update",
    "errata_type_code": "Editorial", "section": "6.2", "orig_text": "Router\r\n  ^^^^^^",
    "correct_text": "Route\r\n  ^^^^^", "notes": "Page 43", "submit_date": "2007-05-14",
    "submitter_name": "A. Tester", "verifier_id": "7", "verifier_name": "B. Checker",
    "update_date": "2019-09-10 16:09:03", "something_new": {"nested": [1, 2]}})"}),
                                    "list");
  EXPECT_EQ(errata.Problems(), Texts{});
  ASSERT_EQ(errata.Count(), 1u);
  // Of takes the bare number, without the "RFC" prefix or leading zeros of doc-id.
  ASSERT_EQ(errata.Of("4866").size(), 1u);
  const Erratum& erratum = errata.Of("4866")[0];
  EXPECT_EQ(erratum.Id, "4");
  EXPECT_EQ(erratum.RfcNumber, "4866");
  EXPECT_EQ(erratum.Status, ErrataStatus::HeldForDocumentUpdate);
  EXPECT_EQ(erratum.StatusText, "Held for Document Update");
  EXPECT_EQ(erratum.Type, "Editorial");
  EXPECT_EQ(erratum.Section, "6.2");
  // Each CR LF in a text field is read as a single LF.
  EXPECT_EQ(erratum.OriginalText, "Router\n  ^^^^^^");
  EXPECT_EQ(erratum.CorrectedText, "Route\n  ^^^^^");
  EXPECT_EQ(erratum.Notes, "Page 43");
  EXPECT_EQ(erratum.SubmitDate, "2007-05-14");
  EXPECT_EQ(erratum.SubmitterName, "A. Tester");
  EXPECT_EQ(erratum.VerifierName, "B. Checker");
  EXPECT_EQ(erratum.UpdateDate, "2019-09-10 16:09:03");
  EXPECT_FALSE(erratum.Truncated);
  // Lookup matches the whole number exactly, so a prefix or a leading zero finds nothing.
  EXPECT_TRUE(errata.Of("486").empty());
  EXPECT_TRUE(errata.Of("04866").empty());
}

// The values of one record, each read from the list alone.
TEST(ErrataTest, ReadsValues) {
  struct Case {
    const char* name;
    std::string fields;
    // A pointer to member lets one loop check a different field in each case.
    std::string Erratum::*member;
    std::string expected;
    Texts problems;
  };
  const std::vector<Case> cases = {
      {"a string", R"("section": "Appendix B says:")", &Erratum::Section, "Appendix B says:", {}},
      {"null", R"("verifier_name": null)", &Erratum::VerifierName, "", {}},
      {"missing", R"("notes": "x")", &Erratum::VerifierName, "", {}},
      {"CR LF", R"("orig_text": "a\r\nb\r\n\r\nc")", &Erratum::OriginalText, "a\nb\n\nc", {}},
      {"a lone CR and LF mixed", R"("correct_text": "a\rb\nc\r\n")", &Erratum::CorrectedText, "a\nb\nc\n", {}},
      {"HTML kept as text", R"("notes": "<p>See <a href=\"x\">this</a> &amp; that</p>")", &Erratum::Notes,
       R"(<p>See <a href="x">this</a> &amp; that</p>)", {}},
      {"JSON escapes", R"("submitter_name": "J\u00fcrgen \"JJ\" \\ \/")", &Erratum::SubmitterName,
       "J\xC3\xBCrgen \"JJ\" \\ /", {}},
      {"a number", R"("section": 5.1)", &Erratum::Section, "", {"erratum 7: section is a number, not a string"}},
      {"true", R"("notes": true)", &Erratum::Notes, "", {"erratum 7: notes is true or false, not a string"}},
      {"an array", R"("notes": ["a"])", &Erratum::Notes, "", {"erratum 7: notes is an array, not a string"}},
      {"a first key kept", R"("section": "1", "section": "2")", &Erratum::Section, "1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is the only record in its list, so any problem it raises can only come from its
    // own fields.
    const Errata errata = ParseErrata(List({Record("7", "RFC100", c.fields)}), "list");
    EXPECT_EQ(errata.Problems(), c.problems);
    ASSERT_EQ(errata.Of("100").size(), 1u);
    EXPECT_EQ(errata.Of("100")[0].*c.member, c.expected);
  }
}

// The four known status texts map to their enum values; any other text, or none, gives Other with
// StatusText holding the text or "".
TEST(ErrataTest, ReadsStatuses) {
  const Errata errata = ParseErrata(
      List({Record("1", "RFC1", R"("errata_status_code": "Verified")"),
            Record("2", "RFC1", R"("errata_status_code": "Reported")"),
            Record("3", "RFC1", R"("errata_status_code": "Held for Document Update")"),
            Record("4", "RFC1", R"("errata_status_code": "Rejected")"),
            Record("5", "RFC1", R"("errata_status_code": "Under Review")"), Record("6", "RFC1")}),
      "list");
  // The ids 1 to 6 are already ascending, so list[i] is the record with id i + 1.
  const auto list = errata.Of("1");
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0].Status, ErrataStatus::Verified);
  EXPECT_EQ(list[1].Status, ErrataStatus::Reported);
  EXPECT_EQ(list[2].Status, ErrataStatus::HeldForDocumentUpdate);
  EXPECT_EQ(list[3].Status, ErrataStatus::Rejected);
  EXPECT_EQ(list[4].Status, ErrataStatus::Other);
  EXPECT_EQ(list[4].StatusText, "Under Review");
  EXPECT_EQ(list[5].Status, ErrataStatus::Other);
  EXPECT_EQ(list[5].StatusText, "");
}

TEST(ErrataTest, GroupsByRfcInIdOrder) {
  // "RFC0793" and "rfc 793" both resolve to 793, and id "0011" comes out as "11".
  const Errata errata = ParseErrata(List({Record("10", "RFC793"), Record("9", "RFC0793"), Record("100", "RFC3"),
                                          Record("0011", "rfc 793"), Record("2", "RFC3")}),
                                    "list");
  EXPECT_EQ(errata.Problems(), Texts{});
  EXPECT_EQ(errata.Count(), 5u);
  // Ids sort by value, giving 9, 10, 11 where string order would give 10, 11, 9.
  EXPECT_EQ(IdsOf(errata.Of("793")), (Texts{"9", "10", "11"}));
  EXPECT_EQ(IdsOf(errata.Of("3")), (Texts{"2", "100"}));
  EXPECT_EQ(errata.RfcNumbers(), (Texts{"3", "793"}));
}

// A record that does not name its erratum and RFC is left out; the others
// are read.
TEST(ErrataTest, LeavesOutRecordsThatDoNotRead) {
  struct Case {
    const char* name;
    std::string record;
    std::string problem;
  };
  // A bad record stands second, so problems found before an id is known name "record 2", and later
  // ones name "erratum 12". Ids that are empty, hold letters or are zero are refused. A doc-id
  // must be RFC plus digits, and six digits are too many. A repeated id keeps the first record, so
  // the RFC2 copy of id 1 is dropped.
  const std::vector<Case> cases = {
      {"no errata_id", R"({"doc-id": "RFC1"})", "record 2: no errata_id"},
      {"a null errata_id", R"({"errata_id": null, "doc-id": "RFC1"})", "record 2: no errata_id"},
      {"a number for errata_id", R"({"errata_id": 12, "doc-id": "RFC1"})",
       "record 2: errata_id is a number, not a string"},
      {"an errata_id of letters", Record("12a", "RFC1"), "record 2: errata_id \"12a\" is no number"},
      {"an empty errata_id", Record("", "RFC1"), "record 2: errata_id \"\" is no number"},
      {"a zero errata_id", Record("000", "RFC1"), "record 2: errata_id \"000\" is no number"},
      {"no doc-id", R"({"errata_id": "12"})", "erratum 12: no doc-id"},
      {"a doc-id of another series", Record("12", "BCP14"), "erratum 12: doc-id \"BCP14\" names no RFC"},
      {"a doc-id without a number", Record("12", "RFC"), "erratum 12: doc-id \"RFC\" names no RFC"},
      {"a doc-id of six digits", Record("12", "RFC123456"), "erratum 12: doc-id \"RFC123456\" names no RFC"},
      {"an id read before", Record("1", "RFC2"), "erratum 1: listed again"},
      {"a string for a record", R"("RFC1")", "record 2: a string, not an object"},
      {"a list for a record", R"([])", "record 2: an array, not an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Good records on both sides show that a bad one neither stops reading nor swallows its
    // neighbours.
    const Errata errata = ParseErrata(List({Record("1", "RFC1"), c.record, Record("3", "RFC1")}), "list");
    EXPECT_EQ(errata.Problems(), Texts{c.problem});
    EXPECT_EQ(IdsOf(errata.Of("1")), (Texts{"1", "3"}));
    EXPECT_EQ(errata.Count(), 2u);
  }
}

// There are 105 records without an id before one good record. The size check with the "and 5 more
// problems" line shows that 100 problems are kept word for word and one summary line counts the
// other 5.
TEST(ErrataTest, CountsProblemsPastTheFirstHundred) {
  Texts records;
  for (int i = 0; i < 105; ++i) records.push_back(R"({"doc-id": "RFC1"})");
  records.push_back(Record("5", "RFC1"));
  const Errata errata = ParseErrata(List(records), "list");
  ASSERT_EQ(errata.Problems().size(), MaxErrataProblemsKept + 1);
  EXPECT_EQ(errata.Problems()[99], "record 100: no errata_id");
  EXPECT_EQ(errata.Problems().back(), "and 5 more problems");
  EXPECT_EQ(errata.Count(), 1u);
}

// A long value is cut where a character begins, never inside one.
TEST(ErrataTest, CutsLongValues) {
  // The notes hold MaxErrataTextBytes - 1 plain bytes followed by two 2-byte characters. A cut at
  // the limit would split the first é, so the value ends before it, one byte short of the limit.
  std::string notes(MaxErrataTextBytes - 1, 'a');
  notes += "\xC3\xA9\xC3\xA9";
  std::string section(MaxErrataValueBytes + 5, '1');
  const Errata errata = ParseErrata(
      List({Record("8", "RFC5", "\"notes\": \"" + notes + "\", \"section\": \"" + section + "\""), Record("9", "RFC5")}),
      "list");
  // The messages give the limits as 65536 bytes for free text and 1024 bytes for short values such
  // as section.
  EXPECT_EQ(errata.Problems(), (Texts{"erratum 8: notes cut at 65536 bytes", "erratum 8: section cut at 1024 bytes"}));
  const auto list = errata.Of("5");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Notes, std::string(MaxErrataTextBytes - 1, 'a'));
  EXPECT_EQ(list[0].Section, std::string(MaxErrataValueBytes, '1'));
  // Only erratum 8 was cut, so only it is marked Truncated.
  EXPECT_TRUE(list[0].Truncated);
  EXPECT_FALSE(list[1].Truncated);
}

TEST(ErrataTest, ReadsAnEmptyList) {
  // Blanks and a newline around an empty array are accepted.
  const Errata errata = ParseErrata(" [ ] \n", "list");
  EXPECT_EQ(errata.Count(), 0u);
  EXPECT_TRUE(errata.RfcNumbers().empty());
  EXPECT_TRUE(errata.Problems().empty());
}

// Text that is not a list of records is no errata file at all.
TEST(ErrataTest, RefusesWhatIsNotAList) {
  struct Case {
    const char* name;
    std::string json;
    std::string reason;
  };
  // Text that fails to parse, including a lone surrogate escape and bytes that are not UTF-8,
  // gives "not JSON". Valid JSON that is not an array names its kind. starts_with allows more
  // detail after the reason.
  const std::vector<Case> cases = {
      {"empty", "", "not JSON"},
      {"prose", "Errata of RFC 793", "not JSON"},
      {"an unclosed list", "[" + Record("1", "RFC1"), "not JSON"},
      {"a missing comma", "[" + Record("1", "RFC1") + Record("2", "RFC1") + "]", "not JSON"},
      {"text after the list", "[] []", "not JSON"},
      {"a lone surrogate", R"([{"errata_id": "1", "doc-id": "RFC1", "notes": "\ud800"}])", "not JSON"},
      {"bytes that are not UTF-8", "[{\"errata_id\": \"1\", \"doc-id\": \"RFC1\", \"notes\": \"\xFF\"}]",
       "not JSON"},
      {"an object", Record("1", "RFC1"), "not an array of records but an object"},
      {"a number", "8018", "not an array of records but a number"},
      {"null", "null", "not an array of records but null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParseErrata(c.json, "errata.json");
      // Reached only if parsing did not throw.
      ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
      EXPECT_TRUE(std::string_view(error.what()).starts_with("cannot read errata 'errata.json': " + c.reason))
          << error.what();
    }
  }
}

TEST(ErrataTest, ReadsAFile) {
  testing::TempDir dir;
  const std::string path = dir.File("errata.json");
  // The file lists id 2 before id 1 and uses CR LF inside notes, so reading it applies both the
  // sorting and the newline rule.
  testing::WriteFile(path, List({Record("2", "RFC9", R"("notes": "a\r\nb")"), Record("1", "RFC9")}));
  const Errata errata = ReadErrata(path);
  EXPECT_EQ(IdsOf(errata.Of("9")), (Texts{"1", "2"}));
  EXPECT_EQ(errata.Of("9")[1].Notes, "a\nb");
}

TEST(ErrataTest, NamesTheFileThatCannotBeRead) {
  testing::TempDir dir;
  const std::string missing = dir.File("missing.json");
  EXPECT_THROW(
      {
        try {
          ReadErrata(missing);
        } catch (const EngineError& error) {
          // A position of 0 checks that the message starts with this prefix and the path.
          EXPECT_EQ(std::string(error.what()).find("cannot read errata '" + missing + "': "), 0u) << error.what();
          // Rethrown so that EXPECT_THROW also sees the EngineError.
          throw;
        }
      },
      EngineError);
  const std::string large = dir.File("large.json");
  testing::WriteFile(large, "[]");
  // resize_file pads "[]" with zero bytes to one byte past the limit. Parsing that text would
  // report "not JSON", so the exact size message shows that the size is checked before parsing.
  std::filesystem::resize_file(large, MaxErrataFileBytes + 1);
  EXPECT_THROW(
      {
        try {
          ReadErrata(large);
        } catch (const EngineError& error) {
          EXPECT_EQ(std::string(error.what()), "cannot read errata '" + large + "': more than 64 MB");
          throw;
        }
      },
      EngineError);
  const std::string broken = dir.File("broken.json");
  testing::WriteFile(broken, "{\"errata\": [");
  EXPECT_THROW(ReadErrata(broken), EngineError);
  // An empty name gives the folder's own path, which is not a readable file.
  EXPECT_THROW(ReadErrata(dir.File("")), EngineError);
}

// The sample that the page tests show: every status, a null, CR LF, markup.
TEST(ErrataTest, ReadsTheSample) {
  const Errata errata = ReadErrata(testing::Fixture("errata-sample.json"));
  EXPECT_EQ(errata.Problems(), Texts{});
  EXPECT_EQ(errata.Count(), 8u);
  EXPECT_EQ(errata.RfcNumbers(), (Texts{"9998", "9999"}));
  // Statuses are gathered RFC by RFC and then in id order within each.
  std::vector<ErrataStatus> statuses;
  for (const std::string& number : errata.RfcNumbers()) {
    for (const Erratum& erratum : errata.Of(number)) {
      statuses.push_back(erratum.Status);
      for (const std::string* text : {&erratum.OriginalText, &erratum.CorrectedText, &erratum.Notes}) {
        EXPECT_EQ(text->find('\r'), std::string::npos) << erratum.Id;
      }
    }
  }
  using enum ErrataStatus;
  EXPECT_EQ(statuses, (std::vector<ErrataStatus>{Verified, Reported, HeldForDocumentUpdate, Rejected, Verified,
                                                 Reported, HeldForDocumentUpdate, Rejected}));
  // In the sample, the second erratum of 9998 has null verifier and update values, which read as
  // empty, and script markup in its notes, which stays as plain text.
  const Erratum& reported = errata.Of("9998")[1];
  EXPECT_EQ(reported.Id, "9002");
  EXPECT_EQ(reported.VerifierName, "");
  EXPECT_EQ(reported.UpdateDate, "");
  EXPECT_EQ(reported.OriginalText, "   A. Writer\n");
  EXPECT_TRUE(reported.Notes.find("<script>alert(2)</script>") != std::string::npos);
  EXPECT_EQ(errata.Of("9998")[2].Section, "GLOBAL");
  EXPECT_TRUE(errata.Of("9999")[0].OriginalText.find("Caf\xC3\xA9 is a word") != std::string::npos);
}

}  // namespace
}  // namespace tocsmith::library

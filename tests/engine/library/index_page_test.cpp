#include "library/index_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tocsmith::library {
namespace {

std::vector<IndexRow> NumberedRows(size_t count) {
  std::vector<IndexRow> rows;
  for (size_t i = count; i > 0; --i) {
    IndexRow row;
    row.Number = std::to_string(i);
    row.Href = "rfc" + row.Number + ".html";
    row.Title = "Title " + row.Number;
    rows.push_back(row);
  }
  return rows;
}

// The table with the given id, from its start tag to its end tag.
std::string Table(const std::string& html, const std::string& id) {
  const size_t begin = html.find("<table id=\"" + id + "\">");
  const size_t end = html.find("</table>", begin);
  EXPECT_NE(begin, std::string::npos) << id;
  EXPECT_NE(end, std::string::npos) << id;
  return html.substr(begin, end - begin);
}

// The data-n of each row of each <tbody> of a table, group by group.
std::vector<std::vector<std::string>> Groups(const std::string& table) {
  std::vector<std::vector<std::string>> groups;
  size_t at = 0;
  while ((at = table.find("<tbody>", at)) != std::string::npos) {
    const size_t end = table.find("</tbody>", at);
    EXPECT_NE(end, std::string::npos);
    groups.emplace_back();
    for (size_t row = table.find("<tr data-n=\"", at); row < end; row = table.find("<tr data-n=\"", row + 1)) {
      const size_t value = row + 12;
      groups.back().push_back(table.substr(value, table.find('"', value) - value));
    }
    at = end;
  }
  return groups;
}

// The filter's script works on <tbody> groups of 100 rows: the browser skips
// a group out of sight, and the stripes of even rows run on only if every
// group but the last holds an even number of rows.
TEST(IndexPage, RowsComeInGroupsOfAHundredInTheirOrder) {
  const struct Case {
    const char* Name;
    size_t Rows;
    std::vector<size_t> GroupSizes;
  } cases[] = {
      {"no rows: one empty group", 0, {0}},
      {"one row", 1, {1}},
      {"exactly one group", 100, {100}},
      {"one more starts a group", 101, {100, 1}},
      {"several groups", 250, {100, 100, 50}},
  };
  for (const Case& c : cases) {
    IndexContents contents;
    contents.Rfcs = NumberedRows(c.Rows);
    const auto groups = Groups(Table(IndexPage(contents), "rfcs"));
    std::vector<size_t> sizes;
    std::vector<std::string> numbers;
    for (const auto& group : groups) {
      sizes.push_back(group.size());
      numbers.insert(numbers.end(), group.begin(), group.end());
    }
    EXPECT_EQ(sizes, c.GroupSizes) << c.Name;
    std::vector<std::string> expected;
    for (const IndexRow& row : contents.Rfcs) expected.push_back(row.Number);
    EXPECT_EQ(numbers, expected) << c.Name;
  }
}

TEST(IndexPage, OtherDocumentsAreGroupedToo) {
  IndexContents contents;
  contents.Rfcs = NumberedRows(3);
  for (int i = 0; i < 150; ++i) {
    IndexRow row;
    row.Href = "draft-" + std::to_string(1000 + i) + ".html";
    row.Title = "draft-" + std::to_string(1000 + i);
    contents.Others.push_back(row);
  }
  const std::string others = Table(IndexPage(contents), "others");
  size_t groups = 0, rows = 0;
  for (size_t at = others.find("<tbody>"); at != std::string::npos; at = others.find("<tbody>", at + 1)) ++groups;
  for (size_t at = others.find("<tr>"); at != std::string::npos; at = others.find("<tr>", at + 1)) ++rows;
  EXPECT_EQ(groups, 2u);
  EXPECT_EQ(rows, 151u);  // the head's row and every document's
}

}  // namespace
}  // namespace tocsmith::library

/*
 * Finds the dot-leader entries of an RFC's own table of contents and the anchor ids each entry's
 * leading number names. FindTocEntries looks for a line that reads "Table of Contents" or
 * "Contents" alone, then reads the lines below, passing over blanks, "[Page n]" footers and the
 * running head after each page start or footer. Lines that match the leader pattern become
 * entries, with TocTargetsOf turning the title's number into ids. A numbered line without a leader
 * is remembered so a wrapped title can borrow its number. Counted misses or an unnumbered line at
 * the margin end the table.
 */
#include "toc_entries.h"

#include <regex>

#include "check_text.h"

namespace tocsmith::testing {
namespace {

bool IsFooter(const std::string& line) {
  // Matches a trailing "[Page n]" in any letter case, e.g. "Writer   Informational   [Page 1]";
  // the page token is any run without spaces or a closing bracket.
  static const std::regex Footer(R"(\[\s*page\s+[^\]\s]+\s*\]\s*$)", std::regex::icase);
  return std::regex_search(line, Footer);
}

}  // namespace

std::vector<std::string> TocTargetsOf(std::string_view title) {
  // The patterns are tried in this order: "Appendix" first; plain section numbers before lettered
  // ones; Roman before single letters. As a result, "I.", "V." and "X." yield both a section and
  // an appendix id, while other letters such as "C." yield only appendix-C.
  static const std::regex Appendix(R"(^appendix\s+([A-Z](?:\.[0-9]+)*)\.?(?=[\s:.\-]|$))", std::regex::icase);
  static const std::regex Section(R"(^([0-9]+(?:\.[0-9]+)*)\.?(?=\s|$))");
  static const std::regex Lettered(R"(^([A-Z](?:\.[0-9]+)+)\.?(?=\s|$))");
  static const std::regex Roman(R"(^([IVX]+)\.(?=\s))");
  static const std::regex Letter(R"(^([A-Z])\.(?=\s))");
  // Left-trimmed so the ^ anchors match indented titles such as "   2.1 CRLF" (giving
  // section-2.1); "1." gives section-1, but "2.1a" matches no pattern.
  const std::string text(TrimLeft(title));
  std::smatch m;
  if (std::regex_search(text, m, Appendix)) return {"appendix-" + m.str(1)};
  if (std::regex_search(text, m, Section)) return {"section-" + m.str(1)};
  if (std::regex_search(text, m, Lettered)) return {"appendix-" + m.str(1)};
  if (std::regex_search(text, m, Roman)) return {"section-" + m.str(1), "appendix-" + m.str(1)};
  if (std::regex_search(text, m, Letter)) return {"appendix-" + m.str(1)};
  return {};
}

std::vector<TocEntry> FindTocEntries(const InputText& input) {
  // "Title ..... 12", "Title. . . . . 12", "Title ....12"; pages may be Roman or "A-1".
  static const std::regex Leader(
      R"(^(.*?\S)\s*\.(?: ?\.){2,}\s*([0-9]+|[ivxlcdm]+|[IVXLCDM]+|[A-Z]-[0-9]+)\s*$)");
  // Up to four non-entry lines are allowed before the first entry and two between later entries.
  constexpr int MissesBeforeFirst = 4;
  constexpr int MissesBetween = 2;
  std::vector<TocEntry> entries;
  // Stops after the first heading that yields entries; a heading followed by none lets the search
  // move on to a later one.
  for (size_t title = 0; title < input.Lines.size() && entries.empty(); ++title) {
    const std::string heading = Lower(Trim(input.Lines[title]));
    if (heading != "table of contents" && heading != "contents") continue;
    int misses = 0;
    bool expectHead = false;
    size_t numberedWithoutLeader = std::string::npos;
    for (size_t i = title + 1; i < input.Lines.size(); ++i) {
      const std::string& line = input.Lines[i];
      // Set before the blank check, so the first non-blank line of a new page is skipped as its
      // running head even when blank lines come first.
      if (input.StartsPage[i]) expectHead = true;
      if (IsBlank(line)) continue;
      if (expectHead) {
        expectHead = false;
        continue;
      }
      if (IsFooter(line)) {
        expectHead = true;
        continue;
      }
      std::smatch m;
      if (std::regex_match(line, m, Leader)) {
        TocEntry entry{i, i, TocTargetsOf(m.str(1)), m.str(2)};
        // A leader line with no number of its own, such as the second half of "4.2 A long title
        // that" / "wraps here ...... 7", takes its ids from the remembered numbered line and
        // points NumberLine there.
        if (entry.Targets.empty() && numberedWithoutLeader != std::string::npos) {
          entry.NumberLine = numberedWithoutLeader;
          entry.Targets = TocTargetsOf(input.Lines[numberedWithoutLeader]);
        }
        // Unnumbered leader lines are dropped but still reset the miss count and the remembered
        // number.
        if (!entry.Targets.empty()) entries.push_back(std::move(entry));
        misses = 0;
        numberedWithoutLeader = std::string::npos;
        continue;
      }
      // A numbered line without a leader may be the first half of a wrapped
      // entry; an unnumbered one at the margin ("List of Figures") ends the table.
      numberedWithoutLeader = TocTargetsOf(line).empty() ? std::string::npos : i;
      // line[0] is always present here because blank lines were skipped above.
      if (!entries.empty() && numberedWithoutLeader == std::string::npos && line[0] != ' ' && line[0] != '\t') break;
      if (++misses >= (entries.empty() ? MissesBeforeFirst : MissesBetween)) break;
    }
  }
  return entries;
}

}  // namespace tocsmith::testing

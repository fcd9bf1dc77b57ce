// The message tables of the READMEs (Markdown) and of the manual pages
// (roff), made from the message list. Each page marks where a tool's table
// goes with a begin and an end comment line; what lies between them is
// replaced, the rest of the page is left alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "message_list.h"

namespace msgtable {

enum class page_form { MARKDOWN, ROFF };
enum class page_language { EN, JA };

struct page {
  std::string path;  // from the top of the source tree
  page_form form;
  page_language language;
};

// The pages that hold message tables.
const std::vector<page>& pages();

// The lines that go between the markers of tool's table.
std::string render_block(const message_list& list, const std::string& tool, page_form form,
                         page_language language);

// page_text with every marked table made anew. 0, or -1 with *error set
// (a begin marker without its end, or no table at all).
int splice_blocks(std::string_view page_text, page_form form, page_language language,
                  const message_list& list, std::string* out, std::string* error);

}  // namespace msgtable

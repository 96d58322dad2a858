#pragma once
// How the template holder expands a page, apart from the holder itself.
//
// The result is defined step by step: for each macro with a value, from the last position to
// the first, every reference in the page as it stands is replaced, again and again until none
// is left. Done that way, each replacement reads and copies the page from its start, so the
// time grows with the square of the references: a page of 10,000 references took 2.7 s
// against 61 ms here, and one of 40,000 took 38 s against 0.16 s, with the same output
// (bench/template_expansion_bench.cpp measures both). A template is disc data, so its size is
// not ours to choose.
//
// This engine gives the same page without re-reading it. It knows in advance where the
// template spells each reference (ExpansionIndex, made once per text and macro list), and
// keeps the page as the template's characters with some removed and the values inserted in
// the gaps before them; quotes are counted in a Fenwick tree, since a reference with an odd
// number of quotes before it in the page is not replaced. Only a marker inside an inserted
// value, or just before a replaced place, can start a reference the template did not spell,
// and only those are looked up again after a replacement.
//
// A small template whose values hold no marker (a search's hit template, filled once per hit)
// is expanded the plain way instead: there every replacement removes one of the template's
// few markers, so the plain way is short, and it has nothing to set up.

#include <memory>
#include <string>
#include <vector>

#include "pages/template_holder.hpp"

namespace cdmenu::pages {

// Where the references of each macro stand in a text.
struct ExpansionIndex;

std::shared_ptr<const ExpansionIndex> index_references(const std::string& text,
                                                       const std::vector<Macro>& macros);

// The text with every macro that has a value replaced, as described above;
// EndlessExpansionError when a value keeps bringing back the reference it replaces.
std::string expand_references(const std::string& text, const ExpansionIndex& index,
                              const std::vector<Macro>& macros);

}  // namespace cdmenu::pages

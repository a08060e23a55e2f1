// The data-line rule of the liquid game's text files, over text in memory: a line holds at most
// 999 characters (the rest continues as the next line); lines starting with a line feed, "#",
// "/" (or a carriage return) are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> dataLines(std::string_view text);

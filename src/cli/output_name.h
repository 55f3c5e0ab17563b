#pragma once

#include <optional>
#include <string>

namespace elev::cli {

// What is wrong with an output path as the name of a file, before anything is written: an
// empty name, one that ends in a slash, "." or "..", or an existing folder. Nothing when the
// name can name a file (the save itself judges the rest).
std::optional<std::string> OutputNameProblem(const std::string& path);

} // namespace elev::cli

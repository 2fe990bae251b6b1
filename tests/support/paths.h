// Files of the source tree that tests read: test fonts, fixtures, fuzz regressions.
#pragma once

#include <string>

namespace kivtest {

// The path of a file or folder given relative to the top of the source tree. It is found
// from the test program's own folder, so that no object file holds the folder the tree
// was cloned into.
std::string source_path(const std::string& relative);

} // namespace kivtest

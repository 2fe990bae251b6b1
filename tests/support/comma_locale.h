// A process locale whose decimal point is a comma, for tests of text that must not
// follow the C locale.
#pragma once

namespace kivtest {

constexpr const char* comma_locale = "de_DE.UTF-8";

// Switches the process to comma_locale. The test machine may not have it installed;
// it is then compiled with localedef into the test output folder and LOCPATH points
// there, so nothing needs setting up by hand. False when neither works.
bool use_comma_locale();

} // namespace kivtest

// One canonical text for a parsed JSON value: members in document order with
// duplicates kept, numbers as the shortest "%.17g" form (NaN and the infinities as
// Python's json writes them), strings escaped. The fuzz target parses it again and
// must get the same text; the differential script compares it with Python's json.
#pragma once

#include "documents/internal.h"

#include <string>

void json_canon(const kiv_doc_json_value* v, std::string* out);

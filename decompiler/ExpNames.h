// The name tables of the Flash 5/6 printer: the identifiers that print as keywords, the movie
// clip property names, and the descriptions of the player's native functions.
#pragma once

#include <cstdint>
#include <string>

namespace trevanne {

// Case-insensitive.
bool IsKnownIdentifier(const std::string& name);
bool IsPropertyName(const std::string& name);
// The property of number 0..21; "_unknown propery#" + the number otherwise.
std::string PropertyName(int32_t number);
// What ASnative(category, index) stands for; none for a pair the table does not hold.
const char* ASNativeDescription(double category, double index);
int32_t KnownIdentifierCount();
int32_t ASNativeCount();

}  // namespace trevanne

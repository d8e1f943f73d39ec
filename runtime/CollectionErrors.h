// The errors the collections throw, with the platform's exact texts. Out of line and cold, so the lookup
// and insert paths that may throw them stay small.
#pragma once

#include <string_view>

namespace System {

struct CollectionErrors {
    // KeyNotFoundException "The given key '<key>' was not present in the dictionary."
    [[noreturn]] static void ThrowKeyNotFound(std::string_view keyText);
    // ArgumentException "An item with the same key has already been added. Key: <key>"
    [[noreturn]] static void ThrowDuplicateKey(std::string_view keyText);
    // InvalidOperationException "Collection was modified; enumeration operation may not execute."
    [[noreturn]] static void ThrowCollectionModified();
    // The entries array would need more than the largest 32-bit signed count of slots.
    [[noreturn]] static void ThrowCapacityOverflow();
};

}  // namespace System

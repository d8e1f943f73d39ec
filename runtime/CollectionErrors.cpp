/*
 * Builds the message for a failed collection operation and throws the matching exception. Keys
 * arrive already turned into text, so one function serves every key type.
 */
#include "runtime/CollectionErrors.h"

#include <string>

#include "runtime/Exception.h"

namespace System {

void CollectionErrors::ThrowKeyNotFound(std::string_view keyText) {
    std::string message = "The given key '";
    // Appended in steps, since a string_view does not join to a string with + before C++26.
    message += keyText;
    message += "' was not present in the dictionary.";
    throw KeyNotFoundException(std::move(message));
}

void CollectionErrors::ThrowDuplicateKey(std::string_view keyText) {
    std::string message = "An item with the same key has already been added. Key: ";
    message += keyText;
    throw ArgumentException(std::move(message));
}

void CollectionErrors::ThrowCollectionModified() {
    throw InvalidOperationException("Collection was modified; enumeration operation may not execute.");
}

void CollectionErrors::ThrowCapacityOverflow() {
    throw InvalidOperationException("The collection cannot hold more elements.");
}

}  // namespace System

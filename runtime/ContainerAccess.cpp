/*
 * Forwards clear and add calls to a table of function pointers; a null add or addPair entry ends
 * in NotSupportedException before the container is touched.
 */
#include "runtime/ContainerAccess.h"

#include "runtime/Object.h"

namespace System {

void ContainerAccess::Clear(void* container) const { _operations.clear(container); }

void ContainerAccess::Add(void* container, const Object& item) const {
    if (_operations.add == nullptr) throw NotSupportedException("The container takes no single items.");
    // The table entry takes a non-const Object&, so it gets a copy, never the caller's own Object.
    Object copy = item;
    _operations.add(container, copy, false);
}

void ContainerAccess::Add(void* container, Object&& item) const {
    if (_operations.add == nullptr) throw NotSupportedException("The container takes no single items.");
    _operations.add(container, item, true);
}

void ContainerAccess::Add(void* container, const Object& key, const Object& value) const {
    if (_operations.addPair == nullptr) throw NotSupportedException("The container is not a map.");
    Object keyCopy = key;
    Object valueCopy = value;
    _operations.addPair(container, keyCopy, valueCopy, false);
}

}  // namespace System

// The SDK's concrete serializable map: values stored element by element in the value array.
#pragma once

#include "sdk/data/SerializableDictionaryBase.h"

namespace Zorv::Ostrel::Tools {

template <class TKey, class TValue>
class SerializableDictionary : public SerializableDictionaryBase::Base<TKey, TValue> {
protected:
    void SetValue(std::vector<TValue>& storage, std::size_t index, const TValue& value) override {
        storage[index] = value;
    }
    TValue GetValue(const std::vector<TValue>& storage, std::size_t index) const override {
        return storage[index];
    }
};

}  // namespace Zorv::Ostrel::Tools

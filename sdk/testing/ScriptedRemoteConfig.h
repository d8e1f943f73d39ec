// A remote-configuration backend for tests: it answers from `values`, and its fetch succeeds only when
// the test says so (FetchSucceeds), which also calls the fetch listeners.
#pragma once

#include <string>
#include <string_view>

#include "sdk/analytics/BaseRemoteConfigManager.h"

namespace Zorv::Ostrel::Testing {

class ScriptedRemoteConfig final : public GameData::Internal::BaseRemoteConfigManager {
public:
    void Init() override {}
    void Fetch() override {}
    std::string GetValueInternal(std::string_view key) override {
        const std::string* value = values.Find(key);
        return value == nullptr ? std::string() : *value;
    }
    std::string SerializeLastFetchedValues() override { return SerializeValues(values); }
    void PeriodicFetch(bool) override {}

    void FetchSucceeds() {
        CompleteFetch(FetchOutcome::Success);
        InvokeCallbacks();
    }

    ValueMap values;
};

}  // namespace Zorv::Ostrel::Testing

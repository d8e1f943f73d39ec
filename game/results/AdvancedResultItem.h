// A ranking row of the top three: a ResultItem with an extra line under the name ("54.3 % - PLANTS").
#pragma once

#include <string>

#include "game/results/ResultItem.h"

class AdvancedResultItem : public ResultItem {
public:
    RT_CLASS(AdvancedResultItem);

    static constexpr float HEIGHT = 64.0f;

    AdvancedResultItem() = default;

    // The registered template "AdvancedResultItem".
    static const Engine::Template<AdvancedResultItem>& Template();

    void SetExtraData(const std::string& text);
    const Engine::Ref<Engine::Text>& ExtraDataText() const { return _extraDataText; }

private:
    Engine::Ref<Engine::Text> _extraDataText;
};

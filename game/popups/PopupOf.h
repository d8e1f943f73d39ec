// A popup that shows a model value: the controller sets the model on the new popup before its OnCreate,
// so the screen builds itself from it.
#pragma once

#include <utility>

#include "game/popups/Popup.h"

template <class T>
class PopupOf : public Popup {
public:
    using ModelType = T;

    const T& Model() const { return _model; }
    T& Model() { return _model; }
    void SetModel(T model) { _model = std::move(model); }

private:
    T _model{};
};
